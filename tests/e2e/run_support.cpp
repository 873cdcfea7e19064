/*
 * Starts a program without a shell, collects both its output streams and turns its end into one
 * exit code. Reading goes on until the child has closed both streams, and only then is it waited
 * for. The functions at the end pick timed lines out of the collected standard error.
 */
#include "e2e/run_support.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <sstream>

// POSIX leaves this declaration to the program.
extern char** environ;

namespace e2e {

RunResult run_busgame(const std::vector<std::string>& args) {
  return run_program(BUSGAME_BINARY, args);
}

RunResult run_program(const std::string& exe, const std::vector<std::string>& args) {
  RunResult r;
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err_pipe[1], 2);
  posix_spawn_file_actions_addclose(&fa, out_pipe[0]);
  posix_spawn_file_actions_addclose(&fa, err_pipe[0]);
  std::vector<std::string> all{exe};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // While the parent held these write ends, the pipes would never report their end and the loop
  // below would not finish.
  close(out_pipe[1]);
  close(err_pipe[1]);
  // Nothing was started, so there is no child to wait for; the result keeps its exit code of -1.
  if (rc != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return r;
  }
  // Both pipes are watched together. Reading one to its end first could deadlock with a child
  // blocked on the other, full one.
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int open_fds = 2;
  char buf[4096];
  while (open_fds > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // A writer that closes with nothing left to read may raise only POLLHUP; the read then
      // returns 0 and closes our end.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        // poll ignores negative descriptors, so the finished stream drops out while the other goes
        // on.
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A signal death is reported as 128 plus its number, so signal 11 gives 139.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

TempDir::TempDir() {
  std::random_device rd;
  auto p = std::filesystem::temp_directory_path() / ("busgame-e2e-" + std::to_string(rd()));
  std::filesystem::create_directories(p);
  path = p.string();
}

TempDir::~TempDir() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

namespace {
// Splits "[1.25] hello" into 1.25 and "hello" and passes both to f; lines without the bracketed
// start are skipped.
template <class F>
void each_line(const std::string& err, F f) {
  std::istringstream in(err);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 4 || line[0] != '[') continue;
    auto close = line.find("] ");
    if (close == std::string::npos) continue;
    f(std::stod(line.substr(1, close - 1)), line.substr(close + 2));
  }
}
}  // namespace

double line_time(const std::string& err, const std::string& text) {
  double t = -1;
  each_line(err, [&](double when, const std::string& s) {
    // Times are taken to be 0 or more, so a negative t means no match yet and later matches are
    // ignored.
    if (t < 0 && s == text) t = when;
  });
  return t;
}

int count_lines(const std::string& err, const std::string& text) {
  int n = 0;
  each_line(err, [&](double, const std::string& s) { n += s == text; });
  return n;
}

}  // namespace e2e

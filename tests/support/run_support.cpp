/*
 * Runs a child process with its standard output and error on two pipes, and reads both until they
 * close or the time limit passes. It then reaps the child and turns its wait status into an exit
 * code. run_program and run_busgame put the executable in front of the arguments and share that
 * path. The line helpers search collected error text for timestamped log lines, and TempDir owns a
 * folder for the length of a scope.
 */
#include "support/run_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>

extern char** environ;

namespace e2e {

namespace {

std::vector<std::string> environment_with(const std::vector<std::string>& extra) {
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) envs.emplace_back(*e);
  for (const auto& kv : extra) {
    const std::string name = kv.substr(0, kv.find('='));
    // The match includes the equals sign, so setting PATH leaves PATH_EXTRA alone. Removing the
    // old entry first means the child sees one value for the name, and a later duplicate in extra
    // wins.
    std::erase_if(envs, [&](const std::string& s) { return s.rfind(name + "=", 0) == 0; });
    envs.push_back(kv);
  }
  return envs;
}

// The pointers lead into the given strings, which must stay alive and unchanged until the spawn
// has returned. The closing null marks the end of the list, as argv and envp require.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

RunResult run_process(const std::vector<std::string>& args, const RunOptions& options) {
  RunResult r;
  if (args.empty()) return r;
  int out_pipe[2], err_pipe[2];
  // Close-on-exec keeps the original pipe ends out of the child; the copies that dup2 makes on
  // descriptors 1 and 2 stay open.
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return r;
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return r;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err_pipe[1], 2);
  std::vector<std::string> all = args, envs = environment_with(options.env);
  std::vector<char*> argv = pointers(all), envp = pointers(envs);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  // The parent has to drop its write ends, or the reads below would never reach end of file.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (rc != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return r;
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(options.timeout_s));
  // Both pipes are watched together, because a child blocked on a full error pipe would never
  // finish its standard output.
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int open_fds = 2;
  char buf[4096];
  while (open_fds > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      r.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    // Waiting at most a second at a time keeps the value within an int; the deadline is checked
    // again on each pass.
    const int ready = poll(fds, 2, static_cast<int>(std::min<long long>(left, 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A hang-up can arrive without POLLIN, and the read that follows then returns 0 and closes
      // this end.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        // poll skips negative descriptors, so the other pipe can go on alone.
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  // A signal may interrupt the wait, so it is repeated until the child is reaped.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by SIGKILL, signal 9, gives 137.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (r.timed_out)
    r.err += "\n[run_process] killed after " + std::to_string(options.timeout_s) + " s\n";
  return r;
}

RunResult run_program(const std::string& exe, const std::vector<std::string>& args,
                      const RunOptions& options) {
  std::vector<std::string> all{exe};
  all.insert(all.end(), args.begin(), args.end());
  return run_process(all, options);
}

RunResult run_busgame(const std::vector<std::string>& args, const RunOptions& options) {
  std::vector<std::string> all{BUSGAME_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  return run_process(all, options);
}

TempDir::TempDir() {
  std::random_device rd;
  auto p = std::filesystem::temp_directory_path() / ("busgame-e2e-" + std::to_string(rd()));
  std::filesystem::create_directories(p);
  path = p.string();
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path, ec);
}

namespace {
template <class F>
void each_line(const std::string& err, F f) {
  std::istringstream in(err);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 4 || line[0] != '[') continue;
    auto close = line.find("] ");
    if (close == std::string::npos) continue;
    // "[1.25] ready" is passed on as 1.25 and "ready".
    f(std::stod(line.substr(1, close - 1)), line.substr(close + 2));
  }
}
}  // namespace

double line_time(const std::string& err, const std::string& text) {
  double t = -1;
  each_line(err, [&](double when, const std::string& s) {
    // A negative t means nothing found yet, so later matches do not replace the first.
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

/*
 * Starts a virtual X server as a child process, and runs other programs with a changed
 * environment, both by fork and exec. The constructor walks through display numbers until a
 * server's socket appears, and only then sets pid_ and display_. If that never happens, error_ is
 * set and pid_ stays -1, which is what ok() tests. The destructor ends and reaps that one child,
 * while run_process waits for its own child before it returns.
 */
#include "xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

namespace rt {

namespace {

bool exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

}  // namespace

Xvfb::Xvfb(const std::string& screen) {
  if (!exists("/usr/bin/Xvfb")) {
    error_ = "Xvfb is not installed";
    return;
  }
  // Display numbers from a range of our own, spread by pid so parallel tests rarely collide; a
  // lost race makes that server exit and we try the next number.
  const int base = 200 + static_cast<int>(::getpid() % 400);
  for (int i = 0; i < 40; ++i) {
    const int n = base + i;
    // The socket must be absent before the fork, because its appearance is what counts below as
    // the server being up.
    if (exists("/tmp/.X" + std::to_string(n) + "-lock") ||
        exists("/tmp/.X11-unix/X" + std::to_string(n)))
      continue;
    const std::string disp = ":" + std::to_string(n);
    pid_t pid = ::fork();
    if (pid == 0) {
      int devnull = ::open("/dev/null", O_RDWR);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
      ::execl("/usr/bin/Xvfb", "Xvfb", disp.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
              "tcp", "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (pid < 0) break;
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    for (int t = 0; t < 200; ++t) {  // up to 10 s for the server to come up
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        // The child has ended and is already reaped, so clearing pid keeps the kill below from
        // signalling a number that may since belong to another process.
        pid = -1;
        break;
      }
      if (exists(socket)) {
        pid_ = pid;
        display_ = disp;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
  error_ = "could not start Xvfb on a free display";
}

Xvfb::~Xvfb() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

int run_process(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const std::string& log_file) {
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) envs.emplace_back(*e);
  for (const auto& kv : env) {
    const std::string name = kv.substr(0, kv.find('='));
    // The "=" is part of the match: "DISPLAY=:205" replaces "DISPLAY=:0" but leaves "DISPLAYS=x"
    // alone.
    std::erase_if(envs, [&](const std::string& s) { return s.rfind(name + "=", 0) == 0; });
    envs.push_back(kv);
  }
  // These pointers refer to the strings in argv and envs, so neither may change from here until
  // the exec.
  std::vector<char*> av, ev;
  for (const auto& a : argv) av.push_back(const_cast<char*>(a.c_str()));
  av.push_back(nullptr);
  for (const auto& e : envs) ev.push_back(const_cast<char*>(e.c_str()));
  ev.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int fd = ::open(log_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    ::execve(av[0], av.data(), ev.data());
    ::_exit(127);
  }
  if (pid < 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  // A failed exec comes back as 127, the child's own exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace rt

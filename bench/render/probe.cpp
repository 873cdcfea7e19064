/*
 * Starts a program with fork and execve, then loops on poll over the pipe that carries its
 * standard error, storing complete lines with their arrival times and taking periodic readings
 * from /proc. The loop ends when the pipe closes, after which wait4 collects the exit status and
 * peak memory. The query methods then work on the filled Run, searching its lines or interpolating
 * its samples, with times counted from just before the fork.
 */
#include "probe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Returns false with `s` untouched when the stat line can't be read, and the caller then drops the
// reading.
bool sample(pid_t pid, double t, Sample& s) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  // Fields after the command name (which may hold spaces) start after the last ')'.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return false;
  // Skipping ") " lands on the state letter, field 3 of the line, which is why the count below
  // starts at 3.
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; rest >> field; ++i) {
    if (i == 14) utime = std::atof(field.c_str());
    if (i == 15) {
      stime = std::atof(field.c_str());
      break;
    }
  }
  s.t = t;
  // The kernel counts in clock ticks: at 100 ticks a second, 250 + 50 ticks are 3 CPU seconds.
  s.cpu = (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    double kb = 0;
    if (key == "VmRSS:" && status >> kb) s.rss_mb = kb / 1024.0;
    if (key == "VmHWM:" && status >> kb) s.peak_mb = kb / 1024.0;
  }
  return true;
}

}  // namespace

double Run::when(const std::string& what, int nth) const {
  for (const Line& l : lines)
    if (l.text.find(what) != std::string::npos && --nth <= 0) return l.t;
  return -1;
}

std::string Run::line(const std::string& what) const {
  for (const Line& l : lines)
    if (l.text.find(what) != std::string::npos) return l.text;
  return "";
}

double Run::cores(double t0, double t1) const {
  if (t1 <= t0 || samples.size() < 2) return -1;
  // Interpolates between the two samples around t: CPU 0.50 at 1.00 s and 0.54 at 1.02 s give 0.52
  // at 1.01 s. Past the last sample its reading holds.
  auto cpu_at = [&](double t) {
    for (size_t i = 1; i < samples.size(); ++i)
      if (samples[i].t >= t) {
        const Sample &a = samples[i - 1], &b = samples[i];
        const double f = b.t > a.t ? (t - a.t) / (b.t - a.t) : 1.0;
        return a.cpu + (b.cpu - a.cpu) * f;
      }
    return samples.back().cpu;
  };
  return (cpu_at(t1) - cpu_at(t0)) / (t1 - t0);
}

double Run::peak_at(double t) const {
  double p = 0;
  for (const Sample& s : samples)
    if (s.t <= t) p = s.peak_mb;
  return p;
}

Run run_child(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  Run run;
  int fds[2];
  if (::pipe(fds) != 0) return run;
  // Filled completely before any c_str() is taken, because growth could move the strings and leave
  // the pointers in `ev` dangling.
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) envs.emplace_back(*e);
  envs.insert(envs.end(), env.begin(), env.end());
  std::vector<char*> av, ev;
  for (const auto& a : argv) av.push_back(const_cast<char*>(a.c_str()));
  av.push_back(nullptr);
  for (const auto& e : envs) ev.push_back(const_cast<char*>(e.c_str()));
  ev.push_back(nullptr);
  const auto t0 = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 2);
    ::close(fds[0]);
    ::close(fds[1]);
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    ::execve(av[0], av.data(), ev.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return run;
  }
  auto now = [&] { return std::chrono::duration<double>(Clock::now() - t0).count(); };
  std::string pending;
  double next_sample = 0;
  // End of file can arrive only because the parent has closed its own write end.
  for (bool open = true; open;) {
    pollfd p{fds[0], POLLIN, 0};
    // Clamped at 0, since a negative timeout would make poll wait without limit.
    const int wait_ms = static_cast<int>(std::max(0.0, (next_sample - now()) * 1000.0));
    if (::poll(&p, 1, wait_ms) > 0) {
      char chunk[4096];
      const ssize_t got = ::read(fds[0], chunk, sizeof chunk);
      if (got <= 0) {
        open = false;
      } else {
        const double t = now();
        pending.append(chunk, static_cast<size_t>(got));
        // A read may end inside a line: "ab\ncd" stores "ab" and keeps "cd" for the next chunk.
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
          run.lines.push_back({t, pending.substr(0, nl)});
          pending.erase(0, nl + 1);
        }
      }
    }
    if (now() >= next_sample) {
      Sample s{};
      if (sample(pid, now(), s)) run.samples.push_back(s);
      next_sample = now() + 0.02;
    }
  }
  ::close(fds[0]);
  int status = 0;
  rusage u{};
  ::wait4(pid, &status, 0, &u);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peak_rss_mb = static_cast<double>(u.ru_maxrss) / 1024.0;
  return run;
}

}  // namespace bench

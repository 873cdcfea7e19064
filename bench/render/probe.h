// Runs a program as a child process and watches it from outside: its standard error line by line
// (each with the wall time it arrived), and every 20 ms its CPU time over all threads and its
// resident memory from /proc.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Sample {
  double t;    // seconds since the child was started
  double cpu;  // CPU seconds of the child so far (user + system, all threads)
  double rss_mb, peak_mb;
};

struct Line {
  double t;
  std::string text;
};

struct Run {
  std::vector<Sample> samples;
  std::vector<Line> lines;
  double peak_rss_mb = 0;  // from the kernel at exit
  int status = -1;

  // Wall time of the nth (1 = first) line containing `what`, or -1.
  double when(const std::string& what, int nth = 1) const;
  // The first line containing `what`, or "".
  std::string line(const std::string& what) const;
  // CPU cores in use on average between t0 and t1 (CPU seconds per wall second).
  double cores(double t0, double t1) const;
  // The peak resident memory as the kernel had it at time t.
  double peak_at(double t) const;
};

// argv[0] is the program's path; env entries are "NAME=value", added to ours.
Run run_child(const std::vector<std::string>& argv, const std::vector<std::string>& env);

}  // namespace bench

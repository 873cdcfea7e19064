// Runs programs as processes for the end-to-end tests: the built busgame, or any binary.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct RunResult {
  int exit_code = -1;      // 128 + signal when it was killed; -1 when it could not start
  bool timed_out = false;  // killed for running past the time limit
  std::string out;         // standard output
  std::string err;         // standard error
};

struct RunOptions {
  std::vector<std::string> env;  // "NAME=value" entries added to (or replacing) ours
  double timeout_s = 240;        // then the process is killed; under CTest's own limit
};

// Runs argv (argv[0] a path, no shell involved), collects its output and waits for it.
RunResult run_process(const std::vector<std::string>& argv, const RunOptions& options = {});

// run_process on the built busgame with these arguments.
RunResult run_busgame(const std::vector<std::string>& args, const RunOptions& options = {});

// The same for another program (a copy of busgame elsewhere).
RunResult run_program(const std::string& exe, const std::vector<std::string>& args,
                      const RunOptions& options = {});

// A fresh temporary folder, removed when this goes out of scope.
struct TempDir {
  TempDir();
  ~TempDir();
  std::string path;
};

// The time of the first stderr line "[T] text" whose text is exactly `text`; -1 if none.
double line_time(const std::string& err, const std::string& text);
int count_lines(const std::string& err, const std::string& text);

}  // namespace e2e

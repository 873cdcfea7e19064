// Runs the built busgame as a process (end-to-end tests).
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct RunResult {
  int exit_code = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs busgame with the arguments (no shell involved) and waits for it.
RunResult run_busgame(const std::vector<std::string>& args);
// The same for another program (a copy of busgame elsewhere).
RunResult run_program(const std::string& exe, const std::vector<std::string>& args);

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

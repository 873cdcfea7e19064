// A private X server for window tests: Xvfb on a free display number, started by the test and
// stopped (by its own pid) when the object goes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace rt {

class Xvfb {
 public:
  // screen: WIDTHxHEIGHTxDEPTH of the virtual screen. Check ok() before use.
  explicit Xvfb(const std::string& screen = "1280x720x24");
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  bool ok() const { return pid_ > 0; }
  const std::string& display() const { return display_; }  // ":N"
  const std::string& error() const { return error_; }

 private:
  pid_t pid_ = -1;
  std::string display_, error_;
};

// Runs argv with extra environment entries ("NAME=value"), output to log_file; returns the exit
// status (-1 when it could not run or was killed).
int run_process(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const std::string& log_file);

}  // namespace rt

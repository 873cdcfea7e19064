// Command-line flags of busgame.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct TimedOp {
  std::string op;
  double at = 0;
  double until = -1;  // holds only
};

struct Shot {
  std::string file;
  double at = 0;
};

struct CliOptions {
  bool headless = false;
  bool trace = false;
  bool offline = false;
  bool help = false;
  bool fullscreen = false;
  bool remote = false;             // lock step with a driver program on stdin/stdout
  bool fixed_step = false;         // the window's clock moves 1/60 s a frame, not with the wall
  int slow = 1;                    // the window's clock runs this many times slower than the wall
  int width = 1280, height = 720;  // window, and headless capture, size
  // Screen pixels a cut-out or a system bar would cover at each edge (left, top, right, bottom).
  int safe_area[4] = {0, 0, 0, 0};
  std::string data_dir;  // empty: the user's data folder
  double seconds = -1;   // < 0: no limit (headless: 30 s unless autoplaying)
  std::vector<TimedOp> presses;
  std::vector<TimedOp> holds;
  std::vector<Shot> screenshots;
  std::string autoplay_mode;  // "pickup" or "parking"
  int autoplay_level = 0;
};

// Parses argv; on a bad flag returns nullopt and sets *error to a one-line message.
std::optional<CliOptions> parse_cli(int argc, const char* const* argv, std::string* error);
const char* cli_usage();

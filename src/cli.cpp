#include "cli.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kMinSide = 100, kMaxSide = 8192;  // pixels; 8192 is the offscreen capture's limit

bool parse_number(const std::string& s, double* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v) || v < 0) return false;
  *out = v;
  return true;
}

// A count written as people write one: decimal digits with no sign, exponent or leading zero
// (strtod would take "1e1", "+5" and "01"); at most nine digits so it fits an int.
bool parse_whole(const std::string& s, int* out) {
  if (s.empty() || s.size() > 9 || (s[0] == '0' && s.size() > 1)) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  *out = std::stoi(s);
  return true;
}

// "NAME@T" -> NAME, T
bool split_at(const std::string& s, std::string* name, std::string* when) {
  auto at = s.rfind('@');
  if (at == std::string::npos || at == 0 || at + 1 == s.size()) return false;
  *name = s.substr(0, at);
  *when = s.substr(at + 1);
  return true;
}

bool valid_op(const std::string& op) {
  for (char c : op)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return !op.empty();
}

// "WxH" with both sides whole numbers of pixels in range.
bool parse_size(const std::string& s, int* w, int* h) {
  const auto x = s.find('x');
  if (x == std::string::npos) return false;
  int a = 0, b = 0;
  if (!parse_whole(s.substr(0, x), &a) || !parse_whole(s.substr(x + 1), &b)) return false;
  if (a < kMinSide || b < kMinSide || a > kMaxSide || b > kMaxSide) return false;
  *w = a;
  *h = b;
  return true;
}

// "L,T,R,B": four whole numbers of pixels.
bool parse_insets(const std::string& s, int out[4]) {
  std::size_t from = 0;
  for (int k = 0; k < 4; ++k) {
    const std::size_t comma = k < 3 ? s.find(',', from) : s.size();
    if (comma == std::string::npos) return false;
    int n = 0;
    if (!parse_whole(s.substr(from, comma - from), &n) || n > kMaxSide) return false;
    out[k] = n;
    from = comma + 1;
  }
  return true;
}

}  // namespace

const char* cli_usage() {
  return "usage: busgame [options]\n"
         "  --headless            run without a window or audio device (virtual clock, 60 "
         "frames/s)\n"
         "  --data-dir DIR        keep saved progress in DIR/prefs.db (default: the user's data "
         "folder)\n"
         "  --seconds S           stop after S seconds (headless default: 30; none with --remote)\n"
         "  --press OP@T          at T seconds, touch the button bound to operation OP "
         "(repeatable)\n"
         "  --hold OP@T1-T2       hold the control bound to OP from T1 to T2 (repeatable)\n"
         "  --autoplay MODE:N     play level N of MODE (pickup or parking) by the autopilot;\n"
         "                        exit 0 when won, 1 otherwise\n"
         "  --screenshot FILE@T   write a PNG of the frame at T seconds (repeatable)\n"
         "  --offline             the network counts as unreachable\n"
         "  --fullscreen          start in fullscreen (F11 toggles)\n"
         "  --fixed-step          with a window: the clock moves 1/60 s a frame whatever a frame\n"
         "                        takes, so times mean frames (slow or emulated machines)\n"
         "  --slow N              with a window: game time runs N (1 to 10) times slower than\n"
         "                        the wall clock, for a tester who looks before acting\n"
         "  --size WxH            window size, and headless screenshot size (default 1280x720)\n"
         "  --safe-area L,T,R,B   pixels at the left, top, right and bottom edges that a display\n"
         "                        cut-out or system bar covers: no control is laid out there\n"
         "  --remote              with --headless: run in lock step with a driver program on\n"
         "                        standard input and output (one JSON line each way a frame)\n"
         "  --trace               also write the engine's events (scene loads, presses)\n"
         "  --help                show this help\n";
}

std::optional<CliOptions> parse_cli(int argc, const char* const* argv, std::string* error) {
  CliOptions o;
  auto need = [&](int& i, const std::string& flag, std::string* value) {
    if (i + 1 >= argc) {
      *error = "option " + flag + " needs a value";
      return false;
    }
    // "--data-dir --seconds 6" forgot the folder; taking the next flag as it would make a
    // folder named "--seconds".
    if (std::string next = argv[i + 1]; next.rfind("--", 0) == 0) {
      *error = "option " + flag + " needs a value, got the option '" + next + "'";
      return false;
    }
    *value = argv[++i];
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i], v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--remote") {
      o.remote = true;
    } else if (a == "--fixed-step") {
      o.fixed_step = true;
    } else if (a == "--slow") {
      if (!need(i, a, &v)) return std::nullopt;
      int n = 0;
      if (!parse_whole(v, &n) || n < 1 || n > 10) {
        *error = "--slow expects a whole number from 1 to 10, got '" + v + "'";
        return std::nullopt;
      }
      o.slow = n;
    } else if (a == "--size") {
      if (!need(i, a, &v)) return std::nullopt;
      if (!parse_size(v, &o.width, &o.height)) {
        *error = "--size expects WxH in pixels, each from " + std::to_string(kMinSide) + " to " +
                 std::to_string(kMaxSide) + " (e.g. 1280x720), got '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--safe-area") {
      if (!need(i, a, &v)) return std::nullopt;
      if (!parse_insets(v, o.safe_area)) {
        *error = "--safe-area expects L,T,R,B in whole pixels from 0 to " +
                 std::to_string(kMaxSide) + " (e.g. 120,0,0,0), got '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--data-dir") {
      if (!need(i, a, &v)) return std::nullopt;
      if (v.empty()) {
        *error = "--data-dir needs a folder";
        return std::nullopt;
      }
      o.data_dir = v;
    } else if (a == "--seconds") {
      if (!need(i, a, &v)) return std::nullopt;
      if (!parse_number(v, &o.seconds)) {
        *error = "--seconds expects a number of seconds, got '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--press" || a == "--hold" || a == "--screenshot") {
      if (!need(i, a, &v)) return std::nullopt;
      std::string name, when;
      if (!split_at(v, &name, &when)) {
        *error = a + " expects " +
                 (a == "--screenshot" ? "FILE@T"
                  : a == "--hold"     ? "OP@T1-T2"
                                      : "OP@T") +
                 ", got '" + v + "'";
        return std::nullopt;
      }
      if (a == "--screenshot") {
        Shot s{name, 0};
        if (!parse_number(when, &s.at)) {
          *error = "--screenshot: bad time in '" + v + "'";
          return std::nullopt;
        }
        o.screenshots.push_back(s);
        continue;
      }
      if (!valid_op(name)) {
        *error = a + ": '" + name + "' is not an operation name";
        return std::nullopt;
      }
      TimedOp t{name, 0, -1};
      if (a == "--hold") {
        auto dash = when.find('-');
        if (dash == std::string::npos || !parse_number(when.substr(0, dash), &t.at) ||
            !parse_number(when.substr(dash + 1), &t.until) || t.until < t.at) {
          *error = "--hold expects OP@T1-T2 with T1 <= T2, got '" + v + "'";
          return std::nullopt;
        }
        o.holds.push_back(t);
      } else {
        if (!parse_number(when, &t.at)) {
          *error = "--press: bad time in '" + v + "'";
          return std::nullopt;
        }
        o.presses.push_back(t);
      }
    } else if (a == "--autoplay") {
      if (!need(i, a, &v)) return std::nullopt;
      auto colon = v.find(':');
      std::string mode = v.substr(0, colon);
      int n = 0;
      if (colon == std::string::npos || (mode != "pickup" && mode != "parking") ||
          !parse_whole(v.substr(colon + 1), &n) || n < 1 || n > 10) {
        *error = "--autoplay expects pickup:N or parking:N with N from 1 to 10, got '" + v + "'";
        return std::nullopt;
      }
      o.autoplay_mode = mode;
      o.autoplay_level = n;
    } else {
      *error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  if (o.safe_area[0] + o.safe_area[2] >= o.width || o.safe_area[1] + o.safe_area[3] >= o.height) {
    *error = "--safe-area leaves no room on a " + std::to_string(o.width) + "x" +
             std::to_string(o.height) + " screen";
    return std::nullopt;
  }
  if (o.remote && !o.autoplay_mode.empty()) {
    *error = "--remote and --autoplay both drive the game: use one";
    return std::nullopt;
  }
  if (o.slow > 1 && o.headless) {
    *error = "--slow slows a window's clock: a headless run has none (drop --headless)";
    return std::nullopt;
  }
  if (o.remote && !o.headless) {
    *error = "--remote needs --headless (the driver keeps the frames in lock step)";
    return std::nullopt;
  }
  return o;
}

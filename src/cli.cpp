/*
 * Turns the argument list into a CliOptions in one left-to-right pass. Each argument is looked up
 * by exact name in two tables, one of flags that stand alone and one of flags that hand the next
 * argument to a parser. Those parsers all write into the same CliOptions, so a repeated
 * single-value flag keeps its last value while presses, holds and screenshots pile up. Rules that
 * involve several flags are checked only after the pass, and the first failure ends the parse with
 * one message.
 */
#include "cli.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

// kMaxSide also caps each inset of --safe-area; kMinSide applies to --size alone, so an inset may
// be 0.
constexpr int kMinSide = 100, kMaxSide = 8192;  // pixels; 8192 is the offscreen capture's limit

// Accepts a finite number of zero or more and leaves *out alone on failure. Refusing negatives
// matters because CliOptions uses -1 for "no limit" in `seconds`, and TimedOp uses it for an unset
// `until`.
bool parse_number(const std::string& s, double* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // strtod stops at the first character it cannot use, so an `end` short of the string's end means
  // trailing text: "5s" fails. It also reads "inf" and "nan", and overflows "1e999" to infinity,
  // hence the isfinite test.
  if (end != s.c_str() + s.size() || !std::isfinite(v) || v < 0) return false;
  *out = v;
  return true;
}

// A count written as people write one: decimal digits with no sign, exponent or leading zero
// (strtod would take "1e1", "+5" and "01"); at most nine digits so it fits an int.
bool parse_whole(const std::string& s, int* out) {
  // Nine digits reach 999999999, under the 2147483647 of a 32-bit int, so stoi below cannot throw.
  // "0" passes, "007" does not.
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
  // The cast is needed because isalnum is undefined for a negative char, which a byte of UTF-8
  // text can be where char is signed. An empty name gets through the loop, so the return refuses
  // it.
  for (char c : op)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return !op.empty();
}

// "WxH" with both sides whole numbers of pixels in range.
bool parse_size(const std::string& s, int* w, int* h) {
  const auto x = s.find('x');
  if (x == std::string::npos) return false;
  // Both sides go into locals first, so *w and *h change together or not at all. A second 'x' ends
  // up in the height text and fails there: "800x600x2" leaves "600x2".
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
    // The fourth number runs to the end of the string, so a fifth is caught as part of it:
    // "1,2,3,4,5" leaves "4,5", which parse_whole refuses.
    const std::size_t comma = k < 3 ? s.find(',', from) : s.size();
    if (comma == std::string::npos) return false;
    int n = 0;
    if (!parse_whole(s.substr(from, comma - from), &n) || n > kMaxSide) return false;
    // Entries already stored stay changed when a later one fails; this does not show, because
    // parse_cli then drops the whole CliOptions.
    out[k] = n;
    from = comma + 1;
  }
  return true;
}

}  // namespace

// Returns a string literal, so callers must not free it. The text is kept by hand, apart from the
// tables and limits in the code: a new flag, or a changed range such as 1 to 10 for --slow, must
// be edited here too.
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

namespace {

// A flag's value handler: stores what `v` says into `o`, or sets *error and returns false.
using ValueParser = bool (*)(const std::string& flag, const std::string& v, CliOptions& o,
                             std::string* error);

bool parse_slow(const std::string&, const std::string& v, CliOptions& o, std::string* error) {
  int n = 0;
  if (!parse_whole(v, &n) || n < 1 || n > 10) {
    *error = "--slow expects a whole number from 1 to 10, got '" + v + "'";
    return false;
  }
  o.slow = n;
  return true;
}

bool parse_size_flag(const std::string&, const std::string& v, CliOptions& o, std::string* error) {
  if (parse_size(v, &o.width, &o.height)) return true;
  *error = "--size expects WxH in pixels, each from " + std::to_string(kMinSide) + " to " +
           std::to_string(kMaxSide) + " (e.g. 1280x720), got '" + v + "'";
  return false;
}

bool parse_safe_area(const std::string&, const std::string& v, CliOptions& o, std::string* error) {
  if (parse_insets(v, o.safe_area)) return true;
  *error = "--safe-area expects L,T,R,B in whole pixels from 0 to " + std::to_string(kMaxSide) +
           " (e.g. 120,0,0,0), got '" + v + "'";
  return false;
}

bool parse_data_dir(const std::string&, const std::string& v, CliOptions& o, std::string* error) {
  if (v.empty()) {
    *error = "--data-dir needs a folder";
    return false;
  }
  o.data_dir = v;
  return true;
}

bool parse_seconds(const std::string&, const std::string& v, CliOptions& o, std::string* error) {
  if (parse_number(v, &o.seconds)) return true;
  *error = "--seconds expects a number of seconds, got '" + v + "'";
  return false;
}

bool parse_screenshot(const std::string& flag, const std::string& v, CliOptions& o,
                      std::string* error) {
  Shot s{"", 0};
  std::string when;
  if (!split_at(v, &s.file, &when)) {
    *error = flag + " expects FILE@T, got '" + v + "'";
    return false;
  }
  if (!parse_number(when, &s.at)) {
    *error = "--screenshot: bad time in '" + v + "'";
    return false;
  }
  o.screenshots.push_back(s);
  return true;
}

// --press OP@T and --hold OP@T1-T2.
bool parse_timed_op(const std::string& flag, const std::string& v, CliOptions& o,
                    std::string* error) {
  // One parser serves both flags; the name that was matched picks the form expected and the list
  // that is filled.
  const bool hold = flag == "--hold";
  TimedOp t{"", 0, -1};
  std::string when;
  if (!split_at(v, &t.op, &when)) {
    *error = flag + " expects " + (hold ? "OP@T1-T2" : "OP@T") + ", got '" + v + "'";
    return false;
  }
  // Checks the form only: a well-formed name that no button is bound to still passes here.
  if (!valid_op(t.op)) {
    *error = flag + ": '" + t.op + "' is not an operation name";
    return false;
  }
  if (!hold) {
    if (!parse_number(when, &t.at)) {
      *error = "--press: bad time in '" + v + "'";
      return false;
    }
    o.presses.push_back(t);
    return true;
  }
  // The first '-' separates the times, so "2-5" gives 2 and 5, and equal times pass. In "1-2-3"
  // the second part is "2-3", which parse_number refuses.
  const auto dash = when.find('-');
  if (dash == std::string::npos || !parse_number(when.substr(0, dash), &t.at) ||
      !parse_number(when.substr(dash + 1), &t.until) || t.until < t.at) {
    *error = "--hold expects OP@T1-T2 with T1 <= T2, got '" + v + "'";
    return false;
  }
  o.holds.push_back(t);
  return true;
}

bool parse_autoplay(const std::string&, const std::string& v, CliOptions& o, std::string* error) {
  const auto colon = v.find(':');
  // Without a colon, substr(0, npos) takes the whole value. The npos test below has to come first,
  // because npos + 1 wraps to 0 and would read the number from the start.
  const std::string mode = v.substr(0, colon);
  int n = 0;
  if (colon == std::string::npos || (mode != "pickup" && mode != "parking") ||
      !parse_whole(v.substr(colon + 1), &n) || n < 1 || n > 10) {
    *error = "--autoplay expects pickup:N or parking:N with N from 1 to 10, got '" + v + "'";
    return false;
  }
  o.autoplay_mode = mode;
  o.autoplay_level = n;
  return true;
}

// `field` points to a member of CliOptions, so one loop in parse_flag can set whichever bool the
// row names. A switch can only turn its option on.
struct SwitchFlag {
  const char* name;
  bool CliOptions::*field;
};
constexpr SwitchFlag kSwitches[] = {
    {"--headless", &CliOptions::headless}, {"--trace", &CliOptions::trace},
    {"--offline", &CliOptions::offline},   {"--fullscreen", &CliOptions::fullscreen},
    {"--remote", &CliOptions::remote},     {"--fixed-step", &CliOptions::fixed_step},
    {"--help", &CliOptions::help},         {"-h", &CliOptions::help},
};

struct ValueFlag {
  const char* name;
  ValueParser parse;
};
// Names are compared whole, so "--size=800x600" is an unknown option; the value has to be the next
// argument.
constexpr ValueFlag kValueFlags[] = {
    {"--slow", parse_slow},           {"--size", parse_size_flag},
    {"--safe-area", parse_safe_area}, {"--data-dir", parse_data_dir},
    {"--seconds", parse_seconds},     {"--press", parse_timed_op},
    {"--hold", parse_timed_op},       {"--screenshot", parse_screenshot},
    {"--autoplay", parse_autoplay},
};

// Flags that each parse but do not go together.
bool check_combination(const CliOptions& o, std::string* error) {
  // Needs the final size, since --size may come after --safe-area. Opposite insets must leave at
  // least one pixel: at 1280 wide, 700 and 580 are refused, 700 and 579 pass.
  if (o.safe_area[0] + o.safe_area[2] >= o.width || o.safe_area[1] + o.safe_area[3] >= o.height) {
    *error = "--safe-area leaves no room on a " + std::to_string(o.width) + "x" +
             std::to_string(o.height) + " screen";
    return false;
  }
  // Tested before the --headless rule, so --remote with --autoplay gets this message even when
  // --headless is missing too.
  if (o.remote && !o.autoplay_mode.empty()) {
    *error = "--remote and --autoplay both drive the game: use one";
    return false;
  }
  // --slow 1 equals the default, so it passes with --headless.
  if (o.slow > 1 && o.headless) {
    *error = "--slow slows a window's clock: a headless run has none (drop --headless)";
    return false;
  }
  if (o.remote && !o.headless) {
    *error = "--remote needs --headless (the driver keeps the frames in lock step)";
    return false;
  }
  return true;
}

// The value after argv[i], taken (i moves on) unless it is missing or is the next flag:
// "--data-dir --seconds 6" forgot the folder, and taking "--seconds" as it would make a folder
// of that name.
bool take_value(int argc, const char* const* argv, int& i, const std::string& flag,
                std::string* value, std::string* error) {
  if (i + 1 >= argc) {
    *error = "option " + flag + " needs a value";
    return false;
  }
  // Only a leading "--" marks a flag. The "-5" in "--seconds -5" is taken as a value, and
  // parse_seconds then turns it down with its own message.
  if (std::string next = argv[i + 1]; next.rfind("--", 0) == 0) {
    *error = "option " + flag + " needs a value, got the option '" + next + "'";
    return false;
  }
  *value = argv[++i];
  return true;
}

// One flag at argv[i] (with its value, if it takes one).
bool parse_flag(int argc, const char* const* argv, int& i, CliOptions& o, std::string* error) {
  const std::string a = argv[i];
  for (const SwitchFlag& f : kSwitches)
    if (a == f.name) {
      o.*f.field = true;
      return true;
    }
  for (const ValueFlag& f : kValueFlags)
    if (a == f.name) {
      std::string v;
      // take_value must run first: it fills v and leaves i on the value, so that parse_cli's ++i
      // lands on the next flag.
      return take_value(argc, argv, i, a, &v, error) && f.parse(a, v, o, error);
    }
  *error = "unknown option '" + a + "'";
  return false;
}

}  // namespace

std::optional<CliOptions> parse_cli(int argc, const char* const* argv, std::string* error) {
  // Options not given keep their defaults, so an empty command line is valid. `error` is written
  // on failure without a null test, so it must point to a string; on success it is left as it was.
  CliOptions o;
  for (int i = 1; i < argc; ++i)
    if (!parse_flag(argc, argv, i, o, error)) return std::nullopt;
  if (!check_combination(o, error)) return std::nullopt;
  return o;
}

#include "app/remote_driver.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/ui_router.h"

namespace app {

using json = nlohmann::ordered_json;

namespace {

constexpr std::size_t kMaxLine = 64 * 1024;  // a longer line is refused
constexpr std::size_t kQuote = 80;           // what of a bad input an error message repeats
constexpr int kMaxDepth = 8;  // an action line is two deep; a deeper one is not parsed at all

const std::array<std::pair<std::string_view, eng::Key>, 27> kKeys{{
    {"Up", eng::Key::Up},       {"Down", eng::Key::Down},   {"Left", eng::Key::Left},
    {"Right", eng::Key::Right}, {"W", eng::Key::W},         {"A", eng::Key::A},
    {"S", eng::Key::S},         {"D", eng::Key::D},         {"Space", eng::Key::Space},
    {"Esc", eng::Key::Escape},  {"Enter", eng::Key::Enter}, {"H", eng::Key::H},
    {"B", eng::Key::B},         {"E", eng::Key::E},         {"L", eng::Key::L},
    {"C", eng::Key::C},         {"R", eng::Key::R},         {"P", eng::Key::P},
    {"Q", eng::Key::Q},         {"F1", eng::Key::F1},       {"F11", eng::Key::F11},
    {"Z", eng::Key::Z},         {"X", eng::Key::X},         {"M", eng::Key::M},
    {"F", eng::Key::F},         {"T", eng::Key::T},         {"N", eng::Key::N},
}};

// Counts bytes: a text of 80 stays whole, one of 81 becomes its first 80 and three dots.
std::string cut_quote(std::string_view s) {
  std::string q(s.substr(0, kQuote));
  if (s.size() > kQuote) q += "...";
  return "'" + q + "'";
}

// The deepest nesting of lists and objects, counted on the text outside strings: a line nested
// thousands deep would be parsed, and then walked, by recursion on a thread's small stack.
int nesting(std::string_view s) {
  int depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : s) {
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::optional<eng::Key> key_named(std::string_view name) {
  for (const auto& [n, k] : kKeys)
    if (n == name) return k;
  return std::nullopt;
}

RemoteDriver::RemoteDriver(eng::Engine& engine, std::FILE* in, std::FILE* out, OpCheck known_op)
    : e_(engine), in_(in), out_(out), known_op_(std::move(known_op)), view_(engine) {}

bool RemoteDriver::write_line(const std::string& s) {
  if (std::fputs(s.c_str(), out_) < 0 || std::fputc('\n', out_) == EOF) return false;
  // The driver waits for this line before it answers, so text left in the buffer would stall both
  // sides.
  return std::fflush(out_) == 0;
}

bool RemoteDriver::apply(const std::string& line, std::string* error) {
  if (line.find_first_not_of(" \t\r") == std::string::npos) return true;
  // The reader would stop at a NUL byte and take what comes before it for the whole line.
  if (const auto nul = line.find('\0'); nul != std::string::npos) {
    *error = "a NUL byte at column " + std::to_string(nul + 1);
    return false;
  }
  if (nesting(line) > kMaxDepth) {
    *error = "nested deeper than " + std::to_string(kMaxDepth) + ": " + cut_quote(line);
    return false;
  }
  json j = json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) {
    *error = "not a JSON object: " + cut_quote(line);
    return false;
  }
  // Check everything first: a bad line changes nothing.
  std::vector<eng::Key> down, up;
  std::vector<std::string> press;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& field = it.key();
    if (field != "down" && field != "up" && field != "press") {
      *error = "unknown field " + cut_quote(field) + " (expected down, up, press)";
      return false;
    }
    if (!it->is_array()) {
      *error = "'" + field + "' must be a list of names";
      return false;
    }
    for (const json& v : *it) {
      if (!v.is_string()) {
        // Named by its kind: dumping it to quote it would walk the whole tree.
        *error = "'" + field + "' must be a list of names, got " + std::string(v.type_name());
        return false;
      }
      const std::string name = v.get<std::string>();
      if (field == "press") {
        if (!known_op_ || !known_op_(name)) {
          *error = "press: unknown operation " + cut_quote(name);
          return false;
        }
        press.push_back(name);
        continue;
      }
      const auto key = key_named(name);
      if (!key) {
        *error = field + ": unknown key " + cut_quote(name);
        return false;
      }
      (field == "down" ? down : up).push_back(*key);
    }
  }
  for (eng::Key k : up) e_.input().set_key(k, false);
  for (eng::Key k : down) {
    // Esc, as in the window: the back button on the press, not while held.
    if (k == eng::Key::Escape && !e_.input().key(k)) e_.ui().press_back();
    e_.input().set_key(k, true);
  }
  for (const std::string& op : press)
    if (!e_.ui().press_op(op)) e_.log("remote: press " + op + ": no such button shown");
  return true;
}

bool RemoteDriver::before_frame(double) {
  if (auto r = view_.route(); r && !write_line(r->dump())) return false;
  if (!write_line(view_.frame().dump())) return false;  // the driver has gone
  std::string line;
  bool too_long = false;
  for (int c; (c = std::fgetc(in_)) != '\n';) {
    // A last line without a newline is still applied; the next call then meets the end with
    // nothing read and stops the run.
    if (c == EOF) {
      if (line.empty() && !too_long) return false;
      break;
    }
    // Past the limit, bytes are read but dropped up to the newline, so the next call starts on a
    // fresh line and not in the tail of this one.
    if (line.size() < kMaxLine)
      line.push_back(static_cast<char>(c));
    else
      too_long = true;
  }
  ++lines_read_;
  std::string err;
  if (too_long)
    err = "line longer than " + std::to_string(kMaxLine) + " bytes";
  else if (apply(line, &err))
    return true;
  e_.log("remote: line " + std::to_string(lines_read_) + " refused: " + err);
  return true;
}

}  // namespace app

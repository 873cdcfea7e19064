/*
 * Turns raw bytes into input for the level reader and the command-line parser, and aborts when
 * either answers in a way it must not. Broken rules all end in fault, so a fuzzer sees them as
 * crashes, while a normal return means the input was accepted or properly refused.
 */
#include "fuzz_targets.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli.h"
#include "driving/level_targets.h"
#include "levels/level_data.h"

namespace fuzz {

namespace {
[[noreturn]] void fault(const std::string& what) {
  std::fprintf(stderr, "fuzz fault: %s\n", what.c_str());
  std::abort();
}
}  // namespace

void level_file(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The name decides which kind of level the reader expects; use both.
  for (const char* name : {"pickup_3.json", "parking_4.json"}) {
    try {
      levels::LevelData d = levels::parse_level(text, name);
      (void)d;
    } catch (const LevelError& e) {
      const std::string msg = e.what();
      // rfind from position 0 can match only there, so this asks whether the message starts with
      // the name.
      if (msg.rfind(name, 0) != 0) fault("refusal without the file name: " + msg.substr(0, 200));
      if (msg.size() > 400) fault("refusal quotes too much: " + msg.substr(0, 600));
    } catch (const std::exception& e) {
      fault(std::string("unexpected exception: ") + e.what());
    }
  }
}

void command_line(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args{"busgame"};
  std::string cur;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(static_cast<char>(data[i]));
    }
  }
  // Empty arguments between NULs are kept, but not one at the end: "a", NUL, NUL, "b" gives a, an
  // empty argument and b.
  if (!cur.empty()) args.push_back(cur);
  // These pointers reach into the strings of args, so args must not grow from here on.
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::string error;
  try {
    auto opt = parse_cli(static_cast<int>(argv.size()), argv.data(), &error);
    if (!opt && error.empty()) fault("a refused command line with no message");
  } catch (const std::exception& e) {
    fault(std::string("unexpected exception: ") + e.what());
  }
}

}  // namespace fuzz

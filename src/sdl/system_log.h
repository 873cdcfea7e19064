// A phone throws standard error away: there the game's lines (the engine's log and every
// "busgame: ..." line) go to the system log instead, through SDL_Log (logcat, tag "SDL/APP"),
// and a start that cannot go on shows its last such line in a message box before it exits.
// On the desktop standard error stays as it is.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace sdlfe {

// From here on standard error's lines reach the system log (Android; nothing elsewhere).
void send_errors_to_system_log();
// The last "busgame: " line in a message box (Android; nothing elsewhere).
void show_start_failure();

// Bytes written to standard error, cut into lines; remembers the last line of the game's own.
class ErrorLines {
 public:
  explicit ErrorLines(std::function<void(const std::string&)> line) : line_(std::move(line)) {}
  void feed(const char* bytes, std::size_t n);
  const std::string& last_failure() const { return failure_; }

 private:
  std::function<void(const std::string&)> line_;
  std::string partial_, failure_;
};

}  // namespace sdlfe

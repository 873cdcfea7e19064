/*
 * On Android, points standard error at a pipe, and a detached thread cuts what arrives into lines
 * for SDL_Log. That thread and the start-failure box share one line cutter under a mutex, so the
 * last failure can be read while output still comes in. Elsewhere both free functions do nothing.
 */
#include "sdl/system_log.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <mutex>
#include <thread>

#ifdef __ANDROID__
#include <unistd.h>
#endif

namespace sdlfe {

// A read may end in the middle of a line, so the tail waits in partial_ for the next call: "ab"
// then "c\n" gives one line, "abc".
void ErrorLines::feed(const char* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (bytes[i] != '\n') {
      partial_ += bytes[i];
      continue;
    }
    if (partial_.rfind("busgame: ", 0) == 0) failure_ = partial_;
    line_(partial_);
    partial_.clear();
  }
}

#ifdef __ANDROID__
namespace {

// The one reader of the pipe that replaces standard error; a process has one standard error.
struct Forward {
  std::mutex lock;
  ErrorLines lines{[](const std::string& l) { SDL_Log("%s", l.c_str()); }};
};

Forward& forward() {
  static Forward f;
  return f;
}

}  // namespace
#endif

void send_errors_to_system_log() {
#ifdef __ANDROID__
  int fds[2];
  if (pipe(fds) != 0) return;
  std::setvbuf(stderr, nullptr, _IOLBF, 0);
  dup2(fds[1], STDERR_FILENO);
  // Standard error now holds its own copy of the write end.
  close(fds[1]);
  std::thread([fd = fds[0]] {
    char buf[512];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
      Forward& f = forward();
      std::lock_guard<std::mutex> g(f.lock);
      f.lines.feed(buf, static_cast<std::size_t>(n));
    }
  }).detach();
#endif
}

void show_start_failure() {
#ifdef __ANDROID__
  std::fflush(stderr);
  SDL_Delay(100);  // the reader's turn to take the last line
  std::string line;
  {
    Forward& f = forward();
    std::lock_guard<std::mutex> g(f.lock);
    line = f.lines.last_failure();
  }
  if (line.empty()) line = "busgame: the game could not start";
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "City Bus Driver", line.c_str(), nullptr);
#endif
}

}  // namespace sdlfe

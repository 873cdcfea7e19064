// The remote-driver interface: `busgame --headless --remote` runs in lock step with a driver
// program. Before every frame the game writes what a player sees as one JSON line on standard
// output (a "route" line first, once per level load) and reads one JSON line of actions from
// standard input, which apply to that frame:
//   {"down": ["Up"], "up": ["Left"], "press": ["startbus"]}
// Every field is optional; an empty object or an empty line does nothing. Keys are the README's
// names (Up, Down, Left, Right, W, A, S, D, Space, Enter, Esc, B, C, E, F, H, L, M, N, P, Q, R,
// T, X, Z, F1, F11); a press touches that operation's button as a finger would. A bad line is
// reported on standard error and changes nothing. The end of standard input ends the run.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/remote_view.h"
#include "app/runner.h"
#include "platform/engine.h"

namespace app {

std::optional<eng::Key> key_named(std::string_view name);

class RemoteDriver : public LockStepDriver {
 public:
  using OpCheck = std::function<bool(std::string_view op)>;
  RemoteDriver(eng::Engine& engine, std::FILE* in, std::FILE* out, OpCheck known_op);
  bool before_frame(double now) override;

  // One line of actions: applied and true, or false with *error set and nothing changed.
  bool apply(const std::string& line, std::string* error);

 private:
  bool write_line(const std::string& s);

  eng::Engine& e_;
  std::FILE* in_;
  std::FILE* out_;
  OpCheck known_op_;
  RemoteView view_;
  long lines_read_ = 0;
};

}  // namespace app

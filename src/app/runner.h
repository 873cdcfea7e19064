// The one frame loop of the game, over any back end (platform/frontend.h): the window or none.
// It owns what both share: the time limit, scripted presses and holds, screenshots, the end of a
// player that finishes (the autopilot) and the lock step with a remote driver.
//
// Each frame: the back end's clock and events; scripted input, the player's and the remote
// driver's input for the coming frame's time; the engine's frame; screenshots due by then; the
// frame is shown. A frame runs only when its time is within the limit.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/frontend.h"

namespace app {

struct ScriptedPress {
  std::string op;
  double at = 0;
};

struct ScriptedHold {
  std::string op;
  double from = 0, until = 0;
};

struct TimedShot {
  std::string file;
  double at = 0;
};

// A program driving the game frame by frame (the remote-driver interface).
class LockStepDriver {
 public:
  virtual ~LockStepDriver() = default;
  // Before every frame, with the time the frame will have. False when the driver has gone
  // (its input ended): the run ends there.
  virtual bool before_frame(double now) = 0;
};

struct RunnerOptions {
  double seconds = -1;  // no frame after this time; < 0: no limit
  // > 0: every frame moves the clock on by this much, however long it really took, so a window
  // run gives the same frames on a slow or emulated machine as on a fast one. A zero step (time
  // away in the background) stays zero.
  double fixed_step = 0;
  // > 1: every frame's step is divided by this, so game time runs that many times slower than
  // the wall clock (or than the fixed step).
  double slow = 1;
  std::vector<ScriptedPress> presses;
  std::vector<ScriptedHold> holds;
  std::vector<TimedShot> screenshots;
  // A player driving the game by itself (the autopilot): called before every frame; the run
  // ends after the frame in which `finished` first says so.
  std::function<void(double now)> before_frame;
  std::function<bool(double now)> finished;
  LockStepDriver* remote = nullptr;
  // Work that ran beside the opening of the back end (the level files' check): waited for once
  // the back end is open, before the engine starts; false ends the run with status 1.
  std::function<bool()> ready;
};

class Runner {
 public:
  Runner(eng::Engine& engine, eng::Frontend& frontend, RunnerOptions options);
  // Opens the back end, starts the engine and runs frames until the limit, a quit, the player's
  // finish or the remote driver's end. Returns the exit status (1 when the back end could not
  // open, `ready` said no, or a screenshot was not written or not taken).
  int run();

 private:
  void scripted_input(double now);

  eng::Engine& engine_;
  eng::Frontend& fe_;
  RunnerOptions o_;
  std::vector<bool> pressed_, held_, released_, shot_;
};

}  // namespace app

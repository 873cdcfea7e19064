// The autopilot: plays one level from a fresh menu to its result panel through the same buttons
// and physics a player uses (it never teleports the bus).
#pragma once

#include <memory>
#include <string>

#include "platform/engine.h"

class Autopilot {
 public:
  enum class Mode { Pickup, Parking };
  Autopilot(eng::Engine& engine, Mode mode, int level);
  ~Autopilot();
  // Called by the loop before every frame.
  void before_frame(double unscaled_now);
  bool finished() const;
  bool won() const;
  double finish_time() const;  // unscaled seconds when the result panel showed
  // Unscaled seconds from the level's first frame to its result panel (or to the last frame run);
  // negative when the level never loaded.
  double level_time() const;
  std::string describe() const;  // "pickup 1"

 private:
  struct State;
  std::unique_ptr<State> s_;
};

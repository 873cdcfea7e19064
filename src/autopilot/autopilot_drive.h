// The autopilot's driving: a path of the bus's rear axle with stations, pure-pursuit steering
// (forwards and in reverse), a speed plan from curvature and halts, and pedal commands. Plain math
// on ground-plane vectors (x, z), no engine objects, so it is tested on its own.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace ap {

inline constexpr float kRearAxle = 3.1f;       // the bus's rear axle behind its centre, metres
inline constexpr float kWheelbase = 6.5f;      // front to rear axle
inline constexpr float kFrontOverhang = 6.0f;  // bus front ahead of its centre

struct PathPoint {
  eng::Vec2 p{0.0f};  // where the rear axle should be
  float s = 0.0f;     // station along the path, metres
  bool reverse = false;
  int leg = 0;
};

// The path the rear axle follows, from the bus-centre path of a route: each point moved back
// along the bus's heading (for a reverse stretch the heading is against the motion). A point keeps
// the station of its centre point (`stations`, when given), so projecting the rear axle on this
// path gives the station of the bus's centre.
std::vector<PathPoint> rear_axle_path(const std::vector<eng::Vec3>& centre,
                                      const std::vector<int>& reverse, const std::vector<int>& leg,
                                      const std::vector<float>& stations = {});

class Tracker {
 public:
  explicit Tracker(std::vector<PathPoint> pts) : pts_(std::move(pts)) {}
  const std::vector<PathPoint>& points() const { return pts_; }
  bool empty() const { return pts_.size() < 2; }
  // Station of the point nearest to p, searched near the last answer (so a route that passes
  // close to itself is not confused); limited to one leg when leg >= 0.
  float project(eng::Vec2 p, int leg = -1);
  eng::Vec2 point_at(float s) const;
  // The same within one leg: before its start or past its end the leg's end direction carries on.
  eng::Vec2 point_on_leg(float s, int leg) const;
  // Unsigned curvature (1/m) of the path around station s, measured over +-span metres.
  float curvature_at(float s, float span = 6.0f) const;
  float length() const { return pts_.empty() ? 0.0f : pts_.back().s; }
  // First and last station of a leg.
  float leg_end(int leg) const;
  float lateral_distance(eng::Vec2 p, float near_s, float window) const;

 private:
  std::vector<PathPoint> pts_;
  std::size_t hint_ = 0;
};

// Steering input (-1 left .. 1 right) that brings the rear axle onto `target`: pure pursuit for a
// bus at rear-axle position `rear` with forward `fwd` and right `right` unit vectors, moving
// forwards or backwards. `lock_deg` is the wheel angle at full input.
float pursuit_steer(eng::Vec2 rear, eng::Vec2 fwd, eng::Vec2 right, eng::Vec2 target, bool reverse,
                    float lock_deg);

// Highest speed from which the bus can still slow to `v_end` within `distance` at `decel`.
float approach_speed(float distance, float v_end, float decel);

struct Pedals {
  float throttle = 0.0f;
  float brake = 0.0f;
};
// Pedals that take the bus from speed v (m/s, along its direction of travel) to v_target.
Pedals speed_control(float v, float v_target);

}  // namespace ap

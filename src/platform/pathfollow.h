// Waypoint path followers for road traffic: a ground-path variant and a spline variant. Each
// moves its object (a kinematic traffic car) along its points.
#pragma once

#include "platform/engine.h"

namespace path {

class GroundPathFollower : public eng::Component {
 public:
  std::vector<eng::Vec3> waypoints;  // world positions
  bool loop = true;
  bool hold = false;    // while set, does not move on from a waypoint it has reached
  float speed = 8.0f;   // travel speed of its navigation agent, world units per second
  float turn_rate = 90.0f;  // degrees per second
  int current() const { return index_; }
  void FixedUpdate() override;
  void Start() override;

 private:
  int index_ = 0;
  bool at_waypoint_ = false;
};

class SplineFollower : public eng::Component {
 public:
  std::vector<eng::Vec3> points;  // control points (Catmull-Rom through them)
  bool loop = true;
  float speed = 8.0f;
  // Pause; a limit above 0 resumes by itself after that many game seconds.
  void pause(float time_limit = 0.0f);
  void resume();
  bool paused() const { return paused_; }
  float progress() const { return distance_; }
  void FixedUpdate() override;
  void Start() override;

 private:
  bool paused_ = false;
  float pause_left_ = 0.0f;
  float distance_ = 0.0f;
};

}  // namespace path

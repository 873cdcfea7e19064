// Waypoint path followers for road traffic: a ground-path variant and a spline variant. Each
// moves its object (a kinematic traffic car) along its points.
//
// Both move in FixedUpdate, by the object's transform, and turn it to face where it goes (its
// -Z forward). A car that should collide carries a kinematic RigidBody and a Collider: the
// physics layer follows the transform and derives the car's velocity from the motion.
#pragma once

#include "platform/engine.h"

namespace path {

class GroundPathFollower : public eng::Component {
 public:
  std::vector<eng::Vec3> waypoints;  // world positions
  bool loop = true;
  bool hold = false;        // while set, does not move on from a waypoint it has reached
  float speed = 8.0f;       // travel speed of its navigation agent, world units per second
  float turn_rate = 90.0f;  // degrees per second
  int current() const { return index_; }
  bool at_waypoint() const { return at_waypoint_; }  // standing on waypoints[current()]
  bool finished() const { return done_; }            // reached the last point of an open path
  void FixedUpdate() override;
  void Start() override;

 private:
  int index_ = 0;
  bool at_waypoint_ = false;
  bool done_ = false;
};

class SplineFollower : public eng::Component {
 public:
  std::vector<eng::Vec3> points;  // control points (Catmull-Rom through them)
  bool loop = true;
  float speed = 8.0f;
  float turn_rate = 360.0f;  // degrees per second
  // Pause; a limit above 0 resumes by itself after that many game seconds.
  void pause(float time_limit = 0.0f);
  void resume();
  bool paused() const { return paused_; }
  float progress() const { return distance_; }  // metres travelled along the curve
  float length() const { return total_; }       // of the whole curve
  eng::Vec3 point_at(float distance) const;     // world point at that distance along the curve
  void FixedUpdate() override;
  void Start() override;

 private:
  void build();
  eng::Vec3 curve(int segment, float t) const;
  bool paused_ = false;
  float pause_left_ = 0.0f;
  float distance_ = 0.0f;
  float total_ = 0.0f;
  std::vector<eng::Vec3> built_for_;  // the points the table was made for
  std::vector<eng::Vec3> samples_;    // points along the curve
  std::vector<float> lengths_;        // cumulative length at each sample
};

}  // namespace path

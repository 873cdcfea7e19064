// Small components that the level builder puts into a route: the level's build result as an
// engine service, the stop-sign logic of junctions, pedestrians at zebra crossings and the
// passengers waiting at a stop.
#pragma once

#include <vector>

#include "driving/level_targets.h"
#include "platform/engine.h"
#include "platform/pathfollow.h"

namespace driving {

// Keeps the last built level and offers it as the engine service LevelBuildResult (the autopilot
// reads the route from it). Withdraws the service when its scene goes.
class LevelInfo : public eng::Component {
 public:
  LevelBuildResult result;
  void OnDestroy() override;
};

// The bus's vehicle object for a contact's other object (it or an ancestor carries the vehicle).
eng::GameObject* bus_of(eng::GameObject& other);

// A junction of the bus's road with a cross street. Cross traffic stops at the stop line (a
// "backcube" hold zone holds the car that enters it) and this sign lets it go after a short halt,
// but only while the bus is not in its trigger, which covers the junction and its approach.
class JunctionSignal : public eng::Component {
 public:
  std::vector<path::GroundPathFollower*> cars;
  std::vector<path::SplineFollower*> spline_cars;
  float min_halt = 1.5f;  // seconds a car waits at the line even when the way is clear
  float release_speed = 5.0f;
  bool bus_inside() const { return inside_ > 0; }
  void OnTriggerEnter(eng::GameObject& other) override;
  void OnTriggerExit(eng::GameObject& other) override;
  void FixedUpdate() override;

 private:
  int inside_ = 0;
  std::vector<float> held_for_;
};

// A pedestrian going to and fro over a zebra crossing. It does not step onto the road while the
// bus is close and coming; once on the road it walks on.
class ZebraWalker : public eng::Component {
 public:
  eng::Vec3 kerb_a{0.0f}, kerb_b{0.0f};  // world, the two ends of its walk
  eng::Vec2 road_dir{0.0f, -1.0f};       // the bus's direction of travel at the crossing
  float speed = 1.3f;
  float pause = 4.0f;        // seconds at each kerb
  float keep_clear = 45.0f;  // metres: the bus closer than this (and coming) keeps it waiting
  void Start() override;
  void FixedUpdate() override;
  bool on_road() const { return state_ == 1 || state_ == 3; }

 private:
  int state_ = 0;  // 0 wait at a, 1 walk to b, 2 wait at b, 3 walk to a
  float timer_ = 0.0f;
  eng::GameObject* bus_ = nullptr;
};

// The passengers waiting at a stop. When the door cycle shows `way_p` (the boarding walk, which
// stands at the bus's door) with the bus at this stop, they board: once the door has had time to
// open, one after another walks from the kerb to a point just outside the door, steps in and is
// gone. Both points lie on the kerb side of the bus, so no one walks through it.
class StopBoarding : public eng::Component {
 public:
  std::vector<eng::GameObject*> waiting;
  eng::GameObject* way_p = nullptr;  // when null, looked up by name
  float door_opens = 1.0f;  // seconds from the boarding walk showing to the door standing open
  float spacing = 0.9f;     // seconds between one passenger setting off and the next
  float speed = 1.4f;       // walking pace, m/s
  void Start() override;
  void FixedUpdate() override;
  bool started() const { return started_; }
  bool boarded() const { return boarded_; }  // every passenger is in

 private:
  void walk(std::size_t i, float dt);
  eng::GameObject* bus_ = nullptr;
  bool started_ = false, boarded_ = false;
  float t_ = 0.0f;
  std::vector<int> leg_;  // per passenger: 0 waits, 1 to the door, 2 in through it, 3 gone
};

}  // namespace driving

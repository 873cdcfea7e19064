// Scene-side widgets and effects of the driving scene: the brake pedal that also reports its
// press, blinking lamps, bobbing hint arrows, the end-of-level effects, the door leaf that closes
// after a stop, one-shot sound objects and the engine's hum. (The steering widgets are the
// vehicle package's.)
#pragma once

#include <functional>

#include "platform/engine.h"
#include "platform/vehicle.h"

namespace driving {

// The brake pedal: a pedal that also runs `on_press` when the finger lands on it.
class BrakePedal : public veh::Pedal {
 public:
  std::function<void()> on_press;
  void on_pointer_down(eng::Vec2 p) override;
};

// Blinks its children (lamps) while its object is active.
class Blinker : public eng::Component {
 public:
  float half_period = 0.36f;  // seconds on, then off
  void OnEnable() override;
  void Update() override;

 private:
  void set_children(bool on);
  float t_ = 0.0f;
  bool on_ = true;
};

// Bobs a UI element up and down (hint arrows), in game time: it rests while the game is paused.
class Bobber : public eng::Component {
 public:
  float amplitude = 10.0f;  // reference pixels
  float speed = 5.0f;       // radians per second
  void Start() override;
  void Update() override;

 private:
  eng::Vec2 base_{0.0f};
  float t_ = 0.0f;
};

// Sparks thrown out from the object and falling back, restarting every `period` seconds: the
// fireworks over the bus and the sparkles of a parked bus. The sparks are the object's children.
class Burst : public eng::Component {
 public:
  eng::Vec3 origin{0.0f, 10.0f, 0.0f};  // local centre of the burst
  float speed = 9.0f;                   // metres per second outwards
  float gravity = 6.0f;
  float period = 1.6f;
  void OnEnable() override;
  void Update() override;

 private:
  float t_ = 0.0f;
};

// Closes the door leaf once the door cycle is over: the leaf stays open while boarding (its
// animation is stopped where it stands) and slides home when the door sound object goes off.
class DoorLeaf : public eng::Component {
 public:
  eng::GameObject* leaf = nullptr;
  eng::Animator* opening = nullptr;
  eng::GameObject* cycle_sound = nullptr;  // the door sound object, active during a cycle
  eng::Vec3 closed{0.0f};                  // the leaf's local position when closed
  float speed = 1.2f;                      // metres per second
  void LateUpdate() override;
};

// A sound object that switches itself off a few seconds after it was switched on, so that the
// next activation (the next stop) plays it again.
class OneShot : public eng::Component {
 public:
  float seconds = 4.0f;
  void OnEnable() override;
  void Update() override;

 private:
  float left_ = 0.0f;
};

// Keeps the distance fog inside the driving camera's range and tinted like the sky's horizon, so
// that the levels and zones that shorten the range fade the city out instead of cutting it off.
class Atmosphere : public eng::Component {
 public:
  eng::Camera* camera = nullptr;
  void LateUpdate() override;
};

// The frame round the mirror view: shown while the mirror camera is, and sized to its viewport
// whatever the screen's shape. Sits on an object that stays active; the frame is its child.
class MirrorFrame : public eng::Component {
 public:
  eng::Camera* mirror = nullptr;
  eng::GameObject* frame = nullptr;
  float border = 6.0f;  // reference pixels
  void LateUpdate() override;
};

}  // namespace driving

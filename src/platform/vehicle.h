// The vehicle physics and driving-controls package: the bus's controller, the on-screen pedals,
// gear selector and steering controls, and the cameras that follow or orbit it. Implemented on
// Bullet in src/physics/.
#pragma once

#include "platform/engine.h"

namespace veh {

// The bus's driving component. Sits on the object that carries the bus's RigidBody.
class VehicleController : public eng::Component {
 public:
  // --- what the game reads and writes
  bool engine_running = false;  // false: no drive at all
  bool turbo = false;
  float speed_kmh() const;  // magnitude of the body's velocity in km/h
  int current_gear() const;  // 0 in first gear and while reversing, 1 in second, more above

  // --- inputs, set by the controls each frame (or by the autopilot)
  float throttle = 0.0f;  // 0..1
  float brake = 0.0f;     // 0..1
  float steer = 0.0f;     // -1 (left) .. 1 (right)
  bool reverse = false;   // gear selector in reverse
  bool neutral = false;   // gear selector in neutral

  // --- tuning (a 12 t, 12 m city bus)
  float mass = 12000.0f;
  float max_speed_kmh = 80.0f;
  float max_steer_degrees = 32.0f;
  float wheelbase = 6.0f;
  int gears = 4;

  // Wheels drawn by the renderer: the controller turns/spins these child objects if set.
  eng::GameObject* wheel_visuals[4] = {nullptr, nullptr, nullptr, nullptr};  // FL FR RL RR

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void* physics_handle = nullptr;  // the btRaycastVehicle, owned by the physics layer

 private:
  int gear_ = 0;
  float speed_kmh_ = 0.0f;
  friend class VehicleAccess;
};

// An on-screen pedal (accelerator or brake). Its input rises while pressed and falls back to 0
// at release_rate once released.
class Pedal : public eng::PointerHandler {
 public:
  enum class Kind { Accelerator, Brake };
  Kind kind = Kind::Accelerator;
  bool pressed = false;  // the finger is on it (set false to release it from code)
  float rise_rate = 2.5f;     // input per second while pressed
  float release_rate = 4.0f;  // input per second while released
  float input() const { return input_; }
  VehicleController* vehicle = nullptr;  // where the input goes
  void Update() override;
  void on_pointer_down(eng::Vec2 p) override;
  void on_pointer_up(eng::Vec2 p, bool inside) override;

 private:
  float input_ = 0.0f;
};

// The on-screen gear selector: position 0 forward, 1 neutral, 2 reverse. Touch cycles it or a
// drag picks a slot; the keyboard (R, N via E) may set it too.
class GearSelector : public eng::PointerHandler {
 public:
  int position = 0;
  VehicleController* vehicle = nullptr;
  void Update() override;
  void on_pointer_up(eng::Vec2 p, bool inside) override;
};

// The on-screen driving controls (steering). Scheme 0: left and right touch buttons; 1: tilt;
// 2: steering wheel dragged by the finger; 3: joystick. A number above 3 is ignored. The keyboard
// steers in every scheme on desktop.
class DrivingControls : public eng::Component {
 public:
  void select_scheme(int scheme);
  int scheme() const { return scheme_; }
  float steering() const { return steering_; }  // -1..1, fed to the vehicle each frame
  VehicleController* vehicle = nullptr;
  // The scheme's widgets (children under this object); the active one follows the scheme.
  eng::GameObject* scheme_roots[4] = {nullptr, nullptr, nullptr, nullptr};
  void OnEnable() override;
  void Update() override;
  // Inputs from the widgets of the schemes.
  bool left_held = false, right_held = false;  // scheme 0
  float wheel_angle = 0.0f;                     // scheme 2, degrees, +-450
  eng::Vec2 joystick{0.0f};                     // scheme 3, -1..1

 private:
  int scheme_ = 2;
  float steering_ = 0.0f;
};

// Follows the bus from behind and above (outside view).
class ChaseCamera : public eng::Component {
 public:
  eng::GameObject* target = nullptr;
  float distance = 16.0f;
  float height = 6.0f;
  float stiffness = 4.0f;
  void LateUpdate() override;
};

// Orbits a target at settable angles; a drag turns it. Used by the showroom.
class OrbitCamera : public eng::PointerHandler {
 public:
  eng::GameObject* target = nullptr;
  float distance = 14.0f;
  float horizontal = 160.0f;  // degrees about the target's vertical axis
  float vertical = 0.01f;     // degrees above the horizon
  float auto_spin = 0.0f;     // degrees per second when not dragged
  void set_orbit_angles(float h, float v) {
    horizontal = h;
    vertical = v;
  }
  void LateUpdate() override;
  void on_pointer_down(eng::Vec2 p) override;
  void on_pointer_drag(eng::Vec2 p) override;

 private:
  eng::Vec2 last_{0.0f};
};

}  // namespace veh

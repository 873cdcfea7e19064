// The vehicle physics and driving-controls package: the bus's controller, the on-screen pedals,
// gear selector and steering controls, and the cameras that follow or orbit it. Implemented on
// Bullet in src/physics/.
//
// Setting up a bus: its object carries a RigidBody, a box Collider for the body (keep its bottom
// above the wheels' lowest point, e.g. 0.35 m over the ground) and a VehicleController. The
// controller puts a raycast vehicle on the body when it is first stepped; wheels stand where
// `wheel_visuals` are (local to the bus) or, without them, where the tuning below puts them.
// The bus's origin is on the ground, forward is -Z.
//
// Inputs: the on-screen controls and the keyboard write `throttle`, `brake`, `steer`, `reverse`
// and `neutral`. A control writes only while it is in use (and once when it returns to rest), so
// code that drives the bus directly (the autopilot) is not overwritten by idle controls. To
// change gear from code, set GearSelector::position: the lever and the dashboard show that.
//
// Keyboard (desktop, in every steering scheme): Up/W accelerate (backwards with the selector in
// reverse), Down/S brake in every gear, Left/A and Right/D steer, R toggles reverse, E toggles
// neutral.
//
// Lane assist: with `lane_assist` on and no steering held, the front wheels follow
// `assist_degrees`, the angle that holds the lane's curve, which the game sets every step while
// the bus is on a lane (`assist_valid`).
//
// Surfaces: a wheel standing on a collider whose object is tagged "offroad" (or whose name starts
// with "offroad") is off the road: the bus slows down there and its top speed drops.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace hap {
class Haptics;
}
class btRigidBody;

namespace veh {

// The bus's driving component. Sits on the object that carries the bus's RigidBody.
class VehicleController : public eng::Component {
 public:
  // --- what the game reads and writes
  bool engine_running = false;  // false: no drive at all
  bool turbo = false;
  float speed_kmh() const;   // magnitude of the body's velocity in km/h
  int current_gear() const;  // 0 in first gear and while reversing, 1 in second, more above

  // --- inputs, set by the controls each frame (or by the autopilot)
  float throttle = 0.0f;  // 0..1
  float brake = 0.0f;     // 0..1
  float steer = 0.0f;     // -1 (left) .. 1 (right)
  bool reverse = false;   // gear selector in reverse
  bool neutral = false;   // gear selector in neutral

  // --- tuning (a 12 t, 12 m city bus)
  float mass = 12000.0f;  // the chassis mass; the RigidBody takes it when the vehicle is built
  float max_speed_kmh = 80.0f;
  float max_steer_degrees = 32.0f;  // at walking pace; less at speed (steer_lock_degrees)
  float max_lateral_accel = 3.2f;   // m/s^2 a full lock may ask for at speed
  float wheelbase = 6.0f;
  int gears = 4;
  float wheel_radius = 0.5f;
  float track = 2.05f;       // distance between left and right wheels (no visuals)
  float hub_height = 0.5f;   // wheel centre above the bus's origin (no visuals)
  float drive_accel = 1.6f;  // m/s^2 of drive in first gear (a loaded bus)
  float brake_decel = 3.6f;  // m/s^2 at full brake
  float reverse_max_kmh = 15.0f;
  float offroad_max_kmh = 35.0f;
  float steer_rate_degrees = 45.0f;  // how fast the front wheels turn, degrees per second, at least
  float steer_lock_rate = 3.0f;      // and at least this many speed's locks per second
  // Keys steer like a heavy wheel: a tap turns it by `key_tap` of the speed's lock at once, a
  // held key builds on to full lock in about a second, and it rolls back to straight when let go.
  float key_tap = 0.3f, key_tap_rate = 6.0f;            // share of the lock, and how fast it comes
  float key_steer_rate = 0.7f, key_return_rate = 1.5f;  // input per second
  // --- lane assist (see above)
  bool lane_assist = false;
  bool assist_valid = false;
  float assist_degrees = 0.0f;

  // --- read-outs
  float forward_speed_kmh() const;                    // signed: > 0 forward, < 0 backward
  float steer_angle() const { return steer_angle_; }  // degrees, > 0 right
  float key_steer() const { return key_steer_; }      // -1..1 from the steering keys
  bool assisting() const { return assisting_; }       // the lane assist holds the wheel now
  // The wheel angle at full input at this speed: the full lock at walking pace, and at speed no
  // more than asks max_lateral_accel of the tyres, so a twitch of the wheel cannot fling the bus.
  float steer_lock_degrees(float kmh) const;
  bool offroad() const { return offroad_; }
  bool has_vehicle() const { return physics_handle != nullptr; }
  // Upshift speeds of the automatic gearbox, km/h: gear i+1 above shift_up_kmh(i).
  float shift_up_kmh(int gear) const;

  // Wheels drawn by the renderer: the controller turns/spins these child objects if set.
  eng::GameObject* wheel_visuals[4] = {nullptr, nullptr, nullptr, nullptr};  // FL FR RL RR

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;
  void* physics_handle = nullptr;  // the btRaycastVehicle, owned by the physics layer

 private:
  void read_keyboard(float dt);
  void update_gear(float forward_kmh);
  void steer_wheels(float dt, float kmh);
  void give_back_scrub(btRigidBody& chassis, bool coasting, float expected, float dt);
  void update_wheel_visuals();
  int gear_ = 0;
  float speed_kmh_ = 0.0f;
  eng::RigidBody* body_ = nullptr;
  float steer_angle_ = 0.0f;
  float key_throttle_ = 0.0f, key_brake_ = 0.0f, key_steer_ = 0.0f;
  bool offroad_ = false;
  bool assisting_ = false;
  float scrub_ = 0.0f, last_speed_ = 0.0f;  // m/s^2 a bend takes beyond coasting; m/s
  bool visuals_captured_ = false;
  eng::Vec3 visual_base_[4] = {};
  eng::Quat visual_rot_[4] = {};
  float spin_[4] = {0, 0, 0, 0};
  float wheel_drop_[4] = {0, 0, 0, 0};
  float rest_eq_[4] = {0.3f, 0.3f, 0.3f, 0.3f};  // suspension length at rest under load
  std::uint64_t presented_frame_ = ~std::uint64_t{0};
  friend class VehicleAccess;
};

// An on-screen pedal (accelerator or brake). Its input rises while pressed and falls back to 0
// at release_rate once released.
class Pedal : public eng::PointerHandler {
 public:
  enum class Kind { Accelerator, Brake };
  Kind kind = Kind::Accelerator;
  bool pressed = false;       // the finger is on it (set false to release it from code)
  float rise_rate = 2.5f;     // input per second while pressed
  float release_rate = 4.0f;  // input per second while released
  float input() const { return input_; }
  VehicleController* vehicle = nullptr;  // where the input goes
  void Update() override;
  void on_pointer_down(eng::Vec2 p) override;
  void on_pointer_up(eng::Vec2 p, bool inside) override;

 private:
  float input_ = 0.0f;
  float written_ = 0.0f;
};

// The on-screen gear selector: position 0 forward, 1 neutral, 2 reverse, laid out top to bottom
// in thirds of its rect. A tap or a drag picks the slot under the finger; the keyboard toggles
// (R: reverse or forward, E: neutral or forward).
//
// What it shows: `plate` (a lit image under the letters, drawn before them) is laid over the
// letter of the slot it stands in, taken from that letter's own layout, however the position was
// set (finger, key or code); `letters` take `lit_color` on the plate and `unlit_color` elsewhere.
class GearSelector : public eng::PointerHandler {
 public:
  int position = 0;
  VehicleController* vehicle = nullptr;
  eng::RectTransform* plate = nullptr;
  eng::Text* letters[3] = {};
  eng::Vec2 plate_inset{20.0f, 2.0f};  // reference pixels the plate keeps inside a letter's box
  eng::Vec4 lit_color{0.08f, 0.08f, 0.1f, 1.0f};
  eng::Vec4 unlit_color{0.85f, 0.87f, 0.9f, 1.0f};
  void Update() override;
  void on_pointer_down(eng::Vec2 p) override;
  void on_pointer_up(eng::Vec2 p, bool inside) override;
  int slot_at(eng::Vec2 p) const;  // the slot under a screen point (its height clamped), or -1

 private:
  void show_position();
  eng::Vec2 down_{0.0f};
  int written_ = -1;
  int shown_ = -1;
  bool key_r_ = false, key_e_ = false;
};

// The on-screen driving controls (steering). Scheme 0: left and right touch buttons; 1: tilt;
// 2: steering wheel dragged by the finger; 3: joystick. A number above 3 is ignored. The keyboard
// steers in every scheme on desktop.
//
// Tilt reads Input::accelerometer (x along the screen's long edge, positive when the right edge
// is down; still for the first 3 degrees, full lock at about 30 degrees of tilt); a finger on a
// steering button or a held steering key beats it. Without an accelerometer it follows the mouse:
// its distance from the middle of the screen, outside a small dead zone.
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
  float wheel_angle = 0.0f;                    // scheme 2, degrees of the drawn wheel
  eng::Vec2 joystick{0.0f};                    // scheme 3, -1..1
  float wheel_full_lock = 150.0f;              // scheme 2: degrees of drag for full lock
  // Scheme 0, as the keys: a tap's share of the lock at once (at button_tap_rate), then steering
  // per second towards the held side (full lock in about a second), and back.
  float button_tap = 0.3f, button_tap_rate = 6.0f;
  float button_rate = 0.7f, button_return_rate = 1.5f;

 private:
  void show_scheme();
  int scheme_ = 2;
  float steering_ = 0.0f;
  float written_ = 0.0f;
};

// Scheme 0 widget: holds `controls` left (direction -1) or right (+1) while touched.
class SteerButton : public eng::PointerHandler {
 public:
  DrivingControls* controls = nullptr;
  int direction = -1;
  void on_pointer_down(eng::Vec2 p) override;
  void on_pointer_up(eng::Vec2 p, bool inside) override;
  void OnDisable() override;
};

// Scheme 2 widget: a wheel turned by dragging the finger round its centre; it springs back when
// let go. Its object's rotation about Z shows the angle, and so does `knob` (optional), a marker
// kept on the rim at `rim_radius` (UI images are drawn unrotated).
class SteeringWheel : public eng::PointerHandler {
 public:
  DrivingControls* controls = nullptr;
  eng::RectTransform* knob = nullptr;
  float rim_radius = 100.0f;   // reference pixels
  float max_angle = 150.0f;    // degrees each way (full lock): short of half a turn, so the
                               // knob never reads as turned the other way
  float return_rate = 540.0f;  // degrees per second back to the middle when released
  void Update() override;
  void OnDisable() override;
  void on_pointer_down(eng::Vec2 p) override;
  void on_pointer_drag(eng::Vec2 p) override;
  void on_pointer_up(eng::Vec2 p, bool inside) override;

 private:
  float finger_angle(eng::Vec2 p) const;
  float last_ = 0.0f;
  bool dragging_ = false;
};

// Scheme 3 widget: a joystick; the knob (optional child) follows the finger within `radius`.
class Joystick : public eng::PointerHandler {
 public:
  DrivingControls* controls = nullptr;
  eng::GameObject* knob = nullptr;
  float radius = 80.0f;  // reference pixels
  void on_pointer_down(eng::Vec2 p) override;
  void on_pointer_drag(eng::Vec2 p) override;
  void on_pointer_up(eng::Vec2 p, bool inside) override;
  void OnDisable() override;

 private:
  void set(eng::Vec2 v);
};

// Follows the bus from behind and above (outside view), high and near enough that the road
// from about 8 m past the bumper shows over the roof. Its bearing follows the heading the bus
// turns to (`lead_seconds` ahead) on a critically damped spring, so it swings into a bend with
// the bus, without overshoot, and the bus's heading reads as its angle on screen; its distance
// follows the bus at once. Before a solid (a wall, a tree, a shelter) between the bus and its
// place it pulls in, by a sphere cast in the physics world, and eases back out once clear.
class ChaseCamera : public eng::Component {
 public:
  eng::GameObject* target = nullptr;
  float distance = 12.0f;
  float height = 11.0f;
  float stiffness = 3.0f;      // the spring's natural frequency, 1/s
  float lead_seconds = 0.25f;  // of the target's turn the bearing runs ahead by
  float look_ahead = 16.0f;    // looks at a point this far ahead of the bus
  float look_height = 0.0f;
  float clearance = 0.5f;           // radius of the sphere cast: how near a wall it may come
  hap::Haptics* haptics = nullptr;  // shakes with its fallback shake (found in the scene if unset)
  // A place to keep in sight as the target nears it (the corners of a parking bay, fixed in the
  // world). With a goal the camera stays behind the target on the same bearing but aims and
  // stands off so that the target and the goal lie in the part of the screen the on-screen
  // controls leave free: the goal and the target's nose inside `clear_margins`, its tail in the
  // band `tail_band` either side of the centre (reference pixels, scaled as the UI). The goal
  // counts from `goal_reach` metres and wholly from `goal_full` on; the view tips down from
  // `far_pitch` to `goal_pitch` meanwhile.
  std::vector<eng::Vec3> goal;
  // The goal's lines (x, z; zero: none). With them the bearing turns, as the goal nears, from the
  // target's to along those lines from the end the target is at, and stays there: a bus making
  // small corrections near a bay no longer swings the whole yard round on the screen.
  eng::Vec2 goal_axis{0.0f};
  float goal_reach = 36.0f, goal_full = 24.0f;
  float goal_pitch = 48.0f;    // degrees below the horizon with the goal near
  float far_pitch = 24.0f;     // and while it is still far
  eng::Vec2 tail{6.0f, 1.2f};  // metres from the target's origin to its tail (and nose), half width
  eng::Vec4 clear_margins{348, 182, 348, 272};  // from the left, top, right and bottom edges
  eng::Vec2 tail_band{110, 30};  // half its width about the centre; from the bottom edge
  void LateUpdate() override;
  float bearing_degrees() const { return glm::degrees(yaw_); }  // 0 looks along -Z
  float pulled_in() const { return pull_; }  // 0..1: share of the distance it stands in now

 private:
  float clear_fraction(const eng::Vec3& from, const eng::Vec3& to);
  float turn_rate() const;
  // Weight 0..1 of the goal framing for the target at `at`; the framed place and aim point.
  float goal_weight(const eng::Vec3& at) const;
  // `bearing`: of the framed view (view_yaw), which the spring's own bearing only feeds.
  bool frame_goal(const eng::Vec3& at, const eng::Vec3& fwd, float w, float bearing, eng::Vec3& pos,
                  eng::Vec3& look);
  float view_yaw(const eng::Vec3& at, float w);
  float yaw_ = 0.0f, yaw_vel_ = 0.0f;
  float goal_side_ = 0.0f;  // +1 looking along goal_axis, -1 against it, 0 not chosen yet
  float pull_ = 0.0f;
  eng::Vec3 last_target_{0.0f};
  bool placed_ = false;
  bool searched_ = false;
};

// Orbits a target at settable angles; a drag turns it. Used by the showroom.
// Put it on an object that takes touches (a full-screen image behind the showroom's buttons) and
// point `rig` at the camera's object; without `rig` it moves its own object.
class OrbitCamera : public eng::PointerHandler {
 public:
  eng::GameObject* target = nullptr;
  eng::GameObject* rig = nullptr;
  float distance = 14.0f;
  float horizontal = 160.0f;  // degrees about the target's vertical axis
  float vertical = 0.01f;     // degrees above the horizon
  float auto_spin = 0.0f;     // degrees per second of game time when not dragged
  float focus_height = 1.6f;  // looks at this point above the target's origin
  float drag_speed = 0.3f;    // degrees per screen pixel
  float min_vertical = 0.0f, max_vertical = 60.0f;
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

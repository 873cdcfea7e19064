// The bus: drive, brakes, steering and the automatic gearbox on Bullet's raycast vehicle.
#include "platform/vehicle.h"

#include <algorithm>
#include <cmath>

#include "physics/bullet_world.h"

namespace veh {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kAirDensity = 1.2f;
constexpr float kDragArea = 4.5f;      // Cd x frontal area of a city bus, m^2
constexpr float kRollRoad = 0.12f;     // rolling resistance, m/s^2
constexpr float kRollOffroad = 1.4f;   // soft ground
constexpr float kCoastDecel = 0.25f;   // engine braking with the pedal up
constexpr float kHoldDecel = 3.0f;     // holds a stopped bus still
constexpr float kHoldBelowKmh = 0.1f;  // and takes over only this near a standstill
constexpr float kLaunchBoost = 0.5f;   // more drive from a standstill, fading out by 6 km/h
constexpr float kKeyRise = 4.0f, kKeyFall = 4.0f;
constexpr float kScrubMax = 1.0f;  // m/s^2 a bend's scrub may be given back at most
constexpr float kRestLength = 0.35f;
constexpr float kStiffness = 30.0f;

float approach(float v, float target, float rate, float dt) {
  if (v < target) return std::min(target, v + rate * dt);
  return std::max(target, v - rate * dt);
}

bool offroad_object(const eng::GameObject* o) {
  return o && (o->tag == "offroad" || o->name().rfind("offroad", 0) == 0);
}

}  // namespace

float VehicleController::speed_kmh() const {
  return body_ ? glm::length(body_->velocity) * 3.6f : speed_kmh_;
}

float VehicleController::forward_speed_kmh() const {
  if (!body_) return 0.0f;
  return glm::dot(body_->velocity, object().transform().forward()) * 3.6f;
}

float VehicleController::steer_lock_degrees(float kmh) const {
  const float v = kmh / 3.6f;
  if (v < 0.5f) return max_steer_degrees;
  const float at_speed = glm::degrees(std::atan(wheelbase * max_lateral_accel / (v * v)));
  return std::min(max_steer_degrees, at_speed);
}

int VehicleController::current_gear() const {
  return gear_;
}

float VehicleController::shift_up_kmh(int gear) const {
  return max_speed_kmh * static_cast<float>(gear + 1) / (static_cast<float>(gears) + 0.45f);
}

void VehicleController::Awake() {
  body_ = object().get<eng::RigidBody>();
}

void VehicleController::OnEnable() {
  if (!body_) body_ = object().get<eng::RigidBody>();
}

void VehicleController::OnDisable() {
  if (auto* w = dynamic_cast<phys::BulletWorld*>(engine().physics())) w->detach_vehicle(*this);
  physics_handle = nullptr;
}

void VehicleController::OnDestroy() {
  physics_handle = nullptr;
}

void VehicleController::read_keyboard(float dt) {
  const eng::Input& in = engine().input();
  const bool up = in.key(eng::Key::Up) || in.key(eng::Key::W);
  const bool down = in.key(eng::Key::Down) || in.key(eng::Key::S);
  key_throttle_ = approach(key_throttle_, up ? 1.0f : 0.0f, up ? kKeyRise : kKeyFall, dt);
  key_brake_ = approach(key_brake_, down ? 1.0f : 0.0f, down ? kKeyRise : kKeyFall, dt);
  const bool left = in.key(eng::Key::Left) || in.key(eng::Key::A);
  const bool right = in.key(eng::Key::Right) || in.key(eng::Key::D);
  const float target = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
  // Towards the held side: the first share of the lock at once, so that a tap turns the bus by
  // a small and always similar amount, then on at the heavy wheel's rate. Back to the middle (or
  // across it) at the return rate, which never snaps.
  const bool back = target == 0.0f || target * key_steer_ < 0.0f;
  float rate = back ? key_return_rate : key_steer_rate;
  if (!back && std::abs(key_steer_) < key_tap) rate = key_tap_rate;
  key_steer_ = approach(key_steer_, target, rate, dt);
}

// The front wheels follow the input as a share of the speed's lock, at a rate that keeps up with
// a tap at any speed. With no steering held the lane assist, when on, holds the lane's curve.
void VehicleController::steer_wheels(float dt, float kmh) {
  const float in_steer = key_steer_ != 0.0f ? key_steer_ : std::clamp(steer, -1.0f, 1.0f);
  const float lock = steer_lock_degrees(kmh);
  float want = in_steer * lock;
  assisting_ = lane_assist && assist_valid && in_steer == 0.0f;
  if (assisting_) want = std::clamp(assist_degrees, -lock, lock);
  const float rate = std::max(steer_rate_degrees, steer_lock_rate * lock);
  steer_angle_ = approach(steer_angle_, want, rate, dt);
}

// Bullet's tyres hold the bus on its line by cancelling the sideways slip at each wheel alone,
// which on a long wheelbase in a bend also eats its speed: rolling through a bend with the pedals
// up it lost twice what a coasting bus does. While coasting with the wheels turned, the speed the
// bus loses beyond rolling, engine braking and air is measured step by step and given back, so a
// bend costs what coasting does. A sudden loss is a knock on something, never given back.
void VehicleController::give_back_scrub(btRigidBody& chassis, bool coasting, float expected,
                                        float dt) {
  const float sp = static_cast<float>(chassis.getLinearVelocity().length());
  const bool bend = std::abs(steer_angle_) > 0.5f;
  if (coasting && bend && sp > 1.0f && last_speed_ > 1.0f && dt > 0.0f) {
    const float lost = (last_speed_ - sp) / dt + scrub_ - expected;
    scrub_ = lost > kScrubMax * 3.0f ? 0.0f
                                     : std::clamp(scrub_ + (lost - scrub_) * 0.3f, 0.0f, kScrubMax);
  } else {
    scrub_ = 0.0f;
  }
  last_speed_ = sp;
  if (scrub_ <= 0.0f) return;
  const btVector3 v = chassis.getLinearVelocity();
  chassis.applyCentralForce(v / v.length() * (scrub_ * mass));
}

void VehicleController::update_gear(float fwd_kmh) {
  if (gears <= 1 || (reverse && fwd_kmh < 1.0f) || fwd_kmh < -1.0f) {
    gear_ = 0;
    return;
  }
  while (gear_ < gears - 1 && fwd_kmh > shift_up_kmh(gear_)) ++gear_;
  while (gear_ > 0 && fwd_kmh < shift_up_kmh(gear_ - 1) - 5.0f) --gear_;
}

// Wheel positions in the body's frame: the visuals' hubs if the scene gave them, else the tuning.
static std::vector<phys::WheelSetup> wheel_setups(const VehicleController& vc,
                                                  const eng::RigidBody& body, float* rest_eq) {
  const phys::Pose root = phys::world_pose(vc.object());
  const eng::Quat inv = glm::inverse(root.rotation);
  eng::Vec3 hubs[4];
  for (int i = 0; i < 4; ++i) {
    if (vc.wheel_visuals[i]) {
      hubs[i] = inv * (phys::world_pose(*vc.wheel_visuals[i]).position - root.position);
    } else {
      const float x = (i % 2 == 0 ? -0.5f : 0.5f) * vc.track;
      const float z = i < 2 ? -0.55f * vc.wheelbase : 0.45f * vc.wheelbase;
      hubs[i] = eng::Vec3(x, vc.hub_height, z);
    }
  }
  // Static sag per axle from where the centre of mass sits between the axles, so that the hubs
  // rest where the scene drew them.
  const float zf = (hubs[0].z + hubs[1].z) * 0.5f, zr = (hubs[2].z + hubs[3].z) * 0.5f;
  const float span = std::abs(zr - zf) > 0.1f ? zr - zf : 1.0f;
  const float front_share = std::clamp((zr - body.center_of_mass.z) / span, 0.1f, 0.9f);
  std::vector<phys::WheelSetup> out;
  for (int i = 0; i < 4; ++i) {
    const float share = i < 2 ? front_share : 1.0f - front_share;
    const float sag = kGravity * share / (2.0f * kStiffness);
    rest_eq[i] = kRestLength - sag;
    phys::WheelSetup w;
    w.front = i < 2;
    w.radius = vc.wheel_radius;
    w.rest_length = kRestLength;
    w.connection = phys::to_bt(hubs[i] - body.center_of_mass + eng::Vec3(0, kRestLength - sag, 0));
    out.push_back(w);
  }
  return out;
}

namespace {

struct Pedals {
  float thr, brk;
};

// Pedals and keys, each 0..1; a pedal against the motion brakes until the bus stands, then
// drives the new way.
Pedals pedals(float thr, float brk, int dir, float fwd_kmh) {
  thr = std::clamp(thr, 0.0f, 1.0f);
  brk = std::clamp(brk, 0.0f, 1.0f);
  if (dir != 0 && thr > 0.0f && fwd_kmh * static_cast<float>(dir) < -1.0f) {
    brk = std::max(brk, thr);
    thr = 0.0f;
  }
  return {thr, brk};
}

// The drive force on the chassis: geared down, limited near the top speed, boosted at launch.
float drive_force(const VehicleController& vc, int dir, float thr, float fwd_kmh, bool offroad,
                  int gear) {
  float force = 0.0f;
  if (vc.engine_running && dir != 0 && thr > 0.0f) {
    const float gear_factor = 1.0f / (1.0f + 0.33f * static_cast<float>(dir > 0 ? gear : 0));
    float top = dir > 0 ? vc.max_speed_kmh * (vc.turbo ? 1.1f : 1.0f) : vc.reverse_max_kmh;
    if (offroad) top = std::min(top, vc.offroad_max_kmh);
    const float along = fwd_kmh * static_cast<float>(dir);
    const float limiter = std::clamp((top - along) / 6.0f, 0.0f, 1.0f);
    // A first gear's pull from a standstill: a short tap of the pedal sets the bus rolling.
    const float launch =
        1.0f + kLaunchBoost * std::clamp(1.0f - std::abs(fwd_kmh) / 6.0f, 0.0f, 1.0f);
    force = static_cast<float>(dir) * thr * vc.drive_accel * gear_factor * launch *
            (vc.turbo ? 1.3f : 1.0f) * vc.mass * limiter;
  }
  return force;
}

// Drive on the rear wheels, brakes on all, steering on the front ones.
void apply_wheels(btRaycastVehicle& v, int n, float force, float brk, float brake_impulse,
                  float steer_angle) {
  for (int i = 0; i < n; ++i) {
    const bool driven = i >= 2;
    const float wheel_force = driven ? force / 2.0f : 0.0f;
    v.applyEngineForce(wheel_force, i);
    v.setBrake(wheel_force != 0.0f && brk == 0.0f ? 0.0f : brake_impulse, i);
    if (i < 2) v.setSteeringValue(-glm::radians(steer_angle), i);
  }
}

// Wheel spin and suspension travel for the visuals.
void wheel_motion(const btRaycastVehicle& v, int n, float fwd_ms, float dt,
                  const float (&rest_eq)[4], float (&spin)[4], float (&drop)[4]) {
  for (int i = 0; i < n && i < 4; ++i) {
    const btWheelInfo& w = v.getWheelInfo(i);
    spin[i] = std::fmod(spin[i] - fwd_ms * dt / std::max(0.1f, w.m_wheelsRadius), 6.2831853f);
    drop[i] =
        w.m_raycastInfo.m_isInContact ? w.m_raycastInfo.m_suspensionLength - rest_eq[i] : 0.0f;
  }
}

}  // namespace

void VehicleController::FixedUpdate() {
  const float dt = static_cast<float>(engine().time().fixed_delta);
  if (!body_) body_ = object().get<eng::RigidBody>();
  read_keyboard(dt);

  auto* world = dynamic_cast<phys::BulletWorld*>(engine().physics());
  phys::VehicleRig* rig = world ? world->rig_of(*this) : nullptr;
  if (!rig && world && body_ && body_->active_and_enabled()) {
    phys::RigTuning tuning;
    tuning.stiffness = kStiffness;
    rig = world->attach_vehicle(*this, *body_, wheel_setups(*this, *body_, rest_eq_), tuning, mass);
  }
  physics_handle = rig ? &rig->vehicle() : nullptr;

  const float fwd_kmh = forward_speed_kmh();
  const float kmh = speed_kmh();
  speed_kmh_ = kmh;
  update_gear(fwd_kmh);
  if (!rig) return;

  btRaycastVehicle& v = rig->vehicle();
  btRigidBody& chassis = rig->chassis();
  const int n = v.getNumWheels();
  const float m = mass;
  const float h = world->substep_seconds();

  int off = 0;
  for (int i = 0; i < n; ++i) off += offroad_object(world->object_of(rig->ground(i))) ? 1 : 0;
  offroad_ = off >= 2;

  // --- pedals and keys
  const int dir = neutral ? 0 : (reverse ? -1 : 1);
  const auto [thr, brk] =
      pedals(std::max(throttle, key_throttle_), std::max(brake, key_brake_), dir, fwd_kmh);

  // --- drive
  const float force = drive_force(*this, dir, thr, fwd_kmh, offroad_, gear_);

  // --- brakes: Bullet takes a per-wheel impulse per substep
  float decel = brk * brake_decel + (offroad_ ? kRollOffroad : kRollRoad);
  if (thr == 0.0f) decel += kCoastDecel;
  if (thr == 0.0f && kmh < kHoldBelowKmh) decel = std::max(decel, kHoldDecel);
  const float brake_impulse = decel * m * h / static_cast<float>(std::max(1, n));

  steer_wheels(dt, kmh);

  apply_wheels(v, n, force, brk, brake_impulse, steer_angle_);

  // Air drag.
  const btVector3 vel = chassis.getLinearVelocity();
  const float sp = vel.length();
  if (sp > 0.5f) chassis.applyCentralForce(-vel / sp * (0.5f * kAirDensity * kDragArea * sp * sp));
  const float air = sp > 0.5f ? 0.5f * kAirDensity * kDragArea * sp * sp / m : 0.0f;
  give_back_scrub(chassis, thr == 0.0f && brk == 0.0f && fwd_kmh > 0.0f, decel + air, dt);

  wheel_motion(v, n, fwd_kmh / 3.6f, dt, rest_eq_, spin_, wheel_drop_);
}

void VehicleController::Update() {
  // Draw the bus between its last two physics steps, so that 60 Hz frames of a 50 Hz simulation
  // do not judder (each vehicle asks; presenting twice in a frame gives the same poses).
  auto* world = dynamic_cast<phys::BulletWorld*>(engine().physics());
  const eng::Time& t = engine().time();
  if (world && t.frame_count() != presented_frame_) {
    presented_frame_ = t.frame_count();
    world->present((t.time() - t.fixed_time()) / t.fixed_delta);
  }
  update_wheel_visuals();
}

void VehicleController::update_wheel_visuals() {
  if (!visuals_captured_) {
    for (int i = 0; i < 4; ++i)
      if (wheel_visuals[i]) {
        visual_base_[i] = wheel_visuals[i]->transform().local_position;
        visual_rot_[i] = wheel_visuals[i]->transform().local_rotation;
      }
    visuals_captured_ = true;
  }
  for (int i = 0; i < 4; ++i) {
    eng::GameObject* w = wheel_visuals[i];
    if (!w) continue;
    const float yaw = i < 2 ? -glm::radians(steer_angle_) : 0.0f;
    w->transform().local_rotation = glm::angleAxis(yaw, eng::Vec3(0, 1, 0)) * visual_rot_[i] *
                                    glm::angleAxis(spin_[i], eng::Vec3(1, 0, 0));
    w->transform().local_position =
        visual_base_[i] - eng::Vec3(0, std::clamp(wheel_drop_[i], -0.3f, 0.3f), 0);
  }
}

}  // namespace veh

// Cameras of the vehicle package: the chase camera behind the bus and the showroom's orbit.
#include <algorithm>
#include <cmath>
#include <vector>

#include "physics/bullet_world.h"
#include "physics/convert.h"
#include "platform/haptics.h"
#include "platform/vehicle.h"

namespace veh {

namespace {

constexpr float kMaxLead = 0.1f;  // radians the view may run ahead of the bus in a tight turn

float wrap_pi(float a) {
  constexpr float kPi = 3.14159265f;
  while (a > kPi) a -= 2.0f * kPi;
  while (a < -kPi) a += 2.0f * kPi;
  return a;
}

// Sweeps that meet static solids only: moving traffic or a toppled cone would make the view jump.
struct StaticSweep : btCollisionWorld::ClosestConvexResultCallback {
  StaticSweep(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {
    m_collisionFilterGroup = phys::kDynamicBody;
    m_collisionFilterMask = phys::kStaticSolid;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o->hasContactResponse() && ClosestConvexResultCallback::needsCollision(proxy);
  }
};

}  // namespace

// Share of the way from `from` to `to` that a sphere of `clearance` travels before a solid.
float ChaseCamera::clear_fraction(const eng::Vec3& from, const eng::Vec3& to) {
  auto* world = dynamic_cast<phys::BulletWorld*>(engine().physics());
  if (!world || glm::length(to - from) < 1e-3f) return 1.0f;
  const btSphereShape sphere(clearance);
  btTransform a, b;
  a.setIdentity();
  b.setIdentity();
  a.setOrigin(phys::to_bt(from));
  b.setOrigin(phys::to_bt(to));
  StaticSweep cb(a.getOrigin(), b.getOrigin());
  world->bullet().convexSweepTest(&sphere, a, b, cb);
  return cb.hasHit() ? static_cast<float>(cb.m_closestHitFraction) : 1.0f;
}

void ChaseCamera::LateUpdate() {
  if (!target) return;
  if (!haptics && !searched_) {
    searched_ = true;
    auto found = engine().find_components<hap::Haptics>();
    if (!found.empty()) haptics = found.front();
  }
  const float dt = static_cast<float>(engine().time().delta_time());
  const phys::Pose t = phys::world_pose(*target);
  const eng::Vec3 fwd = t.rotation * eng::Vec3(0, 0, -1);
  // Keep the last bearing while the bus points straight up or down (it never should).
  const float heading =
      std::abs(fwd.x) + std::abs(fwd.z) > 0.1f ? std::atan2(-fwd.x, -fwd.z) : yaw_;

  // Snap on the first frame and after a jump (re-spawn, reset zones).
  if (!placed_ || glm::length(t.position - last_target_) > 20.0f) {
    yaw_ = heading;
    yaw_vel_ = 0.0f;
    pull_ = 0.0f;
    placed_ = true;
  } else if (dt > 0.0f) {
    // Critically damped: x(t) = (c0 + c1 t) e^(-w t), exact for any frame time. It chases the
    // heading the bus will have a moment on: a spring alone trails a turning bus by 2/w seconds
    // of its turn, which made the bus look as if it headed the wrong way after a correction.
    const float w = stiffness;
    const float turn = turn_rate();
    const float lead = std::clamp(turn * lead_seconds, -kMaxLead, kMaxLead);
    const float ahead = wrap_pi(heading + turn * 2.0f / std::max(0.1f, w) + lead);
    const float c0 = wrap_pi(yaw_ - ahead), c1 = yaw_vel_ + w * c0;
    const float decay = std::exp(-w * dt);
    const float err = (c0 + c1 * dt) * decay;
    yaw_vel_ = (c1 - w * (c0 + c1 * dt)) * decay;
    yaw_ = wrap_pi(ahead + err);
  }
  last_target_ = t.position;

  const eng::Vec3 dir(-std::sin(yaw_), 0.0f, -std::cos(yaw_));
  // From above the roof out to the camera's place; a solid on the way pulls it in at once, and
  // it eases back out when clear.
  const eng::Vec3 pivot = t.position + eng::Vec3(0, 3.8f, 0);
  const eng::Vec3 desired = t.position - dir * distance + eng::Vec3(0, height, 0);
  const float clear = clear_fraction(pivot, desired);
  const float reach = std::min(clear, 1.0f - pull_ + dt * 0.6f);
  pull_ = std::clamp(1.0f - reach, 0.0f, 1.0f);
  const eng::Vec3 pos = pivot + (desired - pivot) * (1.0f - pull_);

  eng::Vec3 shake(0.0f);
  if (haptics && haptics->shake_left() > 0.0f) {
    const float s = haptics->shake_strength() * 0.25f;
    const float k = static_cast<float>(engine().time().unscaled_time());
    shake = eng::Vec3(std::sin(k * 53.0f), std::sin(k * 71.0f + 1.3f), 0.0f) * s;
  }
  eng::Vec3 at = pos, look = t.position + dir * look_ahead + eng::Vec3(0, look_height, 0);
  // With a goal (a yard) the view is framed all the way: on the target alone while the goal is
  // far, taking the goal in as it nears, so it never jumps from one view to the other.
  if (!goal.empty()) {
    const float w = goal_weight(t.position);
    frame_goal(t.position, fwd, w, view_yaw(t.position, w), at, look);
  }
  transform().set_position(at + shake);
  transform().look_at(look);
}

// The target's rate of turn about the vertical, rad/s (> 0 turning left), from its body; a turn
// by code (a re-spawn) has none. Bounded, so a spin after a crash does not throw the view round.
float ChaseCamera::turn_rate() const {
  const auto* body = target ? target->get<eng::RigidBody>() : nullptr;
  if (!body || body->is_kinematic()) return 0.0f;
  return std::clamp(body->angular_velocity.y, -0.8f, 0.8f);
}

// The bearing to frame the goal on: the followed one while the goal is far, turning to the goal's
// lines as it nears. It looks from the end of the goal the target is beyond, chosen again only
// once the target is out past an end, so reversing in and out never flips the view.
float ChaseCamera::view_yaw(const eng::Vec3& at, float w) {
  const float len = glm::length(goal_axis);
  if (len < 1e-4f || w <= 0.0f) {
    if (w <= 0.0f) goal_side_ = 0.0f;
    return yaw_;
  }
  const eng::Vec2 axis = goal_axis / len;
  eng::Vec2 c(0.0f);
  for (const eng::Vec3& p : goal) c += eng::Vec2(p.x, p.z);
  c /= static_cast<float>(goal.size());
  float half = 0.0f;
  for (const eng::Vec3& p : goal)
    half = std::max(half, std::abs(glm::dot(eng::Vec2(p.x, p.z) - c, axis)));
  const float along = glm::dot(eng::Vec2(at.x, at.z) - c, axis);
  const float axis_yaw = std::atan2(-axis.x, -axis.y);
  if (std::abs(along) > half)
    goal_side_ = along > 0.0f ? -1.0f : 1.0f;
  else if (goal_side_ == 0.0f)
    goal_side_ = std::cos(wrap_pi(yaw_ - axis_yaw)) >= 0.0f ? 1.0f : -1.0f;
  const float goal_yaw = goal_side_ > 0.0f ? axis_yaw : wrap_pi(axis_yaw + 3.14159265f);
  const float k = w * w * (3.0f - 2.0f * w);  // eased, so the turn starts and ends gently
  return wrap_pi(yaw_ + wrap_pi(goal_yaw - yaw_) * k);
}

float ChaseCamera::goal_weight(const eng::Vec3& at) const {
  if (goal.empty() || goal_reach <= goal_full) return 0.0f;
  eng::Vec3 c(0.0f);
  for (const eng::Vec3& p : goal) c += p;
  c /= static_cast<float>(goal.size());
  const float d = glm::length(eng::Vec2(c.x - at.x, c.z - at.z));
  return std::clamp((goal_reach - d) / (goal_reach - goal_full), 0.0f, 1.0f);
}

// Looks down at goal_pitch along the camera's bearing and stands off as little as it can while
// every goal point and both tail corners project inside their clear boxes. For a given stand-off
// each point bounds the camera's sideways and upward offset to an interval; the intervals widen
// as it stands further off, so the nearest stand-off that fits is found by bisection.
bool ChaseCamera::frame_goal(const eng::Vec3& at, const eng::Vec3& fwd, float w, float bearing,
                             eng::Vec3& pos, eng::Vec3& look) {
  const auto* cam = object().get<eng::Camera>();
  const eng::Vec2 screen = engine().screen_size();
  const float scale = engine().ui_scale();
  if (!cam || screen.x <= 0 || screen.y <= 0 || scale <= 0) return false;
  const float ty = std::tan(glm::radians(cam->fov) * 0.5f), tx = ty * screen.x / screen.y;
  struct Pt {
    eng::Vec3 p;
    float x0, x1, y0, y1;  // its box, normalised device coordinates
  };
  const float top = 1.0f - 2.0f * clear_margins.y * scale / screen.y;
  const float gx0 = -1.0f + 2.0f * clear_margins.x * scale / screen.x;
  const float gx1 = 1.0f - 2.0f * clear_margins.z * scale / screen.x;
  const float gy0 = -1.0f + 2.0f * clear_margins.w * scale / screen.y;
  const float bx = 2.0f * tail_band.x * scale / screen.x;
  const float by0 = -1.0f + 2.0f * tail_band.y * scale / screen.y;
  if (gx0 >= gx1 || gy0 >= top) return false;
  std::vector<Pt> pts;
  // A far goal is drawn in towards the target: its full size only once it is near.
  const eng::Vec3 ground(at.x, goal.empty() ? at.y : goal.front().y, at.z);
  const float reach = w * (2.0f - w);  // eased out: the goal comes to its full size early
  for (const eng::Vec3& g : goal)
    pts.push_back({ground + (g - ground) * reach, gx0, gx1, gy0, top});
  const eng::Vec3 flat = glm::normalize(eng::Vec3(fwd.x, 0.0f, fwd.z) + eng::Vec3(1e-6f, 0, 0));
  const eng::Vec3 side(-flat.z, 0.0f, flat.x);
  // The tail low in the middle, where the controls leave a column free; the nose with the goal,
  // so the whole target stays in sight.
  for (float sgn : {-1.0f, 1.0f}) {
    const eng::Vec3 across = side * (tail.y * sgn) + eng::Vec3(0, 0.4f, 0);
    pts.push_back({at - flat * tail.x + across, -bx, bx, by0, top});
    pts.push_back({at + flat * tail.x + across, gx0, gx1, gy0, top});
  }
  // While the goal is far, the way ahead too, as the plain chase view shows it.
  pts.push_back({at + flat * (tail.x + look_ahead * (1.0f - w)), gx0, gx1, gy0, top});

  const float pitch = glm::radians(glm::mix(far_pitch, goal_pitch, w));
  const eng::Vec3 dir(-std::sin(bearing), 0.0f, -std::cos(bearing));
  const eng::Vec3 f = dir * std::cos(pitch) + eng::Vec3(0, -std::sin(pitch), 0);
  const eng::Vec3 r = glm::normalize(glm::cross(f, eng::Vec3(0, 1, 0)));
  const eng::Vec3 u = glm::cross(r, f);
  eng::Vec3 c(0.0f);
  for (const Pt& p : pts) c += p.p;
  c /= static_cast<float>(pts.size());

  // The offsets (a along r, b along u) that fit at stand-off d; false when none does.
  auto fit = [&](float d, float& a, float& b) {
    float alo = -1e9f, ahi = 1e9f, blo = -1e9f, bhi = 1e9f;
    for (const Pt& p : pts) {
      const eng::Vec3 q = p.p - c;
      const float z = glm::dot(q, f) + d;
      if (z < 2.0f) return false;
      const float x = glm::dot(q, r), y = glm::dot(q, u);
      alo = std::max(alo, x - p.x1 * tx * z);
      ahi = std::min(ahi, x - p.x0 * tx * z);
      blo = std::max(blo, y - p.y1 * ty * z);
      bhi = std::min(bhi, y - p.y0 * ty * z);
    }
    a = (alo + ahi) * 0.5f;
    b = (blo + bhi) * 0.5f;
    return alo <= ahi && blo <= bhi;
  };
  // Never nearer the target than the plain chase view stands.
  float lo = std::max(distance * 0.5f, distance - glm::dot(at - c, f)), hi = 150.0f, a = 0, b = 0;
  if (!fit(lo, a, b)) {
    if (!fit(hi, a, b)) return false;
    for (int i = 0; i < 24; ++i) {
      const float mid = (lo + hi) * 0.5f;
      float ma, mb;
      if (fit(mid, ma, mb))
        hi = mid;
      else
        lo = mid;
    }
    fit(hi, a, b);
    lo = hi;
  }
  look = c + r * a + u * b;
  pos = look - f * lo;
  // A wall or building between the framed place and the yard pulls the camera in.
  const eng::Vec3 from = c + eng::Vec3(0, 6.0f, 0);
  pos = from + (pos - from) * clear_fraction(from, pos);
  return true;
}

void OrbitCamera::LateUpdate() {
  if (!target) return;
  if (!held() && auto_spin != 0.0f)
    horizontal += auto_spin * static_cast<float>(engine().time().delta_time());
  horizontal = std::fmod(horizontal, 360.0f);
  vertical = std::clamp(vertical, min_vertical, max_vertical);
  const float h = glm::radians(horizontal), v = glm::radians(vertical);
  const eng::Vec3 center = phys::world_pose(*target).position + eng::Vec3(0, focus_height, 0);
  // Horizontal 0 looks from behind the target (+Z side, target facing -Z); 180 from its front.
  const eng::Vec3 offset(std::sin(h) * std::cos(v), std::sin(v), std::cos(h) * std::cos(v));
  eng::Transform& tr = (rig ? *rig : object()).transform();
  tr.set_position(center + offset * distance);
  tr.look_at(center);
}

void OrbitCamera::on_pointer_down(eng::Vec2 p) {
  last_ = p;
}

void OrbitCamera::on_pointer_drag(eng::Vec2 p) {
  const eng::Vec2 d = p - last_;
  last_ = p;
  const float scale = engine().ui_scale() > 0 ? 1.0f / engine().ui_scale() : 1.0f;
  horizontal -= d.x * drag_speed * scale;
  vertical = std::clamp(vertical + d.y * drag_speed * scale * 0.6f, min_vertical, max_vertical);
}

}  // namespace veh

#include "autopilot/lane_keeper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "driving/level_targets.h"
#include "menu/mainmanu.h"
#include "platform/vehicle.h"
#include "state/modes.h"

namespace ap {

namespace {

constexpr float kOffLane = 4.0f;      // metres aside: the bus has left the lane
constexpr float kFacingAway = 35.0f;  // degrees off the lane's heading: turning off it
constexpr float kMinSpeed = 1.0f;     // m/s: below it the player is manoeuvring
constexpr std::size_t kWindow = 40;   // points searched either side of the last match

struct Match {
  std::size_t seg = 0;
  float s = 0.0f, dist = std::numeric_limits<float>::max();
};

Match nearest(const std::vector<PathPoint>& pts, std::size_t lo, std::size_t hi, eng::Vec2 p) {
  Match m;
  for (std::size_t i = lo; i < hi && i + 1 < pts.size(); ++i) {
    const eng::Vec2 a = pts[i].p, ab = pts[i + 1].p - a;
    const float len2 = glm::dot(ab, ab);
    const float u = len2 > 1e-8f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const float d = glm::length(p - (a + ab * u));
    if (d < m.dist) m = {i, pts[i].s + (pts[i + 1].s - pts[i].s) * u, d};
  }
  return m;
}

// Angle (radians) the lane turns to the right between two stations, over the way between.
float turn_between(const Tracker& t, float s0, float s1) {
  const eng::Vec2 a = t.point_at(s0), b = t.point_at((s0 + s1) * 0.5f), c = t.point_at(s1);
  const eng::Vec2 ab = b - a, bc = c - b;
  if (glm::length(ab) < 1e-3f || glm::length(bc) < 1e-3f) return 0.0f;
  return std::atan2(ab.x * bc.y - ab.y * bc.x, glm::dot(ab, bc));
}

}  // namespace

LaneHold lane_hold(const Tracker& lane, std::size_t& hint, eng::Vec2 rear, eng::Vec2 fwd,
                   float speed, float pull_deg) {
  const std::vector<PathPoint>& pts = lane.points();
  LaneHold out;
  if (pts.size() < 2 || speed < kMinSpeed) return out;
  hint = std::min(hint, pts.size() - 2);
  Match m = nearest(pts, hint > kWindow ? hint - kWindow : 0, hint + kWindow, rear);
  if (m.dist > kOffLane) m = nearest(pts, 0, pts.size(), rear);  // a reset puts it elsewhere
  if (m.dist > kOffLane || pts[m.seg].reverse) return out;
  hint = m.seg;
  const eng::Vec2 along = lane.point_at(m.s + 1.0f) - lane.point_at(m.s - 1.0f);
  if (glm::length(along) < 1e-3f) return out;
  const eng::Vec2 tangent = glm::normalize(along);
  const float off = glm::degrees(std::acos(std::clamp(glm::dot(tangent, fwd), -1.0f, 1.0f)));
  if (off > kFacingAway) return out;

  // The curve a little ahead of the rear axle, where the front wheels already are.
  const float lead = kWheelbase * 0.5f + speed * 0.3f, span = 6.0f;
  const float kappa = turn_between(lane, m.s + lead - span, m.s + lead + span) / span;
  const float curve = glm::degrees(std::atan(kWheelbase * kappa));
  // Pure pursuit of a point well ahead brings the bus back onto the lane, slowly.
  const float reach = std::clamp(speed * 1.2f, 8.0f, 25.0f);
  const eng::Vec2 right(-fwd.y, fwd.x);
  const eng::Vec2 d = lane.point_at(m.s + reach) - rear;
  const float alpha = std::atan2(glm::dot(d, right), glm::dot(d, fwd));
  const float pursue =
      glm::degrees(std::atan(kWheelbase * 2.0f * std::sin(alpha) / std::max(1.0f, glm::length(d))));
  out.valid = true;
  out.degrees = curve + std::clamp(pursue - curve, -pull_deg, pull_deg);
  return out;
}

bool LaneKeeper::find_lane() {
  if (searched_) return lane_ != nullptr;
  const auto* built = engine().service<LevelBuildResult>();
  if (!built) return false;  // not built yet: look again next step
  searched_ = true;
  if (mainmanu::formode != modes::pickup) return false;  // a yard has no lane to hold
  const RouteInfo& r = built->route;
  lane_ = std::make_unique<Tracker>(rear_axle_path(r.path, r.path_reverse, r.path_leg, r.path_s));
  if (lane_->empty()) lane_.reset();
  return lane_ != nullptr;
}

void LaneKeeper::FixedUpdate() {
  if (!vehicle) return;
  vehicle->lane_assist = engine().store().get_int(kLaneAssistOffKey) == 0;
  vehicle->assist_valid = false;
  if (!vehicle->lane_assist || !find_lane() || vehicle->reverse) return;
  const eng::Transform& t = vehicle->object().transform();
  const eng::Vec3 f3 = t.forward();
  const eng::Vec2 fwd(f3.x, f3.z);
  if (glm::length(fwd) < 0.5f) return;
  const eng::Vec3 p = t.position();
  const eng::Vec2 dir = glm::normalize(fwd);
  const eng::Vec2 rear = eng::Vec2(p.x, p.z) - dir * kRearAxle;
  const LaneHold hold = lane_hold(*lane_, hint_, rear, dir, vehicle->forward_speed_kmh() / 3.6f);
  vehicle->assist_valid = hold.valid;
  vehicle->assist_degrees = hold.degrees;
}

void LaneKeeper::OnDisable() {
  if (vehicle) vehicle->assist_valid = false;
}

bool LaneAssistToggle::on() const {
  return engine().store().get_int(kLaneAssistOffKey) == 0;
}

void LaneAssistToggle::toggle() {
  engine().store().set_int(kLaneAssistOffKey, on() ? 1 : 0);
  show();
}

void LaneAssistToggle::show() {
  if (label) label->text = on() ? "LANE ASSIST: ON" : "LANE ASSIST: OFF";
}

}  // namespace ap

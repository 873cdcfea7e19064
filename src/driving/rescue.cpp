#include "driving/rescue.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "driving/drive_notices.h"
#include "driving/gameplay.h"
#include "driving/guidance.h"
#include "platform/vehicle.h"

namespace driving {

namespace {

// The re-spawn point stands this far behind the furthest point passed, so that a bus that ran
// into something on its lane is put back with a little room before it.
constexpr float kRespawnBack = 3.0f;
// On its lane: the centre this near the lane's centre line and the heading this near the road's.
constexpr float kOnLaneMetres = 1.5f;
constexpr float kOnLaneDegrees = 35.0f;
// A touch this far from where the bus stands now no longer names what blocks it.
constexpr float kTouchReach = 4.0f;

eng::Vec3 along_at(const RouteInfo& r, float s) {
  eng::Vec3 d = point_at(r, s + 1.0f) - point_at(r, s - 1.0f);
  d.y = 0.0f;
  const float len = glm::length(d);
  return len > 1e-4f ? d / len : eng::Vec3(0, 0, -1);
}

bool reverse_leg_at(const RouteInfo& r, float s) {
  if (r.path_reverse.size() != r.path_s.size() || r.path_s.empty()) return false;
  auto it = std::upper_bound(r.path_s.begin(), r.path_s.end(), s);
  const std::size_t i =
      it == r.path_s.begin() ? 0 : static_cast<std::size_t>(it - r.path_s.begin()) - 1;
  return r.path_reverse[std::min(i, r.path_reverse.size() - 1)] != 0;
}

}  // namespace

bool Rescue::on_road(float lateral, float lane_offset) {
  // The lane's centre is lane_offset right of the road's; its kerb lane_offset further right.
  return lateral <= lane_offset && lateral >= -3.0f * lane_offset;
}

std::string Rescue::blocked_message(const std::string& what, bool reversing) {
  if (what == "off the road") return "Off the road: steer back onto the lane, or RESET";
  const std::string how = reversing ? "drive forward, or RESET" : "reverse, or RESET";
  if (what.empty() || what == "something") return "Blocked: " + how;
  return "Blocked by a " + what + ": " + how;
}

std::string Rescue::name_of(const eng::GameObject& solid) {
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"tree", "tree"},
      {"lamp_post", "lamp post"},
      {"building", "building"},
      {"bus_shelter", "bus shelter"},
      {"parked_car", "parked car"},
      {"traffic_car", "car"},
      {"car", "car"},
      {"obstacle_cone", "cone"},
      {"obstacle_bus", "parked bus"},
      {"obstacle_car", "parked car"},
      {"obstacle_barrier", "barrier"},
      {"cone", "cone"},
      {"barrier", "barrier"},
      {"toll_gate", "toll gate"},
      {"railway_crossing", "crossing barrier"},
      {"rock", "rock"},
      {"wall", "wall"},
      {"fence", "fence"},
      {"sign", "sign"},
  };
  // The collider may sit on a part of the thing; its name is on one of the parents.
  int up = 0;
  for (const eng::GameObject* o = &solid; o && up < 4; o = o->parent(), ++up)
    for (auto [name, says] : kNames)
      if (o->name() == name || o->name().rfind(std::string(name) + "_", 0) == 0)
        return std::string(says);
  return "";
}

void Rescue::Start() {
  if (gp && gp->born_bt)
    if (auto* img = gp->born_bt->object().get<eng::Image>()) reset_outline_ = img->outline;
}

void Rescue::OnCollisionEnter(eng::GameObject& other) {
  if (other.tag == "offroad" || other.name() == "ground") return;
  // A thing of no known name (a road piece, a kerb) does not hide the one just named.
  const eng::Vec3 at = transform().position();
  const std::string n = name_of(other);
  if (n.empty() && !touched_.empty() && glm::length(touched_at_ - at) < kTouchReach) return;
  touched_ = n.empty() ? "something" : n;
  touched_at_ = at;
}

bool Rescue::gas_held() const {
  const eng::Input& in = engine().input();
  const veh::VehicleController* v = gp ? gp->carspeed : nullptr;
  return in.key(eng::Key::Up) || in.key(eng::Key::W) || (v && v->throttle > 0.3f);
}

bool Rescue::waiting_at_crossing(eng::Vec3 pos) const {
  // A closed barrier holds the bus on purpose: that is no block to tell about.
  if (!route) return false;
  for (eng::Vec3 c : route->crossing_zones)
    if (glm::length(eng::Vec2(c.x - pos.x, c.z - pos.z)) < 25.0f) return true;
  return false;
}

void Rescue::follow_progress(eng::Vec3 pos, eng::Vec3 fwd, float kmh) {
  if (!route || route->path.size() < 2 || !gp || !gp->re) return;
  const float s = station_of(*route, pos, hint_);
  const eng::Vec3 along = along_at(*route, s);
  const eng::Vec3 right{-along.z, 0.0f, along.x};
  const float lateral = glm::dot(pos - point_at(*route, s), right);
  const bool reverse_leg = parking && reverse_leg_at(*route, s);
  const float lane_offset = route->lane_offset > 0.0f ? route->lane_offset : 2.0f;
  off_lane_ = !parking && !on_road(lateral, lane_offset);

  const eng::Vec3 facing = reverse_leg ? -along : along;
  const float cos_angle = glm::dot(glm::normalize(eng::Vec3(fwd.x, 0, fwd.z)), facing);
  const bool on_lane = std::abs(lateral) < kOnLaneMetres &&
                       cos_angle > std::cos(glm::radians(kOnLaneDegrees)) && std::abs(kmh) > 1.0f;
  if (!on_lane || s <= progress_ + 0.5f) return;
  progress_ = s;
  const float at = std::max(0.0f, s - kRespawnBack);
  const eng::Vec3 p = point_at(*route, at);
  const eng::Vec3 a = along_at(*route, at);
  const eng::Vec3 face = reverse_leg_at(*route, at) && parking ? -a : a;
  const float yaw = std::atan2(-face.x, -face.z);
  eng::Transform& re = gp->re->transform();
  re.set_position({p.x, re.position().y, p.z});
  re.set_rotation(glm::angleAxis(yaw, eng::Vec3(0, 1, 0)));
}

void Rescue::set_blocked(const std::string& what, bool reversing) {
  if (what == blocked_) return;
  blocked_ = what;
  if (what.empty()) return;
  if (notices) notices->tell(blocked_message(what, reversing));
  engine().log("blocked: " + what);
}

void Rescue::pulse_reset(float dt) {
  eng::Image* img = gp && gp->born_bt ? gp->born_bt->object().get<eng::Image>() : nullptr;
  if (!img) return;
  if (blocked_.empty()) {
    if (pulsing_) img->outline = reset_outline_;
    pulsing_ = false;
    return;
  }
  pulsing_ = true;
  pulse_t_ += dt;
  const float k = 0.5f + 0.5f * std::sin(pulse_t_ * 7.0f);
  img->outline = {1.0f, 0.72f, 0.1f, 0.35f + 0.65f * k};
}

void Rescue::Update() {
  if (!gp || !gp->myplayer) return;
  const float dt = static_cast<float>(engine().time().delta_time());
  const eng::Transform& t = gp->myplayer->transform();
  const eng::Vec3 pos = t.position(), fwd = t.forward();
  // A jump of the bus (RESET, a reset zone) starts the watch again.
  if (seen_ && glm::length(pos - last_pos_) > 5.0f) {
    stuck_for_ = off_for_ = 0.0f;
    set_blocked("", false);
  }
  seen_ = true;
  last_pos_ = pos;

  const veh::VehicleController* v = gp->carspeed;
  const eng::RigidBody* body = gp->myplayer->get<eng::RigidBody>();
  const bool held = body && body->is_kinematic();
  const float kmh = v ? v->forward_speed_kmh() : 0.0f;
  follow_progress(pos, fwd, held ? 0.0f : kmh);
  const bool driving = v && v->engine_running && !v->neutral && !held;

  stuck_for_ = driving && gas_held() && std::abs(kmh) < stuck_kmh && !waiting_at_crossing(pos)
                   ? stuck_for_ + dt
                   : 0.0f;
  off_for_ = driving && off_lane_ ? off_for_ + dt : 0.0f;
  moving_for_ = std::abs(kmh) > moved_kmh && !off_lane_ ? moving_for_ + dt : 0.0f;

  const bool reversing = v && v->reverse;
  if (stuck_for_ >= stuck_seconds) {
    const bool near = !touched_.empty() && glm::length(touched_at_ - pos) < kTouchReach;
    set_blocked(near ? touched_ : off_lane_ ? "off the road" : "something", reversing);
  } else if (off_for_ >= off_lane_seconds) {
    set_blocked("off the road", reversing);
  } else if (!blocked_.empty() && (moving_for_ > 0.5f || held)) {
    set_blocked("", false);
  }
  pulse_reset(dt);
}

}  // namespace driving

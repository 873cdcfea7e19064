#include "driving/guidance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "driving/bus_size.h"
#include "driving/gameplay.h"

namespace driving {

namespace {

float path_s(const RouteInfo& r, std::size_t i) {
  return i < r.path_s.size() ? r.path_s[i] : 0.0f;
}

// Nearest point of segment i to p, as a fraction along it and the squared distance (XZ).
std::pair<float, float> onto_segment(const RouteInfo& r, std::size_t i, eng::Vec3 p) {
  const eng::Vec2 a{r.path[i].x, r.path[i].z}, b{r.path[i + 1].x, r.path[i + 1].z}, q{p.x, p.z};
  const eng::Vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 1e-6f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  const eng::Vec2 d = a + ab * t - q;
  return {t, glm::dot(d, d)};
}

}  // namespace

float station_of(const RouteInfo& r, eng::Vec3 p, int& hint) {
  if (r.path.size() < 2 || r.path_s.size() != r.path.size()) {
    hint = -1;
    return 0.0f;
  }
  const int n = static_cast<int>(r.path.size()) - 1;
  // Near the last answer first; the whole path when the bus has moved far (a re-spawn).
  int lo = 0, hi = n;
  if (hint >= 0 && hint < n) {
    lo = std::max(0, hint - 8);
    hi = std::min(n, hint + 24);
  }
  float best = std::numeric_limits<float>::max(), best_t = 0.0f;
  int best_i = 0;
  for (int i = lo; i < hi; ++i) {
    auto [t, d2] = onto_segment(r, static_cast<std::size_t>(i), p);
    if (d2 < best) {
      best = d2;
      best_i = i;
      best_t = t;
    }
  }
  if (hint >= 0 && best > 30.0f * 30.0f) {
    hint = -1;
    return station_of(r, p, hint);
  }
  hint = best_i;
  const float s0 = path_s(r, static_cast<std::size_t>(best_i));
  const float s1 = path_s(r, static_cast<std::size_t>(best_i) + 1);
  return s0 + (s1 - s0) * best_t;
}

eng::Vec3 point_at(const RouteInfo& r, float s) {
  if (r.path.empty()) return eng::Vec3(0.0f);
  if (r.path_s.size() != r.path.size() || s <= r.path_s.front()) return r.path.front();
  auto it = std::upper_bound(r.path_s.begin(), r.path_s.end(), s);
  if (it == r.path_s.end()) return r.path.back();
  const std::size_t i = static_cast<std::size_t>(it - r.path_s.begin());
  const float s0 = r.path_s[i - 1], s1 = r.path_s[i];
  const float t = s1 > s0 ? (s - s0) / (s1 - s0) : 0.0f;
  return glm::mix(r.path[i - 1], r.path[i], t);
}

NextHalt next_halt(const RouteInfo& r, float front, float behind, bool stop_served) {
  NextHalt best;
  for (const RouteMark& m : r.marks) {
    if (m.kind != RouteMark::Stop && m.kind != RouteMark::Toll && m.kind != RouteMark::Crossing &&
        m.kind != RouteMark::End)
      continue;
    if (m.s < front - behind) continue;
    if (stop_served && m.kind == RouteMark::Stop && m.s <= front + 1.0f) continue;
    if (best.found && m.s - front >= best.metres) continue;
    best.found = true;
    best.kind = m.kind;
    best.metres = m.s - front;
    best.pos = m.pos;
  }
  best.metres = std::max(best.metres, 0.0f);
  return best;
}

const char* halt_name(RouteMark::Kind k) {
  switch (k) {
    case RouteMark::Stop:
      return "BUS STOP";
    case RouteMark::Toll:
    case RouteMark::Gate:
      return "TOLL";
    case RouteMark::Crossing:
      return "CROSSING";
    default:
      return "FINISH";
  }
}

std::string distance_text(float metres) {
  char buf[32];
  if (metres >= 1000.0f)
    std::snprintf(buf, sizeof buf, "%.1f km", metres / 1000.0f);
  else
    std::snprintf(buf, sizeof buf, "%d m", static_cast<int>(std::lround(std::max(metres, 0.0f))));
  return buf;
}

const char* gear_letter(const gameplay& gp) {
  const veh::VehicleController* v = gp.geaar;
  if (!v) return "-";
  if (v->reverse) return "R";
  if (v->neutral) return "N";
  return "D";
}

void Guidance::Start() {
  if (gp) {
    if (gp->turnleft_sound) plays_left_ = gp->turnleft_sound->play_count();
    if (gp->turnright_sound) plays_right_ = gp->turnright_sound->play_count();
  }
  if (cue) cue->object().set_active(false);
}

void Guidance::update_cue() {
  const float dt = static_cast<float>(engine().time().delta_time());
  cue_left_ = std::max(0.0f, cue_left_ - dt);
  // A new play of a cue starts its arrow; the arrow stays while the cue sounds and for a few
  // seconds at least, so that it reads on a muted phone too.
  auto started = [](eng::AudioSource* s, int& seen) {
    if (!s) return false;
    const bool fresh = s->play_count() != seen;
    seen = s->play_count();
    return fresh;
  };
  if (started(gp->turnleft_sound, plays_left_)) {
    cue_side_ = -1;
    cue_left_ = cue_hold;
  }
  if (started(gp->turnright_sound, plays_right_)) {
    cue_side_ = 1;
    cue_left_ = cue_hold;
  }
  eng::AudioSource* src = cue_side_ < 0 ? gp->turnleft_sound : gp->turnright_sound;
  if (cue_side_ != 0 && cue_left_ <= 0.0f && !(src && src->is_playing())) cue_side_ = 0;
  if (cue) {
    cue->object().set_active(cue_side_ != 0);
    cue->text = cue_side_ < 0 ? "\u2B05 LEFT" : "RIGHT \u27A1";
  }
  if (distance) distance->object().set_active(cue_side_ == 0);
  if (target) target->object().set_active(cue_side_ == 0);
  if (panel) {
    // Blink while the cue is up.
    const bool lit = cue_side_ != 0 && std::fmod(cue_left_, 0.5f) > 0.18f;
    panel->color =
        lit ? eng::Vec4{0.78f, 0.48f, 0.04f, 0.92f} : eng::Vec4{0.06f, 0.08f, 0.12f, 0.8f};
  }
}

void Guidance::update_map(eng::Vec3 bus, eng::Quat rot, float front) {
  if (!area) return;
  const eng::Vec2 size = area->size;
  const eng::Quat inv = glm::inverse(rot);
  // Heading up, the bus a little above the bottom edge.
  const eng::Vec2 origin{size.x * 0.5f, size.y * 0.82f};
  auto to_map = [&](eng::Vec3 w) {
    const eng::Vec3 l = inv * (w - bus);  // x right, z back
    return origin + eng::Vec2(l.x, l.z) / metres_per_px;
  };
  auto inside = [&](eng::Vec2 m) {
    return m.x >= 4 && m.y >= 4 && m.x <= size.x - 4 && m.y <= size.y - 4;
  };
  const float step =
      (size.y * metres_per_px) / static_cast<float>(std::max<std::size_t>(dots.size(), 1));
  for (std::size_t i = 0; i < dots.size(); ++i) {
    eng::RectTransform* d = dots[i];
    if (!d) continue;
    bool show = false;
    eng::Vec2 m{0.0f};
    if (!parking && route && route->path.size() >= 2) {
      const float s = front - 14.0f + step * static_cast<float>(i);
      if (s <= route->length_m + 1.0f) {
        m = to_map(point_at(*route, s));
        show = inside(m);
      }
    }
    d->object().set_active(show);
    d->anchored_position = m;
  }
  if (halt) {
    eng::Vec3 where = next_.pos;
    bool show = next_.found;
    if (parking && route) {
      where = route->bay;
      show = true;
    }
    eng::Vec2 m = to_map(where);
    // A halt beyond the map's edge sits on the edge, in its direction.
    const eng::Vec2 lo{10, 10}, hi = size - eng::Vec2(10, 10);
    if (!inside(m)) {
      const eng::Vec2 d = m - origin;
      float t = 1.0f;
      if (d.x > 0) t = std::min(t, (hi.x - origin.x) / d.x);
      if (d.x < 0) t = std::min(t, (lo.x - origin.x) / d.x);
      if (d.y > 0) t = std::min(t, (hi.y - origin.y) / d.y);
      if (d.y < 0) t = std::min(t, (lo.y - origin.y) / d.y);
      m = origin + d * std::max(t, 0.0f);
    }
    halt->object().set_active(show);
    halt->anchored_position = m;
    if (halt_label) {
      const RouteMark::Kind k = next_.kind;
      halt_label->text = parking                    ? "P"
                         : k == RouteMark::Stop     ? "S"
                         : k == RouteMark::Toll     ? "$"
                         : k == RouteMark::Crossing ? "X"
                                                    : "F";
    }
  }
}

void Guidance::LateUpdate() {
  if (!gp) return;
  const veh::VehicleController* v = gp->carspeed;
  const int kmh = v ? static_cast<int>(std::lround(v->speed_kmh())) : 0;
  if (speed) speed->text = std::to_string(kmh);
  update_cue();

  eng::Vec3 bus{0.0f};
  eng::Quat rot{1, 0, 0, 0};
  if (gp->myplayer) {
    bus = gp->myplayer->transform().position();
    rot = gp->myplayer->transform().rotation();
  }
  const eng::Vec3 fwd = rot * eng::Vec3(0, 0, -1);
  float front = 0.0f;
  if (parking) {
    next_ = {};
    if (route) {
      next_.found = true;
      next_.pos = route->bay;
      next_.metres = glm::length(eng::Vec2(route->bay.x - bus.x, route->bay.z - bus.z));
    }
    if (target) target->text = "BAY";
  } else if (route) {
    front = station_of(*route, bus + fwd * (driving::kBusLength * 0.5f), hint_);
    next_ = next_halt(*route, front, 3.0f, gp && gp->door == gameplay::door_cycled);
    if (target) target->text = next_.found ? halt_name(next_.kind) : "";
  }
  if (distance) distance->text = next_.found ? distance_text(next_.metres) : "";
  update_map(bus, rot, front);

  if (cab_dash) {
    // The belt reminder takes the dashboard's place until the belt is fastened.
    const bool cab = gp->in_camera && gp->in_camera->active_in_hierarchy();
    const bool belt = gp->seat_belt_button && gp->seat_belt_button->active_in_hierarchy();
    cab_dash->set_active(cab && !belt);
    if (cab_speed) cab_speed->text = std::to_string(kmh);
    if (cab_gear) cab_gear->text = gear_letter(*gp);
  }
}

}  // namespace driving

/*
 * Turns the bus's place on the route into the driver's display: next halt, turn arrow, map and cab
 * dashboard. Start finds the bends once; after that LateUpdate projects the front of the bus onto
 * the route each frame, and the halt, bend and map steps share the resulting station, in metres
 * along the path. Their order matters: note_served runs before next_halt so that a stop just
 * finished isn't offered again, and next_ is filled before update_map draws it. With `parking` set
 * there is no station, and the bay stands in for the halt.
 */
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
  // A repeated path point makes a segment of no length; t stays 0 there instead of dividing by
  // zero. The clamp keeps the nearest point within the segment.
  const float t = len2 > 1e-6f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  const eng::Vec2 d = a + ab * t - q;
  return {t, glm::dot(d, d)};
}

}  // namespace

// `hint` carries the segment found from one call to the next; -1 asks for a search of the whole
// path. A path with fewer than two points, or without a station for each point, gives 0 and resets
// the hint.
float station_of(const RouteInfo& r, eng::Vec3 p, int& hint) {
  if (r.path.size() < 2 || r.path_s.size() != r.path.size()) {
    hint = -1;
    return 0.0f;
  }
  const int n = static_cast<int>(r.path.size()) - 1;
  // Near the last answer first; the whole path when the bus has moved far (a re-spawn).
  int lo = 0, hi = n;
  // With hint 50 only segments 42 to 73 are tried. Besides saving work, this keeps the station
  // from jumping to another stretch of a route that passes close to itself.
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
  // More than 30 m from every segment in the window means the bus was moved. The retry runs with
  // hint -1, which fails this test, so it recurses once at most.
  if (hint >= 0 && best > 30.0f * 30.0f) {
    hint = -1;
    return station_of(r, p, hint);
  }
  hint = best_i;
  const float s0 = path_s(r, static_cast<std::size_t>(best_i));
  const float s1 = path_s(r, static_cast<std::size_t>(best_i) + 1);
  return s0 + (s1 - s0) * best_t;
}

// Inverse of station_of: a station before the start or past the end gives the first or last point,
// and an empty path the origin.
eng::Vec3 point_at(const RouteInfo& r, float s) {
  if (r.path.empty()) return eng::Vec3(0.0f);
  if (r.path_s.size() != r.path.size() || s <= r.path_s.front()) return r.path.front();
  // Finds the first point beyond s, which needs ascending stations. With stations 0, 10, 30 and s
  // = 15, i is 2 and t is 0.25. The early return above guarantees i >= 1.
  auto it = std::upper_bound(r.path_s.begin(), r.path_s.end(), s);
  if (it == r.path_s.end()) return r.path.back();
  const std::size_t i = static_cast<std::size_t>(it - r.path_s.begin());
  const float s0 = r.path_s[i - 1], s1 = r.path_s[i];
  const float t = s1 > s0 ? (s - s0) / (s1 - s0) : 0.0f;
  return glm::mix(r.path[i - 1], r.path[i], t);
}

// Looks at every mark and keeps the nearest, so the marks need no order. `found` stays false when
// none qualifies.
NextHalt next_halt(const RouteInfo& r, float front, float behind, bool stop_served,
                   float served_until) {
  NextHalt best;
  for (const RouteMark& m : r.marks) {
    if (m.kind != RouteMark::Stop && m.kind != RouteMark::Toll && m.kind != RouteMark::Crossing &&
        m.kind != RouteMark::End)
      continue;
    // A halt slightly passed still counts: with `behind` 3 and the front at 100, a toll at 98
    // stays the next halt and reads 0 m.
    if (m.s < front - behind) continue;
    if (m.kind == RouteMark::Stop && m.s <= served_until) continue;
    // Once the door has cycled, the stop the bus stands at is skipped even if its mark lies up to
    // 1 m ahead of the front.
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

std::vector<Bend> bends_of(const RouteInfo& r, float min_degrees) {
  std::vector<Bend> out;
  if (r.path.size() < 3 || r.path_s.size() != r.path.size()) return out;
  // Heading change per metre along the lane; a bend is a run of points turning one way faster
  // than a gentle drift (1 degree in 4 m), kept when it adds up to min_degrees.
  constexpr float kTurning = 0.25f;
  auto heading = [&](std::size_t i) {
    const eng::Vec3 d = r.path[i + 1] - r.path[i];
    return std::atan2(-d.x, -d.z);
  };
  Bend cur;
  float total = 0.0f;
  auto close = [&] {
    // The sum over the whole run is tested, so many slight turns the same way can make a bend
    // while a single small kink is dropped.
    if (cur.side != 0 && std::abs(glm::degrees(total)) >= min_degrees) out.push_back(cur);
    cur = {};
    total = 0.0f;
  };
  auto flat = [&](std::size_t i) {
    const eng::Vec3 d = r.path[i + 1] - r.path[i];
    return d.x * d.x + d.z * d.z < 1e-4f;
  };
  for (std::size_t i = 1; i + 1 < r.path.size(); ++i) {
    if (flat(i) || flat(i - 1)) continue;  // a repeated point has no heading
    float turn = heading(i) - heading(i - 1);
    // Wraps the difference into half a turn either way: from 170 to -170 degrees is a turn of 20,
    // not -340.
    if (turn > glm::pi<float>()) turn -= glm::two_pi<float>();
    if (turn < -glm::pi<float>()) turn += glm::two_pi<float>();
    // Half the distance from the previous point to the next is the length this turn is spread
    // over. The floor of 0.01 m avoids dividing by zero.
    const float ds = std::max(r.path_s[i + 1] - r.path_s[i - 1], 0.01f) * 0.5f;
    // A left turn raises the heading.
    const int side = std::abs(glm::degrees(turn) / ds) < kTurning ? 0 : turn > 0 ? -1 : 1;
    // Any change of side ends the run, so a left going straight into a right gives two bends.
    // Straight points end it too but open no new one.
    if (side != cur.side) {
      close();
      if (side == 0) continue;
      cur.side = side;
      cur.from = r.path_s[i];
    }
    cur.to = r.path_s[i];
    total += turn;
  }
  // A run still open at the end of the path is stored here.
  close();
  return out;
}

// Returns -1 for left, 1 for right, 0 for none. At 36 km/h, 10 m/s, a lead of 4 seconds looks 40 m
// ahead, and never less than min_lead. Speed counts by size, so reversing looks just as far.
int bend_ahead(const std::vector<Bend>& bends, float front, float kmh, float lead_seconds,
               float min_lead) {
  const float lead = std::max(min_lead, std::abs(kmh) / 3.6f * lead_seconds);
  for (const Bend& b : bends) {
    // The first bend not yet passed decides alone, so the list must be in route order, as bends_of
    // builds it. Inside a bend the difference below is negative and its side stays lit.
    if (b.to < front) continue;
    return b.from - front <= lead ? b.side : 0;
  }
  return 0;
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

// 12.6 gives "13 m" and 1340 gives "1.3 km"; a negative distance reads "0 m".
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
  if (route && !parking) bends_ = bends_of(*route);
  if (gp) {
    // Takes the present counts as already seen, so that only plays after this point light an
    // arrow.
    if (gp->turnleft_sound) plays_left_ = gp->turnleft_sound->play_count();
    if (gp->turnright_sound) plays_right_ = gp->turnright_sound->play_count();
  }
  if (cue) cue->object().set_active(false);
}

void Guidance::note_served(float front) {
  // The door cycle at a stop has just ended: that stop is served from now on.
  const int door = gp->door;
  // True only on the frame the door state changes, which is why last_door_ is updated on every
  // call. The stop nearest the front, ahead or behind, is the one served.
  if (route && last_door_ == gameplay::door_at_stop && door == gameplay::door_cycled) {
    float best = 1e9f, at = -1.0f;
    for (const RouteMark& m : route->marks)
      if (m.kind == RouteMark::Stop && std::abs(m.s - front) < best) {
        best = std::abs(m.s - front);
        at = m.s;
      }
    // The maximum keeps the mark from moving back; with no stop on the route `at` is -1 and
    // changes nothing.
    served_until_ = std::max(served_until_, at);
  }
  last_door_ = door;
}

void Guidance::update_cue(float front, float kmh) {
  const float dt = static_cast<float>(engine().time().delta_time());
  cue_left_ = std::max(0.0f, cue_left_ - dt);
  // A new play of a cue starts its arrow; the arrow stays while the cue sounds and for a few
  // seconds at least, so that it reads on a muted phone too.
  auto started = [](eng::AudioSource* s, int& seen) {
    if (!s) return false;
    // Comparing play counts also catches a cue that starts again while it is still sounding.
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
  // An arrow lit by a bend is cleared here too, and set again below for as long as the bend is
  // ahead.
  if (cue_side_ != 0 && cue_left_ <= 0.0f && !(src && src->is_playing())) cue_side_ = 0;
  // The display lights for the bend ahead well before the level's cue sounds in it: a driver
  // must see it coming at the speed the bus has.
  const int ahead = parking ? 0 : bend_ahead(bends_, front, kmh);
  // A cue within its hold time keeps its own side; the bend takes over only afterwards.
  if (ahead != 0 && (cue_side_ == 0 || cue_left_ <= 0.0f)) cue_side_ = ahead;
  if (ahead == 0 && bend_side_ != 0 && cue_side_ == bend_side_ && cue_left_ <= 0.0f &&
      !(src && src->is_playing()))
    cue_side_ = 0;
  bend_side_ = ahead;
  // During the hold the blink follows the time left, so each cue starts in the same phase; later
  // it follows the clock. The panel is lit for 0.32 s of every 0.5 s.
  const float blink = cue_left_ > 0.0f ? cue_left_ : static_cast<float>(engine().time().time());
  if (cue) {
    cue->object().set_active(cue_side_ != 0);
    cue->text = cue_side_ < 0 ? "\u2B05 LEFT" : "RIGHT \u27A1";
  }
  if (distance) distance->object().set_active(cue_side_ == 0);
  if (target) target->object().set_active(cue_side_ == 0);
  if (panel) {
    // Blink while the cue is up.
    const bool lit = cue_side_ != 0 && std::fmod(blink, 0.5f) > 0.18f;
    panel->color =
        lit ? eng::Vec4{0.78f, 0.48f, 0.04f, 0.92f} : eng::Vec4{0.06f, 0.08f, 0.12f, 0.8f};
    panel->color.a *= fade;
  }
}

void Guidance::update_map(eng::Vec3 bus, eng::Quat rot, float front) {
  if (!area) return;
  const eng::Vec2 size = area->size;
  // Undoing the bus's rotation turns the world so that its forward, -z, points to smaller y, which
  // is up on the map.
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
  // Metres between dots, spreading them over the map's height: 200 px at 0.5 m per px with 20 dots
  // gives 5 m.
  const float step =
      (size.y * metres_per_px) / static_cast<float>(std::max<std::size_t>(dots.size(), 1));
  for (std::size_t i = 0; i < dots.size(); ++i) {
    eng::RectTransform* d = dots[i];
    if (!d) continue;
    bool show = false;
    eng::Vec2 m{0.0f};
    if (!parking && route && route->path.size() >= 2) {
      // The row starts 14 m behind the front. Near the start of the route s can be negative, and
      // point_at then holds those dots on the first point.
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
      // Shortens the line from the bus by the tightest ratio, which keeps its direction. On a 200
      // px wide map a halt 180 px to the right has 90 px of room, so t is 0.5 and it sits at x =
      // 190.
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
      // Measured on the ground plane from the bus's own position, not from its front as on a
      // route.
      next_.metres = glm::length(eng::Vec2(route->bay.x - bus.x, route->bay.z - bus.z));
    }
    if (target) target->text = "BAY";
  } else if (route) {
    // Half a bus length ahead of the position, so distances count from the front of the bus.
    front = station_of(*route, bus + fwd * (driving::kBusLength * 0.5f), hint_);
    note_served(front);
    next_ = next_halt(*route, front, 3.0f, gp->door == gameplay::door_cycled, served_until_);
    if (target) target->text = next_.found ? halt_name(next_.kind) : "";
  }
  if (distance) distance->text = next_.found ? distance_text(next_.metres) : "";
  update_cue(front, v ? v->speed_kmh() : 0.0f);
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

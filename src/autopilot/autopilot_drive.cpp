/*
 * Turns the route of the bus's centre into a path for its rear axle, then follows it with steering
 * and pedal values. rear_axle_path() makes the points a Tracker holds; project() turns the bus's
 * position into a station, from which the caller asks for aim points, bends and remaining
 * distance. pursuit_steer() and speed_control() turn those answers into controls. Only project()
 * changes state: it moves hint_, where its next search starts.
 */
#include "autopilot/autopilot_drive.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ap {

std::vector<PathPoint> rear_axle_path(const std::vector<eng::Vec3>& centre,
                                      const std::vector<int>& reverse, const std::vector<int>& leg,
                                      const std::vector<float>& stations) {
  std::vector<PathPoint> out;
  const std::size_t n = centre.size();
  if (n < 2) return out;
  auto flag = [](const std::vector<int>& v, std::size_t i) { return i < v.size() ? v[i] : 0; };
  float s = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    // Direction of travel here: along the next point (the previous one at the end) of the same leg.
    std::size_t a = i, b = i + 1;
    // The last point of a leg looks back, because the next leg may set off the opposite way.
    if (b >= n || flag(leg, b) != flag(leg, i)) {
      a = i > 0 ? i - 1 : 0;
      b = i;
    }
    const eng::Vec2 pa{centre[a].x, centre[a].z}, pb{centre[b].x, centre[b].z};
    eng::Vec2 travel = pb - pa;
    const float len = glm::length(travel);
    // Coinciding points give no direction; a fixed one avoids dividing by zero.
    travel = len > 1e-4f ? travel / len : eng::Vec2(0, -1);
    const bool rev = flag(reverse, i) != 0;
    // In reverse the bus faces against its travel, so the rear axle lies further along the travel
    // than the centre.
    const eng::Vec2 heading = rev ? -travel : travel;
    PathPoint p;
    p.p = eng::Vec2(centre[i].x, centre[i].z) - heading * kRearAxle;
    if (i > 0)
      s += glm::length(eng::Vec2(centre[i].x, centre[i].z) -
                       eng::Vec2(centre[i - 1].x, centre[i - 1].z));
    // Stations measure the centre's route, not the shifted points, so they stay comparable with
    // the route's marks.
    p.s = i < stations.size() ? stations[i] : s;
    p.reverse = rev;
    p.leg = flag(leg, i);
    out.push_back(p);
  }
  return out;
}

// Finds the nearest point on the path and returns its station. A leg of 0 or more admits only
// segments wholly inside that leg; if none qualifies, the hint's station is returned and the hint
// stays.
float Tracker::project(eng::Vec2 p, int leg) {
  if (pts_.size() < 2) return 0.0f;
  // Search a window around the last answer: 25 m on (more than a frame's travel) and 60 m back (a
  // reset zone puts the bus back up to 30 m), so a later stretch passing close is never taken.
  std::size_t lo = hint_, hi = hint_;
  while (lo > 0 && pts_[hint_].s - pts_[lo - 1].s < 60.0f) --lo;
  while (hi + 1 < pts_.size() && pts_[hi + 1].s - pts_[hint_].s < 25.0f) ++hi;
  // Widely spaced points can leave the window empty; take the next segment if there is one.
  if (hi == lo) hi = std::min(pts_.size() - 1, lo + 1);
  float best = std::numeric_limits<float>::max(), best_s = pts_[hint_].s;
  std::size_t best_i = hint_;
  for (std::size_t i = lo; i < hi; ++i) {
    if (leg >= 0 && (pts_[i].leg != leg || pts_[i + 1].leg != leg)) continue;
    const eng::Vec2 a = pts_[i].p, b = pts_[i + 1].p, ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float u = len2 > 1e-8f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const float d = glm::length(p - (a + ab * u));
    if (d < best) {
      best = d;
      // A quarter of the way from station 40 to 44 gives 41.
      best_s = pts_[i].s + (pts_[i + 1].s - pts_[i].s) * u;
      best_i = i;
    }
  }
  hint_ = best_i;
  return best_s;
}

eng::Vec2 Tracker::point_at(float s) const {
  if (pts_.empty()) return eng::Vec2(0.0f);
  if (s <= pts_.front().s) return pts_.front().p;
  if (s >= pts_.back().s) {
    // Beyond the end: carry on along the last direction.
    const std::size_t n = pts_.size();
    // Needs two points, which rear_axle_path() ensures by returning either none or at least two.
    const eng::Vec2 d = pts_[n - 1].p - pts_[n - 2].p;
    const float len = glm::length(d);
    return pts_.back().p + (len > 1e-4f ? d / len : eng::Vec2(0.0f)) * (s - pts_.back().s);
  }
  auto it = std::lower_bound(pts_.begin(), pts_.end(), s,
                             [](const PathPoint& a, float v) { return a.s < v; });
  const PathPoint& b = *it;
  // The early return for s at or before the first station guarantees a previous point.
  const PathPoint& a = *(it - 1);
  const float u = b.s > a.s ? (s - a.s) / (b.s - a.s) : 0.0f;
  return a.p + (b.p - a.p) * u;
}

// Past the leg's end the aim point runs straight on, so the steering isn't drawn towards the next
// leg before the bus has stopped and shifted.
eng::Vec2 Tracker::point_on_leg(float s, int leg) const {
  std::size_t a = pts_.size(), b = 0;
  for (std::size_t i = 0; i < pts_.size(); ++i)
    if (pts_[i].leg == leg) {
      a = std::min(a, i);
      b = i;
    }
  if (a >= pts_.size()) return point_at(s);
  if (s >= pts_[b].s && b > a) {
    const eng::Vec2 d = pts_[b].p - pts_[b - 1].p;
    const float len = glm::length(d);
    return pts_[b].p + (len > 1e-4f ? d / len : eng::Vec2(0.0f)) * (s - pts_[b].s);
  }
  if (s <= pts_[a].s) return pts_[a].p;
  return point_at(s);
}

// Unsigned curvature: the angle between two chords over their mean length. A turn of 0.2 rad over
// 4 m chords gives 0.05, a 20 m radius.
float Tracker::curvature_at(float s, float span) const {
  const eng::Vec2 a = point_at(s - span), b = point_at(s), c = point_at(s + span);
  const eng::Vec2 ab = b - a, bc = c - b;
  const float la = glm::length(ab), lb = glm::length(bc);
  // At the path's start point_at() clamps, the first chord vanishes, and the bend counts as
  // straight.
  if (la < 1e-3f || lb < 1e-3f) return 0.0f;
  const float cross = ab.x * bc.y - ab.y * bc.x;
  const float ang = std::atan2(std::abs(cross), glm::dot(ab, bc));
  return ang / ((la + lb) * 0.5f);
}

float Tracker::leg_end(int leg) const {
  float end = 0.0f;
  for (const PathPoint& p : pts_)
    if (p.leg == leg) end = p.s;
  return end;
}

// Distance to the nearest segment around near_s. With no segment in the window it stays at the
// float maximum, which movers_speed() treats as out of the way.
float Tracker::lateral_distance(eng::Vec2 p, float near_s, float window) const {
  float best = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i + 1 < pts_.size(); ++i) {
    if (pts_[i + 1].s < near_s - window || pts_[i].s > near_s + window) continue;
    const eng::Vec2 a = pts_[i].p, ab = pts_[i + 1].p - a;
    const float len2 = glm::dot(ab, ab);
    const float u = len2 > 1e-8f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, glm::length(p - (a + ab * u)));
  }
  return best;
}

// Pure pursuit: steers along the circle that leaves the rear axle in the direction of motion and
// passes through the target.
float pursuit_steer(eng::Vec2 rear, eng::Vec2 fwd, eng::Vec2 right, eng::Vec2 target, bool reverse,
                    float lock_deg) {
  const eng::Vec2 motion = reverse ? -fwd : fwd;
  const eng::Vec2 d = target - rear;
  const float ld = std::max(0.5f, glm::length(d));
  const float alpha = std::atan2(glm::dot(d, right), glm::dot(d, motion));
  // Reversing, the wheel turns towards where the rear should go: the same sign as forwards.
  const float kappa = 2.0f * std::sin(alpha) / ld;
  const float delta = glm::degrees(std::atan(kWheelbase * kappa));
  // The result is a share of the lock: 10 degrees wanted with a lock of 40 gives 0.25.
  return std::clamp(delta / std::max(1.0f, lock_deg), -1.0f, 1.0f);
}

// The highest speed from which decel still reaches v_end in distance: 10 m to a halt at 1.4 m/s^2
// allows about 5.3 m/s. A negative distance gives v_end.
float approach_speed(float distance, float v_end, float decel) {
  return std::sqrt(std::max(0.0f, v_end * v_end + 2.0f * decel * std::max(0.0f, distance)));
}

Pedals speed_control(float v, float v_target) {
  Pedals out;
  const float err = v_target - v;
  if (v_target <= 0.05f) {
    // Braking eases as the bus slows, 0.65 at 2 m/s, then goes full at 0.3 m/s or below to hold
    // it.
    out.brake = v > 0.3f ? std::clamp(0.25f + v * 0.2f, 0.0f, 1.0f) : 1.0f;
    return out;
  }
  if (err > 0.0f) {
    out.throttle = std::clamp(0.08f + err * 0.45f, 0.0f, 1.0f);
  } else if (err < -0.6f) {
    // Up to 0.6 m/s too fast, neither pedal is set, which keeps the control from flicking between
    // throttle and brake.
    out.brake = std::clamp(-err * 0.18f, 0.05f, 1.0f);
  }
  return out;
}

}  // namespace ap

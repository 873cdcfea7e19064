// Traffic path followers: straight legs between waypoints, or a Catmull-Rom spline.
#include "platform/pathfollow.h"

#include <algorithm>
#include <cmath>

namespace path {

namespace {

// Turns `t` towards facing along `dir` (on the ground plane) by at most max_deg.
void face(eng::Transform& t, eng::Vec3 dir, float max_deg) {
  dir.y = 0.0f;
  // A vertical or zero direction has no heading, and normalizing it could give NaN; the rotation
  // stays as it was.
  if (glm::length(dir) < 1e-4f) return;
  const eng::Quat want = glm::quatLookAt(glm::normalize(dir), eng::Vec3(0, 1, 0));
  const eng::Quat have = t.rotation();
  // q and -q are the same turn, so abs picks the shorter one; the clamp keeps rounding above 1
  // from making acos return NaN.
  float cosang = std::clamp(std::abs(glm::dot(have, want)), 0.0f, 1.0f);
  const float angle = glm::degrees(2.0f * std::acos(cosang));
  if (angle <= max_deg || angle < 1e-3f) {
    t.set_rotation(want);
    return;
  }
  // The share of the turn allowed now: 90 degrees off with max_deg 3 slerps by 1/30.
  t.set_rotation(glm::slerp(have, want, max_deg / angle));
}

constexpr int kSamplesPerSegment = 16;

}  // namespace

// ------------------------------------------------------------------------------ ground path

void GroundPathFollower::Start() {
  index_ = 0;
  at_waypoint_ = false;
  done_ = false;
}

void GroundPathFollower::FixedUpdate() {
  if (waypoints.empty() || done_) return;
  const float dt = static_cast<float>(engine().time().fixed_delta);
  if (index_ < 0 || index_ >= static_cast<int>(waypoints.size())) index_ = 0;
  eng::Transform& t = transform();

  // Arrival and departure fall in different steps, so hold can still be set after the waypoint is
  // reached and before the follower picks the next one.
  if (at_waypoint_) {
    if (hold) return;  // held at the waypoint it reached
    at_waypoint_ = false;
    if (index_ + 1 < static_cast<int>(waypoints.size())) {
      ++index_;
    } else if (loop) {
      index_ = 0;
    } else {
      done_ = true;
      return;
    }
  }

  float step = std::max(0.0f, speed) * dt;
  eng::Vec3 pos = t.position();
  const eng::Vec3 goal = waypoints[static_cast<std::size_t>(index_)];
  const eng::Vec3 to = goal - pos;
  const float dist = glm::length(to);
  // Past this line step is positive, so a distance that fails the arrival test is above zero and
  // can be divided by.
  if (step <= 0.0f) return;
  if (dist <= step) {
    t.set_position(goal);
    at_waypoint_ = true;
    return;
  }
  const eng::Vec3 dir = to / dist;
  t.set_position(pos + dir * step);
  face(t, dir, turn_rate * dt);
}

// ---------------------------------------------------------------------------------- spline

void SplineFollower::pause(float time_limit) {
  paused_ = true;
  // Zero or a negative limit means no limit: FixedUpdate counts down only a positive pause_left_,
  // so such a pause lasts until resume().
  pause_left_ = std::max(0.0f, time_limit);
}

void SplineFollower::resume() {
  paused_ = false;
  pause_left_ = 0.0f;
}

// Runs from point seg at t = 0 to point seg + 1 at t = 1; the outer two points only shape the
// tangents. Needs at least one point, which build() ensures.
eng::Vec3 SplineFollower::curve(int seg, float t) const {
  const int n = static_cast<int>(points.size());
  auto at = [&](int i) {
    // % keeps the sign in C++, hence the second wrap: with n = 4, index -1 becomes 3. An open path
    // repeats its end points instead.
    if (loop) return points[static_cast<std::size_t>(((i % n) + n) % n)];
    return points[static_cast<std::size_t>(std::clamp(i, 0, n - 1))];
  };
  const eng::Vec3 p0 = at(seg - 1), p1 = at(seg), p2 = at(seg + 1), p3 = at(seg + 2);
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// An arc-length table, so the car keeps its speed on long and short segments alike.
void SplineFollower::build() {
  built_for_ = points;
  samples_.clear();
  lengths_.clear();
  total_ = 0.0f;
  const int n = static_cast<int>(points.size());
  if (n == 0) return;
  if (n == 1) {
    samples_.push_back(points[0]);
    lengths_.push_back(0.0f);
    return;
  }
  // A loop has one more segment, from the last point back to the first.
  const int segments = loop ? n : n - 1;
  for (int s = 0; s < segments; ++s)
    for (int k = 0; k < kSamplesPerSegment; ++k) {
      // k stops short of t = 1, which is the next segment's first sample; the final end is added
      // after the loops. Three open points give 2 * 16 + 1 = 33 samples.
      const eng::Vec3 p = curve(s, static_cast<float>(k) / kSamplesPerSegment);
      if (!samples_.empty()) total_ += glm::length(p - samples_.back());
      samples_.push_back(p);
      lengths_.push_back(total_);
    }
  const eng::Vec3 end = loop ? points[0] : points.back();
  total_ += glm::length(end - samples_.back());
  samples_.push_back(end);
  lengths_.push_back(total_);
}

eng::Vec3 SplineFollower::point_at(float d) const {
  if (samples_.empty()) return points.empty() ? eng::Vec3(0.0f) : points[0];
  if (samples_.size() == 1 || total_ <= 0.0f) return samples_[0];
  // The double fmod brings negative distances into range too: -10 on a loop of 100 becomes 90.
  d = loop ? std::fmod(std::fmod(d, total_) + total_, total_) : std::clamp(d, 0.0f, total_);
  // Finds the first sample beyond d, so d lies between i - 1 and i. At the very end of an open
  // path there is none, and the last sample is returned.
  const auto it = std::upper_bound(lengths_.begin(), lengths_.end(), d);
  const std::size_t i =
      static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, it - lengths_.begin()));
  if (i >= samples_.size()) return samples_.back();
  const float a = lengths_[i - 1], b = lengths_[i];
  const float f = b > a ? (d - a) / (b - a) : 0.0f;
  return glm::mix(samples_[i - 1], samples_[i], f);
}

void SplineFollower::Start() {
  build();
  distance_ = 0.0f;
  if (!samples_.empty()) {
    transform().set_position(point_at(0.0f));
    face(transform(), point_at(1.0f) - point_at(0.0f), 360.0f);
  }
}

void SplineFollower::FixedUpdate() {
  // A changed path is measured again but distance_ is kept, so the car goes on from the same
  // distance along the new curve.
  if (points != built_for_) build();
  if (samples_.empty()) return;
  const float dt = static_cast<float>(engine().time().fixed_delta);
  if (paused_) {
    if (pause_left_ > 0.0f) {
      pause_left_ -= dt;
      // The tolerance absorbs rounding from repeated subtraction, which could otherwise cost one
      // more step. The car moves again in this same step.
      if (pause_left_ <= 1e-6f) resume();
    }
    if (paused_) return;
  }
  if (!loop && distance_ >= total_) return;
  distance_ += std::max(0.0f, speed) * dt;
  if (loop && total_ > 0.0f) distance_ = std::fmod(distance_, total_);
  if (!loop) distance_ = std::min(distance_, total_);
  eng::Transform& t = transform();
  const eng::Vec3 p = point_at(distance_);
  // Heading comes from a point 0.5 further along. At an open end both points coincide, and face()
  // leaves the rotation alone.
  const eng::Vec3 ahead = point_at(distance_ + 0.5f) - p;
  t.set_position(p);
  face(t, ahead, turn_rate * dt);
}

}  // namespace path

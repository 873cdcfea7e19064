/*
 * Lays a chain of straights and arcs from a start pose and answers queries by station or by ground
 * point. The constructor runs advance() over the pieces to store where each one starts, and at()
 * later advances from the stored start of the piece that holds the station. Point queries search
 * coarse_, a polyline sampled at most 2 m apart, so on arcs their answers are close rather than
 * exact.
 */
#include "levels/level_route.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace levels {

eng::Vec2 forward_of(float heading_deg) {
  const float h = glm::radians(heading_deg);
  return {-std::sin(h), -std::cos(h)};
}

eng::Vec2 right_of(float heading_deg) {
  const float h = glm::radians(heading_deg);
  return {std::cos(h), -std::sin(h)};
}

eng::Quat heading_rotation(float heading_deg) {
  return glm::angleAxis(glm::radians(heading_deg), eng::Vec3(0, 1, 0));
}

Pose advance(Pose from, const Piece& piece, float distance, bool reverse) {
  Pose out = from;
  // An arc without a positive radius is followed as a straight, which keeps the division by r
  // below from meeting zero.
  if (piece.kind == Piece::Straight || piece.radius <= 0.0f) {
    out.p += forward_of(from.heading) * (reverse ? -distance : distance);
    return out;
  }
  const float t = static_cast<float>(piece.turn);
  const float r = piece.radius;
  // The centre lies one radius to the side of the turn. From the origin at heading 0, a left arc
  // of radius 10 has its centre at (-10, 0); after 15.7 m the heading is 90 and the position (-10,
  // -10).
  const eng::Vec2 centre = from.p - t * r * right_of(from.heading);
  const float dphi = glm::degrees(distance / r);
  out.heading = from.heading + (reverse ? -t : t) * dphi;
  out.p = centre + t * r * right_of(out.heading);
  return out;
}

RoutePath::RoutePath(Pose start, std::vector<Piece> pieces) : pieces_(std::move(pieces)) {
  Pose pose = start;
  float s = 0.0f;
  for (auto& p : pieces_) {
    p.start = pose;
    p.s0 = s;
    pose = advance(pose, p, p.length);
    s += p.length;
  }
  length_ = s;
  // Needs length_ set first: at() clamps to it, so every sample would otherwise fall on the start.
  coarse_ = sample(2.0f);
}

int RoutePath::piece_at(float s) const {
  if (pieces_.empty()) return -1;
  // A joint belongs to the later piece: with pieces of 10 m and 5 m, station 10 gives index 1.
  // Station 15 matches none and falls to the last piece.
  for (std::size_t i = 0; i < pieces_.size(); ++i)
    if (s < pieces_[i].s0 + pieces_[i].length) return static_cast<int>(i);
  return static_cast<int>(pieces_.size()) - 1;
}

Pose RoutePath::at(float s) const {
  if (pieces_.empty()) return {};
  s = std::clamp(s, 0.0f, length_);
  const Piece& p = pieces_[piece_at(s)];
  return advance(p.start, p, s - p.s0);
}

std::vector<eng::Vec2> RoutePath::sample(float step) const {
  std::vector<eng::Vec2> out;
  if (pieces_.empty()) return out;
  // Rounded up so the points fit the route evenly: 5 m at step 2 gives 3 intervals of 1.67 m.
  const int n = std::max(1, static_cast<int>(std::ceil(length_ / step)));
  out.reserve(n + 1);
  for (int i = 0; i <= n; ++i) out.push_back(at(length_ * static_cast<float>(i) / n).p);
  return out;
}

float RoutePath::distance_to(eng::Vec2 p) const {
  float best = std::numeric_limits<float>::max();
  for (std::size_t i = 1; i < coarse_.size(); ++i) {
    const eng::Vec2 a = coarse_[i - 1], b = coarse_[i];
    const eng::Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float u = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, glm::length(p - (a + u * ab)));
  }
  if (coarse_.size() == 1) best = glm::length(p - coarse_[0]);
  return best;
}

float RoutePath::station_of(eng::Vec2 p) const {
  float best = std::numeric_limits<float>::max(), best_s = 0.0f;
  // The real spacing, not the nominal 2 m, or stations would drift along the route.
  const float step = coarse_.size() > 1 ? length_ / static_cast<float>(coarse_.size() - 1) : 0.0f;
  for (std::size_t i = 1; i < coarse_.size(); ++i) {
    const eng::Vec2 a = coarse_[i - 1], b = coarse_[i];
    const eng::Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float u = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const float d = glm::length(p - (a + u * ab));
    // Strictly less, so on a tie the earlier station wins.
    if (d < best) {
      best = d;
      best_s = (static_cast<float>(i - 1) + u) * step;
    }
  }
  return best_s;
}

}  // namespace levels

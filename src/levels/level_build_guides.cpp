// Guide paint: chevrons and a dashed guide line on the bus's lane through every bend of a route,
// a guide line into every stop, and in a yard a guide line along the last leg into the bay, so
// the line to drive is there on the road to be seen.
#include <cmath>

#include "art/prefabs.h"
#include "levels/level_build.h"

namespace levels {

namespace {

constexpr float kLeadIn = 25.0f;   // the guide begins this far before a bend
constexpr float kLeadOut = 10.0f;  // and ends this far after it
constexpr float kChevronEvery = 6.0f;
constexpr float kDash = 2.0f, kDashGap = 1.5f;
constexpr float kStopLead = 30.0f;  // a stop's guide line begins this far before its box

// Where paint of its own lies on the lane: boxes, stripes, stop lines.
bool marked_ground(const PickupLevel& p, float s) {
  for (const Feature& f : p.features) {
    const bool painted = f.kind == Feature::Stop || f.kind == Feature::Toll ||
                         f.kind == Feature::Crossing || f.kind == Feature::Junction ||
                         f.kind == Feature::Zebra;
    if (painted && s > f.at - 8.0f && s < f.at + 8.0f) return true;
  }
  return false;
}

void dashes(BuildCtx& c, float a, float b, eng::Material* paint) {
  const PickupLevel& p = c.d.pickup;
  for (float s = std::max(0.5f, a); s + kDash < std::min(b, p.route.length() - 1.0f);
       s += kDash + kDashGap) {
    if (marked_ground(p, s + kDash * 0.5f)) continue;
    const Pose q = p.route.at(s + kDash * 0.5f);
    c.flat("guide_dash", nullptr, lane_point(p, s + kDash * 0.5f), q.heading, {0.18f, 0.01f, kDash},
           paint, 0.021f);
  }
}

}  // namespace

void build_guides(BuildCtx& c) {
  const PickupLevel& p = c.d.pickup;
  eng::Material* paint = &art::guide_paint(c.e);
  const float lane_width = p.road_width / 2;
  for (const Piece& piece : p.route.pieces()) {
    if (piece.kind != Piece::Arc) continue;
    const float end = piece.s0 + piece.length;
    dashes(c, piece.s0 - kLeadIn, end + kLeadOut, paint);
    // Chevrons astride the guide line, pointing the way through the bend.
    const int n = std::max(1, static_cast<int>(piece.length / kChevronEvery));
    for (int i = 0; i < n; ++i) {
      const float s = piece.s0 + piece.length * (static_cast<float>(i) + 0.5f) / n;
      if (marked_ground(p, s)) continue;
      auto& ch = art::road_chevron(c.e, c.t.set_piece, lane_width * 0.75f);
      ch.transform().local_position = to3(lane_point(p, s), 0.021f);
      ch.transform().local_rotation = heading_rotation(p.route.at(s).heading);
      c.count += 3;
    }
  }
  for (const Feature& f : p.features)
    if (f.kind == Feature::Stop) {
      // Up to the box itself, which the stop's own paint marks.
      for (float s = f.at - kStopLead; s + kDash < f.at - 0.5f; s += kDash + kDashGap) {
        const Pose q = p.route.at(s + kDash * 0.5f);
        c.flat("guide_dash", nullptr, lane_point(p, s + kDash * 0.5f), q.heading,
               {0.18f, 0.01f, kDash}, paint, 0.021f);
      }
    }
}

void build_bay_guide(BuildCtx& c) {
  const ParkingLevel& p = c.d.parking;
  if (p.drive.empty()) return;
  eng::Material* paint = &art::guide_paint(c.e);
  const int last = static_cast<int>(p.drive.size()) - 1;
  const Box2 bay = bay_box(p);
  // The bus centre's way along the last leg, dashed, up to the bay's own outline.
  float run = 0.0f;
  const auto pts = sample_drive(p, 0.25f);
  for (std::size_t i = 1; i < pts.size(); ++i) {
    if (pts[i].leg != last) continue;
    const eng::Vec2 a = pts[i - 1].pose.p, b = pts[i].pose.p;
    run += glm::length(b - a);
    if (std::fmod(run, kDash + kDashGap) > 0.5f) continue;
    const eng::Vec2 mid = (a + b) * 0.5f;
    const Box2 dash{mid, {0.1f, 0.25f}, pts[i].pose.heading};
    if (inside(dash, bay, 0.0f)) break;
    c.flat("guide_dash", nullptr, mid, pts[i].pose.heading, {0.18f, 0.01f, 0.5f}, paint, 0.021f);
  }
}

}  // namespace levels

// A plain steering and speed controller drives the bus along a city route with right-angle turns
// and stops at its end: the vehicle is predictable enough for an autopilot.
#include <cmath>

#include "physics_fixture.h"

namespace {

using eng::Vec3;

// Closest point on the polyline and the point `ahead` metres further along it.
struct Track {
  std::vector<Vec3> pts;
  float project(Vec3 p, float* cross) const {
    float best = 1e9f, along = 0.0f, run = 0.0f;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      const Vec3 a = pts[i], b = pts[i + 1];
      const float len = glm::length(b - a);
      const float t = std::clamp(glm::dot(p - a, b - a) / (len * len), 0.0f, 1.0f);
      const float d = pt::planar_distance(p, a + (b - a) * t);
      if (d < best) {
        best = d;
        along = run + t * len;
      }
      run += len;
    }
    if (cross) *cross = best;
    return along;
  }
  Vec3 at(float s) const {
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      const float len = glm::length(pts[i + 1] - pts[i]);
      if (s <= len) return pts[i] + (pts[i + 1] - pts[i]) * (s / len);
      s -= len;
    }
    return pts.back();
  }
  float length() const {
    float l = 0.0f;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) l += glm::length(pts[i + 1] - pts[i]);
    return l;
  }
  // The sharpest heading change within `span` metres ahead, degrees.
  float bend_ahead(float s, float span) const {
    float worst = 0.0f;
    for (float d = 0.0f; d < span; d += 2.0f) {
      const Vec3 a = at(s + d + 2.0f) - at(s + d), b = at(s + d + 6.0f) - at(s + d + 4.0f);
      if (glm::length(a) < 0.5f || glm::length(b) < 0.5f) continue;
      worst = std::max(worst, glm::degrees(std::acos(std::clamp(
                                  glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f))));
    }
    return worst;
  }
};

TEST(Route, PurePursuitDrivesTheBusRoundCornersAndStopsAtTheEnd) {
  pt::Bus bus;
  pt::Scene s([&](eng::Engine& e) {
    pt::ground(e, 1000.0f);
    bus = pt::make_bus(e);
  });
  s.seconds(1.0);
  const Track route{{Vec3(0, 0, 0), Vec3(0, 0, -120), Vec3(80, 0, -120), Vec3(80, 0, -220),
                     Vec3(-20, 0, -220), Vec3(-20, 0, -320)}};
  veh::VehicleController& vc = *bus.vc;
  vc.engine_running = true;
  const float total = route.length();
  float worst_cross = 0.0f, worst_corner = 0.0f;
  bool arrived = false;
  for (int frame = 0; frame < 60 * 120 && !arrived; ++frame) {
    const Vec3 p = bus.root->transform().position();
    float cross = 0.0f;
    const float along = route.project(p, &cross);
    // Away from the corners the bus keeps to the line; a 12 m bus cuts a right-angle corner.
    const bool near_corner = route.bend_ahead(along - 25.0f, 50.0f) > 30.0f;
    float& worst = near_corner ? worst_corner : worst_cross;
    if (along > 10.0f) worst = std::max(worst, cross);
    const float kmh = vc.speed_kmh();
    const float left = total - along;

    // Steering: pure pursuit on the rear axle.
    const float look = 7.0f + 0.2f * kmh;
    const Vec3 goal = route.at(along + look);
    const Vec3 fwd = bus.root->transform().forward();
    const Vec3 right = bus.root->transform().right();
    const Vec3 to = goal - p;
    const float alpha = std::atan2(glm::dot(to, right), glm::dot(to, fwd));
    const float delta = std::atan(2.0f * vc.wheelbase * std::sin(alpha) / look);
    vc.steer = std::clamp(glm::degrees(delta) / vc.steer_lock_degrees(kmh), -1.0f, 1.0f);

    // Speed: slow for bends (until back on the line) and for the end.
    float target = route.bend_ahead(along, 30.0f) > 30.0f || cross > 1.0f ? 16.0f : 40.0f;
    target = std::min(target, std::sqrt(std::max(0.0f, left - 2.0f)) * 7.0f);  // a bus's brakes
    if (left < 3.0f) target = 0.0f;
    const float err = target - kmh;
    vc.throttle = std::clamp(err * 0.15f, 0.0f, 1.0f);
    vc.brake = std::clamp(-err * 0.08f, 0.0f, 1.0f);
    if (target == 0.0f) vc.brake = 1.0f;
    s.frames(1);
    arrived = left < 4.0f && kmh < 0.5f;
  }
  const Vec3 end = bus.root->transform().position();
  EXPECT_TRUE(arrived);
  EXPECT_LT(pt::planar_distance(end, route.pts.back()), 4.0f);
  EXPECT_LT(worst_cross, 1.25f);  // within its lane
  EXPECT_LT(worst_corner, 3.0f);
  EXPECT_GT(bus.root->transform().up().y, 0.98f);
}

}  // namespace

// The autopilot's driving math: rear-axle path, tracking, pure pursuit both ways, speed plan.
#include "autopilot/autopilot_drive.h"

#include <gtest/gtest.h>

namespace {

using eng::Vec2;
using eng::Vec3;

std::vector<Vec3> line(Vec3 a, Vec3 b, int n) {
  std::vector<Vec3> out;
  for (int i = 0; i <= n; ++i) out.push_back(a + (b - a) * (static_cast<float>(i) / n));
  return out;
}

TEST(AutopilotDrive, RearAxlePathSitsBehindTheCentreAndKeepsItsStations) {
  // Forwards along -Z: the rear axle trails at +Z.
  const auto centre = line({0, 0, 0}, {0, 0, -20}, 10);
  std::vector<float> st;
  for (int i = 0; i <= 10; ++i) st.push_back(100.0f + 2.0f * i);
  const auto fwd = ap::rear_axle_path(centre, {}, {}, st);
  ASSERT_EQ(fwd.size(), 11u);
  EXPECT_NEAR(fwd[0].p.y, ap::kRearAxle, 1e-4f);
  EXPECT_NEAR(fwd[5].s, 110.0f, 1e-4f);
  // The same points driven in reverse: the bus faces +Z, so its rear axle is at -Z of each point.
  const std::vector<int> rev(11, 1);
  const auto back = ap::rear_axle_path(centre, rev, {});
  EXPECT_NEAR(back[0].p.y, -ap::kRearAxle, 1e-4f);
  EXPECT_TRUE(back[3].reverse);
  EXPECT_NEAR(back[10].s, 20.0f, 1e-3f);
}

TEST(AutopilotDrive, TrackerStaysOnItsStretchWhereTheRouteComesBackClose) {
  // Out 60 m along -Z and back 60 m along a parallel line 6 m to the side (a hairpin).
  std::vector<ap::PathPoint> pts;
  for (int i = 0; i <= 30; ++i) pts.push_back({{0.0f, -2.0f * i}, 2.0f * i, false, 0});
  for (int i = 1; i <= 30; ++i)
    pts.push_back({{6.0f, -60.0f + 2.0f * i}, 60.0f + 6.0f + 2.0f * i, false, 0});
  ap::Tracker t(pts);
  // Half-way out, closer to the return line than to the way out, the tracker keeps the way out.
  float s = 0;
  for (float z = 0; z >= -30.0f; z -= 1.0f) s = t.project({3.2f, z});
  EXPECT_NEAR(s, 30.0f, 0.5f);
  EXPECT_NEAR(t.point_at(31.0f).y, -31.0f, 1e-3f);
  EXPECT_NEAR(t.curvature_at(20.0f), 0.0f, 1e-4f);
}

TEST(AutopilotDrive, PursuitSteersTowardsTheTargetForwardsAndTheRearTowardsItBackwards) {
  const Vec2 fwd{0, -1}, right{1, 0};
  // Target ahead and to the right: wheels right.
  EXPECT_GT(ap::pursuit_steer({0, 0}, fwd, right, {2, -10}, false, 30), 0.0f);
  EXPECT_LT(ap::pursuit_steer({0, 0}, fwd, right, {-2, -10}, false, 30), 0.0f);
  EXPECT_NEAR(ap::pursuit_steer({0, 0}, fwd, right, {0, -10}, false, 30), 0.0f, 1e-6f);
  // Backing up with the target behind and to the right: wheels right too (the rear follows them).
  EXPECT_GT(ap::pursuit_steer({0, 0}, fwd, right, {2, 10}, true, 30), 0.0f);
  EXPECT_LT(ap::pursuit_steer({0, 0}, fwd, right, {-2, 10}, true, 30), 0.0f);
  // A target the wheels cannot reach saturates at full lock.
  EXPECT_FLOAT_EQ(ap::pursuit_steer({0, 0}, fwd, right, {10, -1}, false, 30), 1.0f);
}

TEST(AutopilotDrive, SpeedPlanAndPedals) {
  EXPECT_FLOAT_EQ(ap::approach_speed(0.0f, 2.0f, 1.5f), 2.0f);
  EXPECT_NEAR(ap::approach_speed(12.0f, 0.0f, 1.5f), 6.0f, 1e-4f);
  EXPECT_FLOAT_EQ(ap::approach_speed(-3.0f, 0.0f, 1.5f), 0.0f);
  const ap::Pedals go = ap::speed_control(0.0f, 10.0f);
  EXPECT_GT(go.throttle, 0.9f);
  EXPECT_EQ(go.brake, 0.0f);
  const ap::Pedals slow = ap::speed_control(10.0f, 5.0f);
  EXPECT_EQ(slow.throttle, 0.0f);
  EXPECT_GT(slow.brake, 0.0f);
  // Asked to stand: brakes, fully once nearly still.
  EXPECT_FLOAT_EQ(ap::speed_control(0.1f, 0.0f).brake, 1.0f);
  EXPECT_EQ(ap::speed_control(0.1f, 0.0f).throttle, 0.0f);
}

}  // namespace

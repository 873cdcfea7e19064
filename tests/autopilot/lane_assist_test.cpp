// The lane assist: the wheel angle that holds a lane's curve, and a bus let go in the first bend
// of pick-up 1 that stays on the road with it (and leaves it without).
#include <gtest/gtest.h>

#include <cmath>

#include "autopilot/lane_keeper.h"
#include "driving/level_targets.h"
#include "menu/mainmanu.h"
#include "platform/vehicle.h"
#include "state/modes.h"
#include "support/scene_fixture.h"

namespace {

using eng::Vec2;
using eng::Vec3;

// A lane 40 m straight along -Z, then a right-hand quarter circle of radius `r`.
ap::Tracker bend_lane(float r) {
  std::vector<ap::PathPoint> pts;
  float s = 0.0f;
  for (int i = 0; i <= 20; ++i, s += 2.0f) pts.push_back({{0.0f, -s}, s, false, 0});
  const float step = 2.0f / r;
  for (float a = step; a <= 1.5708f; a += step, s += 2.0f)
    pts.push_back({{r - r * std::cos(a), -40.0f - r * std::sin(a)}, s, false, 0});
  return ap::Tracker(pts);
}

TEST(LaneHold, FollowsTheCurvePullsBackGentlyAndLetsGoOffTheLane) {
  const ap::Tracker lane = bend_lane(20.0f);
  const float curve = glm::degrees(std::atan(ap::kWheelbase / 20.0f));
  struct Case {
    const char* what;
    Vec2 rear, fwd;
    bool valid;
    float lo, hi;  // the wheel angle, degrees
  };
  const float a = 0.6f;  // radians into the arc
  const Vec2 on_arc{20.0f - 20.0f * std::cos(a), -40.0f - 20.0f * std::sin(a)};
  const Vec2 tangent{std::sin(a), -std::cos(a)};
  const Vec2 outward{-std::cos(a), -std::sin(a)};
  const Case cases[] = {
      {"on the straight", {0.0f, -10.0f}, {0.0f, -1.0f}, true, -0.5f, 0.5f},
      {"in the bend", on_arc, tangent, true, curve - 1.0f, curve + 1.0f},
      {"wide in the bend: a little more", on_arc + outward * 1.5f, tangent, true, curve,
       curve + 6.01f},
      {"left of the straight: back right", {-1.5f, -10.0f}, {0.0f, -1.0f}, true, 0.2f, 6.01f},
      {"off the lane", {-6.0f, -10.0f}, {0.0f, -1.0f}, false, 0, 0},
      {"facing away", {0.0f, -10.0f}, glm::normalize(Vec2(1.0f, -1.0f)), false, 0, 0},
  };
  for (const Case& c : cases) {
    std::size_t hint = 0;
    const ap::LaneHold h = ap::lane_hold(lane, hint, c.rear, c.fwd, 6.0f);
    EXPECT_EQ(h.valid, c.valid) << c.what;
    if (!c.valid) continue;
    EXPECT_GE(h.degrees, c.lo) << c.what;
    EXPECT_LE(h.degrees, c.hi) << c.what;
  }
  std::size_t hint = 0;
  EXPECT_FALSE(ap::lane_hold(lane, hint, {0.0f, -10.0f}, {0.0f, -1.0f}, 0.5f).valid)
      << "at a crawl the player is manoeuvring";
}

// Pick-up 1 staged headless; the bus is put on the lane 40 m before the first real bend (past
// the first stop) and driven at 18 km/h by its pedals with no steering held.
class LaneAssistLevel : public ::testing::Test {
 protected:
  // Most metres the bus's centre strays from the lane's centre through the bend.
  float stray(bool assist) {
    bt::Harness h;
    h.boot();
    mainmanu::formode = modes::pickup;
    mainmanu::pk_levelno = 1;
    mainmanu::pr_levelno = 0;
    h.load("gameplay");
    h.frames(1);
    if (!assist) h.set_key(ap::kLaneAssistOffKey, 1);
    const auto* built = h.e().service<LevelBuildResult>();
    if (!built) ADD_FAILURE() << "no build result";
    if (!built) return 0.0f;
    const std::vector<Vec3>& path = built->route.path;
    const std::size_t bend =
        first_bend(path, built->route.stops.empty() ? 0.0f : built->route.stops.front().halt.z);
    auto* vc = h.comp<veh::VehicleController>();
    eng::GameObject& bus = vc->object();
    const std::size_t from = bend > 20 ? bend - 20 : 0;
    const Vec3 p = path[from], q = path[from + 1];
    bus.transform().local_position = p;
    bus.transform().local_rotation =
        glm::angleAxis(std::atan2(-(q.x - p.x), -(q.z - p.z)), Vec3(0, 1, 0));
    bus.get<eng::RigidBody>()->set_kinematic(false);
    vc->engine_running = true;
    float worst = 0.0f;
    for (int i = 0; i < 60 * 20; ++i) {
      const float kmh = vc->speed_kmh();
      vc->throttle = std::clamp((18.0f - kmh) * 0.3f + 0.2f, 0.0f, 1.0f);
      h.frames(1);
      const Vec3 at = bus.transform().position();
      float d = 1e9f;
      for (std::size_t k = from; k + 1 < std::min(path.size(), bend + 40); ++k) {
        const Vec2 a(path[k].x, path[k].z), ab = Vec2(path[k + 1].x, path[k + 1].z) - a;
        const Vec2 pa = Vec2(at.x, at.z) - a;
        const float u =
            std::clamp(glm::dot(pa, ab) / std::max(1e-6f, glm::dot(ab, ab)), 0.0f, 1.0f);
        d = std::min(d, glm::length(pa - ab * u));
      }
      worst = std::max(worst, d);
      if (glm::length(Vec2(at.x - path[bend + 30].x, at.z - path[bend + 30].z)) < 4.0f) break;
    }
    return worst;
  }

  // The first point past `after_z` where the lane turns more than 30 degrees over 20 m.
  static std::size_t first_bend(const std::vector<Vec3>& path, float after_z) {
    for (std::size_t i = 10; i + 10 < path.size(); ++i) {
      if (after_z != 0.0f && path[i].z > after_z - 5.0f) continue;
      const Vec2 a(path[i].x - path[i - 5].x, path[i].z - path[i - 5].z);
      const Vec2 b(path[i + 10].x - path[i].x, path[i + 10].z - path[i].z);
      const float turn =
          std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
      if (turn > glm::radians(30.0f)) return i;
    }
    return path.size() / 2;
  }
};

TEST_F(LaneAssistLevel, ABusLetGoInTheFirstBendStaysOnTheRoad) {
  const float with = stray(true);
  EXPECT_LT(with, 1.5f) << "metres off the lane's centre with the assist";
  const float without = stray(false);
  EXPECT_GT(without, 4.0f) << "metres off the lane's centre without it";
}

}  // namespace

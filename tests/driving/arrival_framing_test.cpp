// The finale camera keeps the bus in view: walls between them pull it in, poles and kerbs do not,
// and its circle starts from a side no building blocks.
#include "driving/arrival_framing.h"

#include <gtest/gtest.h>

#include "level_fixture.h"

namespace {

using eng::Vec3;

class ArrivalFramingTest : public lt::LevelTest {
 protected:
  // Far from the level's own content, so only the test's solids are near.
  const Vec3 spot{4000, 0, 4000};
  eng::GameObject& solid(const char* name, Vec3 at, Vec3 size) {
    eng::GameObject& o = e().create(name);
    o.transform().set_position(spot + at);
    o.add<eng::Collider>(eng::ColliderShape::Box, size);
    return o;
  }
  driving::ArrivalFraming& framing() { return *gp().last_camera->get<driving::ArrivalFraming>(); }
};

TEST_F(ArrivalFramingTest, WallsBlockTheViewPolesKerbsAndTheRoadDoNot) {
  pickup(1, no_physics());
  bus().transform().set_position(spot);
  solid("pole", {4, 3, 0}, {0.3f, 6, 0.3f});
  solid("kerb", {6, 0.08f, 0}, {0.3f, 0.17f, 40});
  solid("road", {8, -0.02f, 0}, {8, 0.05f, 40});
  const Vec3 from = spot + Vec3(0, 2, 0), east{1, 0, 0};
  EXPECT_FLOAT_EQ(framing().clear_distance(from, east, 20), 20.0f);
  solid("wall", {12, 4, 0}, {2, 8, 10});
  EXPECT_NEAR(framing().clear_distance(from, east, 20), 11.0f, 1e-3f);
  EXPECT_FLOAT_EQ(framing().clear_distance(from, -east, 20), 20.0f);
}

TEST_F(ArrivalFramingTest, TheCircleStartsClearOfBuildingsAndPullsInBeforeThem) {
  pickup(1, no_physics());
  bus().transform().set_position(spot);
  bus().transform().set_rotation(eng::Quat(1, 0, 0, 0));  // facing -Z: its left is -X
  // A building all along the bus's left (road) side: the view goes round to the right.
  solid("building_left", {-9, 5, 0}, {4, 10, 60});
  eng::GameObject& cam = *gp().last_camera;
  cam.set_active(true);
  h().frames(1);
  const Vec3 rel = cam.transform().position() - spot;
  EXPECT_GT(rel.x, -7.0f) << "the camera starts clear of the building";
  EXPECT_GT(glm::length(rel), 15.0f) << "at its full distance";
  const float clear =
      framing().clear_distance(spot + Vec3(0, 2, 0), glm::normalize(rel - Vec3(0, 2, 0)), 100.0f);
  EXPECT_GE(clear + 0.01f, glm::length(rel - Vec3(0, 2, 0)));
  // Boxed in on every side: it pulls in and stays between the walls.
  solid("building_right", {9, 5, 0}, {4, 10, 60});
  solid("building_front", {0, 5, -14}, {40, 10, 4});
  solid("building_back", {0, 5, 14}, {40, 10, 4});
  h().frames(2);
  const Vec3 boxed = cam.transform().position() - spot;
  EXPECT_LT(std::abs(boxed.x), 7.0f);
  EXPECT_LT(std::abs(boxed.z), 12.0f);
}

}  // namespace

// A blocked bus is told how to go on, and RESET puts it back where it left off: gas held against
// a solid or off the lane long enough brings a notice naming what blocks it and a pulsing RESET;
// the re-spawn point follows the bus along its lane.
#include "driving/rescue.h"

#include "driving/guidance.h"
#include "level_fixture.h"
#include "scenes/gameplay_scene_parts.h"

namespace {

using eng::Vec3;

class RescueTest : public lt::LevelTest {
 protected:
  driving::Rescue& rescue() { return *bus().get<driving::Rescue>(); }
  const RouteInfo& route() { return h().comp<gp_scene::StagedLevel>()->result.route; }
  std::string banner() {
    auto* t = h().obj("notice_text")->get<eng::Text>();
    return h().active("notice_banner") && t ? t->text : "";
  }
  float reset_glow() { return gp().born_bt->object().get<eng::Image>()->outline.a; }
  // The bus's centre `lateral` metres right of the lane's centre at station s, facing along it,
  // moving forward at kmh.
  void put(float s, float lateral, float kmh) {
    const Vec3 a = driving::point_at(route(), s), b = driving::point_at(route(), s + 1.0f);
    const Vec3 along = glm::normalize(b - a), right{-along.z, 0, along.x};
    bus().transform().set_position(a + right * lateral);
    bus().transform().set_rotation(glm::quatLookAtRH(along, Vec3(0, 1, 0)));
    body().velocity = along * (kmh / 3.6f);
  }
  void drive_ready() {
    vehicle().set_enabled(false);  // the test owns the readings
    vehicle().engine_running = true;
  }
};

TEST_F(RescueTest, GasHeldAgainstATreeNamesItAndPulsesResetAfterASecondAndAHalf) {
  pickup(1, no_physics());
  drive_ready();
  put(40.0f, 0.0f, 0.0f);
  h().frames(2);
  eng::GameObject& tree = e().create("tree");
  collide(tree);
  e().input().set_key(eng::Key::Up, true);
  h().advance(1.3);
  EXPECT_EQ(rescue().blocked(), "");
  EXPECT_EQ(reset_glow(), 0.0f);
  h().advance(0.4);
  EXPECT_EQ(rescue().blocked(), "tree");
  EXPECT_EQ(banner(), "Blocked by a tree: reverse, or RESET");
  // RESET pulses while the bus stays blocked.
  float lo = 1.0f, hi = 0.0f;
  for (int i = 0; i < 30; ++i) {
    h().frames(1);
    lo = std::min(lo, reset_glow());
    hi = std::max(hi, reset_glow());
  }
  EXPECT_GT(hi - lo, 0.3f);
  // Moving again (here backwards, in reverse) ends it and the glow goes.
  vehicle().reverse = true;
  put(38.0f, 0.0f, -6.0f);
  h().advance(0.8);
  EXPECT_EQ(rescue().blocked(), "");
  EXPECT_EQ(reset_glow(), 0.0f);
}

TEST_F(RescueTest, NoGasOrNoEngineIsNoBlock) {
  pickup(1, no_physics());
  drive_ready();
  put(40.0f, 0.0f, 0.0f);
  h().advance(3.0);  // standing without gas: waiting, not blocked
  EXPECT_EQ(rescue().blocked(), "");
  vehicle().engine_running = false;
  e().input().set_key(eng::Key::Up, true);
  h().advance(3.0);
  EXPECT_EQ(rescue().blocked(), "");
}

TEST_F(RescueTest, OffTheLaneOnThePavementForTwoSecondsTellsHowToGoOn) {
  pickup(1, no_physics());
  drive_ready();
  // Half the bus over the kerb, rolling along the pavement: no reset zone there.
  const float pavement = route().lane_offset + 1.5f;
  put(40.0f, pavement, 8.0f);
  h().advance(1.8);
  EXPECT_EQ(rescue().blocked(), "");
  EXPECT_TRUE(rescue().off_lane());
  put(40.0f, pavement, 8.0f);
  h().advance(0.4);
  EXPECT_EQ(rescue().blocked(), "off the road");
  EXPECT_EQ(banner(), "Off the road: steer back onto the lane, or RESET");
  EXPECT_GT(reset_glow(), 0.0f);
}

TEST_F(RescueTest, TheRespawnPointFollowsTheBusAlongItsLaneAndResetPutsItThere) {
  pickup(1, no_physics());
  drive_ready();
  const Vec3 start = gp().re->transform().position();
  for (float s = 10.0f; s <= 90.0f; s += 2.0f) {
    put(s, 0.4f, 20.0f);
    h().frames(1);
  }
  EXPECT_NEAR(rescue().progress(), 90.0f, 1.5f);
  // Off the road, then RESET: back on the lane a little behind the last point passed, facing
  // along the road.
  put(95.0f, 9.0f, 0.0f);
  bus().transform().set_rotation(glm::angleAxis(glm::radians(70.0f), Vec3(0, 1, 0)));
  h().frames(1);
  ASSERT_TRUE(h().press("re_born"));
  const Vec3 at = bus().transform().position();
  EXPECT_GT(glm::length(at - start), 60.0f);
  int hint = -1;
  const float s = driving::station_of(route(), at, hint);
  EXPECT_NEAR(s, 87.0f, 2.0f);
  EXPECT_LT(glm::length(eng::Vec2(at.x, at.z) - eng::Vec2(driving::point_at(route(), s).x,
                                                          driving::point_at(route(), s).z)),
            0.2f);
  const Vec3 along =
      glm::normalize(driving::point_at(route(), s + 1.0f) - driving::point_at(route(), s - 1.0f));
  EXPECT_GT(glm::dot(bus().transform().forward(), along), 0.99f);
}

TEST(Rescue, MessagesAndNames) {
  EXPECT_EQ(driving::Rescue::blocked_message("lamp post", false),
            "Blocked by a lamp post: reverse, or RESET");
  EXPECT_EQ(driving::Rescue::blocked_message("cone", true),
            "Blocked by a cone: drive forward, or RESET");
  EXPECT_EQ(driving::Rescue::blocked_message("something", false), "Blocked: reverse, or RESET");
  // The lane's centre 2 m right of a road 8 m wide: the kerb 2 m further right, the far edge 6 m
  // to the left.
  EXPECT_TRUE(driving::Rescue::on_road(0.0f, 2.0f));
  EXPECT_TRUE(driving::Rescue::on_road(1.9f, 2.0f));
  EXPECT_FALSE(driving::Rescue::on_road(2.6f, 2.0f));  // the centre over the kerb
  EXPECT_TRUE(driving::Rescue::on_road(-5.5f, 2.0f));
  EXPECT_FALSE(driving::Rescue::on_road(-6.5f, 2.0f));
}

}  // namespace

// What the remote view says of a level in play: the bus where it stands from the level's first
// frame, the chances left, what holds the bus, what blocks it, the crossing, and the level's own
// clock.
#include "app/remote_view.h"

#include <gtest/gtest.h>

#include "driving/gameplay.h"
#include "driving/rescue.h"
#include "menu/mainmanu.h"
#include "platform/vehicle.h"
#include "state/modes.h"
#include "support/scene_fixture.h"

namespace {

using json = nlohmann::ordered_json;

class RemoteViewTest : public ::testing::Test {
 protected:
  // Boots, idles a while in the boot scene, then has the driving scene loaded for the level the
  // way a level button does: carried out at the end of a frame, started in the next.
  void stage(int mode, int pk, int pr) {
    h_.boot();
    h_.advance(1.0);
    view_.frame();
    mainmanu::formode = mode;
    mainmanu::pk_levelno = pk;
    mainmanu::pr_levelno = pr;
    h_.e().scenes().load("gameplay");
    h_.frames(1);
  }
  gameplay& gp() { return *h_.comp<gameplay>(); }
  bt::Harness h_;
  app::RemoteView view_{h_.e()};
};

TEST_F(RemoteViewTest, TheFirstFrameShowsTheBusAtItsStartAndTheLevelClockAtZero) {
  stage(modes::pickup, 1, 0);
  const json route = *view_.route();
  const json f = view_.frame();  // before the scene has run a frame
  ASSERT_TRUE(f["bus"].is_object()) << f.dump();
  EXPECT_FALSE(route["centreline"].empty());
  // Where the level's start puts it once the scene runs, not the origin.
  h_.frames(1);
  const json started = view_.frame();
  for (const char* k : {"x", "z", "heading"}) EXPECT_EQ(f["bus"][k], started["bus"][k]) << k;
  EXPECT_GT(std::abs(f["bus"]["x"].get<double>()) + std::abs(f["bus"]["z"].get<double>()), 1.0);
  EXPECT_EQ(f["level_t"], 0.0);
  EXPECT_GT(f["t"].get<double>(), 0.9);
  h_.advance(2.0);
  const json g = view_.frame();
  EXPECT_NEAR(g["level_t"].get<double>(), 2.0 + 1.0 / 60.0, 0.02);
  EXPECT_TRUE(g["chances"].is_null());  // a route has none
  EXPECT_TRUE(g["held"].is_null());
  EXPECT_TRUE(g["blocked"].is_null());
  ASSERT_TRUE(g["crossing"].is_object()) << g.dump();
  EXPECT_EQ(g["crossing"]["barrier"], "down");
  EXPECT_EQ(g["crossing"]["lights"], "red");
  EXPECT_EQ(g["crossing"]["train"], false);
}

TEST_F(RemoteViewTest, HeldAtAStopWithTheBoardingSecondsLeft) {
  stage(modes::pickup, 1, 0);
  h_.frames(2);
  eng::GameObject* stop = h_.e().find_with_tag("start_parking", true);
  ASSERT_NE(stop, nullptr);
  h_.e().send_trigger_enter(*gp().myplayer, *stop);
  h_.frames(1);
  json f = view_.frame();
  ASSERT_TRUE(f["held"].is_object()) << f.dump();
  EXPECT_EQ(f["held"]["at"], "stop");
  EXPECT_TRUE(f["held"]["boarding_s"].is_null());  // the door not yet opened
  ASSERT_TRUE(h_.press("dooranimation"));
  h_.advance(5.0);
  f = view_.frame();
  EXPECT_NEAR(f["held"]["boarding_s"].get<double>(), 10.0, 0.2) << f.dump();
  h_.advance(10.5);
  EXPECT_TRUE(view_.frame()["held"].is_null());
}

TEST_F(RemoteViewTest, ParkingCountsTheChancesAndABlockedBusSaysWhat) {
  stage(modes::parking, 0, 1);
  h_.frames(2);
  EXPECT_EQ(view_.frame()["chances"], 3);
  eng::GameObject& cone = h_.e().create("obstacle_cone");
  cone.tag = "parkingfail";
  h_.e().send_collision_enter(*gp().myplayer, cone);
  h_.frames(1);
  json f = view_.frame();
  EXPECT_EQ(f["chances"], 2);
  EXPECT_TRUE(f["crossing"].is_null());
  // Gas held against it, going nowhere.
  veh::VehicleController& v = *gp().strt;
  v.set_enabled(false);
  v.engine_running = true;
  gp().myplayer->get<eng::RigidBody>()->set_kinematic(true);
  gp().myplayer->get<eng::RigidBody>()->set_kinematic(false);
  h_.e().input().set_key(eng::Key::Up, true);
  h_.advance(1.7);
  f = view_.frame();
  EXPECT_EQ(f["blocked"], "cone") << f.dump();
}

}  // namespace

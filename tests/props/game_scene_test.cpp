// The props in the game's own scenes: the driving scene of a pick-up level and the menu.
#include <gtest/gtest.h>

#include <memory>

#include "ads/AdOnOff.h"
#include "ads/GamesAdBtnz.h"
#include "ads/GoogleAdMobController.h"
#include "menu/mainmanu.h"
#include "props/toool.h"
#include "props/train.h"
#include "props/whel.h"
#include "state/modes.h"
#include "support/scene_fixture.h"

namespace {

// Runs the game's own scenes in a harness and checks the props through what a player would touch:
// zones, panels, buttons, coins. A driving test first calls stage(), which loads the level and
// fills the pointers to the bus and its components; drive_into() relies on them. The props then
// react over frames and advanced time, so checks that need them wait first. The menu test needs no
// level and uses a harness of its own.
class DrivingSceneTest : public ::testing::Test {
 protected:
  void stage(int pk_level) {
    h = std::make_unique<bt::Harness>();
    h->boot();
    // Mode and level are statics that outlive a harness, so both are set here for each stage, and
    // before load() so that the scene is built from them.
    mainmanu::formode = modes::pickup;
    mainmanu::pk_levelno = pk_level;
    h->load("gameplay");
    h->frames(2);
    bus = h->obj("bus");
    ASSERT_NE(bus, nullptr);
    body = bus->get<eng::RigidBody>();
    booth = bus->get<toool>();
    ASSERT_NE(booth, nullptr);
  }

  // Moves the bus into the first zone with `tag` and lets physics notice.
  eng::GameObject* drive_into(const std::string& tag) {
    eng::GameObject* zone = h->e().find_with_tag(tag);
    if (!zone) return nullptr;
    // Starting from a non-kinematic body gives the gate test its meaning: a kinematic body
    // afterwards can only come from what happened in the zone.
    body->set_kinematic(false);
    bus->transform().set_position(zone->transform().position());
    h->frames(6);
    return zone;
  }

  std::unique_ptr<bt::Harness> h;
  eng::GameObject* bus = nullptr;
  eng::RigidBody* body = nullptr;
  toool* booth = nullptr;
};

TEST_F(DrivingSceneTest, LevelOneWiresItsGateToToolAni4AndPaysThroughThePanel) {
  stage(1);
  ASSERT_NE(booth->tool_ani4, nullptr);
  for (eng::Animator* other :
       {booth->tool_ani1, booth->tool_ani2, booth->tool_ani3, booth->tool_ani5, booth->tool_ani9})
    EXPECT_EQ(other, nullptr);
  EXPECT_FALSE(booth->tool_ani4->enabled());
  ASSERT_NE(bus->get<train>(), nullptr);
  ASSERT_NE(bus->get<whel>(), nullptr);

  // 100 before the press and 0 after it show that paying takes the whole 100.
  h->set_key("coins", 100);
  eng::GameObject* zone = drive_into("toolcube");
  ASSERT_NE(zone, nullptr);
  EXPECT_FALSE(zone->active_self());
  EXPECT_TRUE(body->is_kinematic());
  EXPECT_TRUE(h->active("tool_panel"));
  ASSERT_TRUE(h->press("coin"));
  EXPECT_EQ(h->key("coins"), 0);
  EXPECT_FALSE(h->active("tool_panel"));
  // The panel closes with the press, but the bus's release and the gate's animator are checked
  // only after this wait.
  h->advance(2.1);
  EXPECT_FALSE(body->is_kinematic());
  EXPECT_TRUE(booth->tool_ani4->enabled());
}

TEST_F(DrivingSceneTest, CrossingOfLevelOneRunsItsTrainAndShowsTheScenery) {
  stage(1);
  train* crossing = bus->get<train>();
  ASSERT_NE(crossing->traain, nullptr);
  ASSERT_NE(crossing->b1, nullptr);
  ASSERT_NE(crossing->m_env, nullptr);
  eng::GameObject* zone = drive_into("traincube");
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(crossing->traain->active_in_hierarchy());
  EXPECT_TRUE(crossing->t_sound->active_self());
  EXPECT_TRUE(crossing->m_env->active_self());  // level 1 shows it at the crossing
  h->advance(20.2);
  EXPECT_FALSE(crossing->traain->active_self());
  EXPECT_TRUE(crossing->b1->enabled());
  EXPECT_TRUE(crossing->green_light->active_self());
}

TEST_F(DrivingSceneTest, PauseStaysPausedAndAWonLevelPaysFiveHundred) {
  stage(2);
  ASSERT_TRUE(h->press("pause"));
  // Extra frames would reveal an update that set the time scale back to 1.
  h->frames(3);
  EXPECT_EQ(h->e().time().time_scale, 0.0);
  ASSERT_TRUE(h->press("resume"));
  h->set_key("coins", 10);
  eng::GameObject* panel = h->obj("pk_cmpltpanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(panel->get<AdOnOff>(), nullptr);
  // Showing the panel stands in for winning: its activation alone pays, 10 + 500 = 510.
  panel->set_active(true);
  h->frames(1);
  EXPECT_EQ(h->key("coins"), 510);
}

TEST(MenuSceneProps, PromotionsRotateOnTheMainPanel) {
  bt::Harness h;
  h.boot();
  h.advance(3.5);
  ASSERT_EQ(h.e().scenes().active_name(), "mainmanu");
  auto* rotation = h.comp<GamesAdBtnz>();
  ASSERT_NE(rotation, nullptr);
  // Either promotion may be up at this moment of the rotation, so one of the two is enough.
  EXPECT_TRUE(rotation->AD1->active_in_hierarchy() || rotation->AD2->active_in_hierarchy());
  ASSERT_NE(h.obj("exit_panel"), nullptr);
  EXPECT_NE(h.obj("exit_panel")->get<AdOnOff>(), nullptr);
  // Drops what booting logged, so each count below belongs to its button press.
  h.log().clear();
  ASSERT_TRUE(h.press("maintoexit"));
  EXPECT_EQ(h.log().count("Requesting Banner ad."), 1);
  ASSERT_TRUE(h.press("exittomain"));
  EXPECT_EQ(h.log().count("Requesting Interstitial ad."), 1);
}

}  // namespace

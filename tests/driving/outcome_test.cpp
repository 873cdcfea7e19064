// End sequences, transitions, pause and resume.
#include <string>

#include "level_fixture.h"
#include "platform/ui_router.h"
#include "state/keys.h"

namespace {

using lt::LevelTest;

TEST_F(LevelTest, PickupWinShowsItsPanelSixSecondsAfterArrival) {
  pickup(3);
  h().set_key(keys::levels, 2);
  enter("arrive");
  EXPECT_FALSE(active(gp().rc_camera));
  EXPECT_FALSE(active(gp().in_camera));
  EXPECT_TRUE(active(gp().last_camera));
  EXPECT_TRUE(active(gp().fire_works));
  h().advance(5.95);
  EXPECT_FALSE(on(gp().pk_cmpltpanel));
  EXPECT_FLOAT_EQ(e().master_volume(), 1.0f);
  h().advance(0.1);
  EXPECT_TRUE(active(gp().pk_cmpltpanel));
  EXPECT_TRUE(active(gp().canvs));
  EXPECT_FLOAT_EQ(e().master_volume(), 0.0f);
  EXPECT_EQ(key(keys::levels), 4);  // the won panel's level lock
}

TEST_F(LevelTest, ParkingWinShowsItsPanelSixSecondsAfterTheBay) {
  parking(5);
  enter("parkingpark");
  h().advance(5.95);
  EXPECT_FALSE(on(gp().pr_cmpltpanel));
  EXPECT_EQ(key(keys::levelss), 0);
  h().advance(0.1);
  EXPECT_TRUE(active(gp().pr_cmpltpanel));
  EXPECT_TRUE(active(gp().canvs));
  EXPECT_FLOAT_EQ(e().master_volume(), 0.0f);
  EXPECT_EQ(key(keys::levelss), 6);
  EXPECT_EQ(key(keys::levels), 0);
}

TEST_F(LevelTest, ParkingFailureShowsItsPanelFourSecondsAfterTheLastChance) {
  parking(5);
  for (int i = 0; i < 3; ++i) collide("parkingfail");
  h().advance(3.95);
  EXPECT_FALSE(on(gp().pr_failpanel));
  h().advance(0.1);
  EXPECT_TRUE(active(gp().pr_failpanel));
  EXPECT_FLOAT_EQ(e().master_volume(), 0.0f);
  EXPECT_FALSE(on(gp().pr_cmpltpanel));
  EXPECT_EQ(key(keys::levelss), 0);  // a lost level unlocks nothing
}

TEST_F(LevelTest, PauseStretchesAnEndScene) {
  pickup(2);
  enter("arrive");
  h().advance(2.0);
  gp().pause();  // the in-level UI is hidden during the arrival; call it as the back key would
  EXPECT_DOUBLE_EQ(e().time().time_scale, 0.0);
  EXPECT_FLOAT_EQ(e().master_volume(), 0.0f);
  EXPECT_TRUE(on(gp().pausepanel));
  h().advance(10.0);
  EXPECT_FALSE(on(gp().pk_cmpltpanel));
  gp().resume();
  EXPECT_FLOAT_EQ(e().master_volume(), 1.0f);
  EXPECT_FALSE(on(gp().pausepanel));
  h().advance(3.95);
  EXPECT_FALSE(on(gp().pk_cmpltpanel));
  h().advance(0.1);
  EXPECT_TRUE(on(gp().pk_cmpltpanel));
}

TEST_F(LevelTest, ResumeFollowsTheSoundSetting) {
  pickup(1);
  mainmanu::forsound = true;
  ASSERT_TRUE(h().press("pause"));
  ASSERT_TRUE(active(gp().pausepanel));
  ASSERT_TRUE(h().press("resume"));
  EXPECT_FLOAT_EQ(e().master_volume(), 0.0f);
  EXPECT_DOUBLE_EQ(e().time().time_scale, 1.0);
  EXPECT_FALSE(active(gp().pausepanel));
}

// The phone's home button or a call in the middle of a level: the level pauses as the pause
// button would, and stays paused when the app comes back. A level that is over, loading, paused
// already or showing no UI to resume from is left as it is.
TEST_F(LevelTest, LeavingTheAppPausesALevelInPlay) {
  enum When { Driving, Arriving, Won, Loading };
  const struct {
    const char* name;
    When when;
    bool pauses;
  } cases[] = {
      {"driving", Driving, true},
      {"arriving (the level's UI is hidden)", Arriving, false},
      {"won", Won, false},
      {"loading", Loading, false},
  };
  for (const auto& c : cases) {
    pickup(2);
    if (c.when == Arriving || c.when == Won) enter("arrive");
    if (c.when == Won) h().advance(6.5);
    if (c.when == Loading) {
      ASSERT_TRUE(h().press("pause") && h().press("restart"));
    }
    const bool shown = on(gp().pausepanel);  // restart is pressed from the pause panel
    e().notify_app_pause(true);
    EXPECT_EQ(on(gp().pausepanel), c.pauses || shown) << c.name;
    EXPECT_EQ(e().time().time_scale == 0.0, c.pauses) << c.name;
    e().notify_app_pause(false);
    h().advance(1.0);
    EXPECT_EQ(on(gp().pausepanel), c.pauses || shown) << c.name << ", back in the app";
    if (c.pauses) {
      EXPECT_FLOAT_EQ(e().master_volume(), 0.0f) << c.name;
      ASSERT_TRUE(h().press("resume")) << c.name;
      EXPECT_DOUBLE_EQ(e().time().time_scale, 1.0) << c.name;
    }
  }
}

TEST_F(LevelTest, BackKeyPausesAndResumes) {
  pickup(1);
  e().ui().press_back();
  h().frames(1);
  EXPECT_TRUE(active(gp().pausepanel));
  e().ui().press_back();
  h().frames(1);
  EXPECT_FALSE(active(gp().pausepanel));
  EXPECT_DOUBLE_EQ(e().time().time_scale, 1.0);
}

// Back pressed on the loading panel after MAIN MENU or RESTART from the pause panel reaches neither
// the hidden RESUME nor the HUD's PAUSE under the panel (which set the time scale to 0 and kept
// the panel up for good): the scene changes on time.
TEST_F(LevelTest, BackKeysOnTheLoadingPanelReachNothingUnderIt) {
  for (const char* op : {"gametomain", "restart"}) {
    pickup(2);
    ASSERT_TRUE(h().press("pause"));
    ASSERT_TRUE(h().press(op));
    ASSERT_TRUE(active(gp().loading_pnl)) << op;
    for (int i = 0; i < 2; ++i) {  // the second one used to reach the HUD's PAUSE
      e().ui().press_back();
      h().frames(1);
    }
    EXPECT_DOUBLE_EQ(e().time().time_scale, 1.0) << op;
    h().advance(7.5);
    const bool changed = e().scenes().active_name() == "mainmanu" ||
                         h().comp<gameplay>() == nullptr ||
                         !active(h().comp<gameplay>()->loading_pnl);
    EXPECT_TRUE(changed) << op << ": the loading panel is still up";
  }
}

// Paused at the toll with too few coins: the toll panel is up, but the pause panel lies over it,
// so its buttons (and P / the back key) still work and the player is never trapped.
TEST_F(LevelTest, PausePanelWorksOverTheTollPanel) {
  for (const char* op : {"resume", "restart", "gametomain"}) {
    pickup(4);
    h().set_key(keys::coins, 0);
    eng::GameObject* toll = h().obj("tool_panel");
    ASSERT_NE(toll, nullptr);
    toll->set_active(true);
    h().frames(1);
    ASSERT_TRUE(h().press("pause"));
    ASSERT_TRUE(active(gp().pausepanel));
    EXPECT_TRUE(h().press(op)) << op << " is covered";
    EXPECT_DOUBLE_EQ(e().time().time_scale, 1.0) << op;
    if (std::string(op) == "resume") {
      EXPECT_FALSE(active(gp().pausepanel));
      e().ui().press_back();  // pauses again, over the toll panel
      h().frames(1);
      EXPECT_TRUE(active(gp().pausepanel));
      e().ui().press_back();
      h().frames(1);
      EXPECT_FALSE(active(gp().pausepanel));
    } else {
      EXPECT_TRUE(active(gp().loading_pnl)) << op;
    }
  }
}

// How each transition is reached: the panel that offers it is brought up first.
enum class Via { PickupWon, ParkingWon, Paused };

struct TransitionCase {
  const char* op;
  Via via;
  int pk, pr;
  const char* scene;  // the scene loaded 7 s after the press
  int pk_after, pr_after;
  bool frozen;  // the press freezes the bus
};

class Transition : public LevelTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(Transition, InterstitialFiveSecondsAfterThePressSceneChangeTwoSecondsLater) {
  const TransitionCase c = GetParam();
  stage(c.pk ? modes::pickup : modes::parking, c.pk, c.pr);
  if (c.via == Via::PickupWon) enter("arrive");
  if (c.via == Via::ParkingWon) enter("parkingpark");
  if (c.via != Via::Paused) h().advance(6.1);
  if (c.via == Via::Paused) {
    ASSERT_TRUE(h().press("pause"));
  }
  body().set_kinematic(false);

  const int requests = requests_of("interstitial");
  const std::uint64_t loads = e().scenes().loads();
  ASSERT_TRUE(h().press(c.op));
  h().frames(1);  // the request reaches the network at the next frame
  EXPECT_EQ(requests_of("interstitial"), requests + 1);
  EXPECT_TRUE(active(gp().loading_pnl));
  EXPECT_DOUBLE_EQ(e().time().time_scale, 1.0);
  EXPECT_EQ(body().is_kinematic(), c.frozen);

  h().advance(4.85);  // 4.9 s after the press: the fresh interstitial is loaded, not shown
  EXPECT_TRUE(interstitial_ready());
  h().advance(0.15);
  EXPECT_FALSE(interstitial_ready());  // shown (and used up) at 5 s
  h().advance(1.85);
  EXPECT_EQ(e().scenes().loads(), loads);
  h().advance(0.15);
  EXPECT_EQ(e().scenes().loads(), loads + 1);
  EXPECT_EQ(e().scenes().active_name(), c.scene);
  EXPECT_EQ(mainmanu::pk_levelno, c.pk_after);
  EXPECT_EQ(mainmanu::pr_levelno, c.pr_after);
}

INSTANTIATE_TEST_SUITE_P(
    Ops, Transition,
    ::testing::Values(
        TransitionCase{"pk_nxtlevel", Via::PickupWon, 4, 0, "gameplay", 5, 0, false},
        TransitionCase{"pk_nxtlevel", Via::PickupWon, 10, 0, "mainmanu", 0, 0, false},
        TransitionCase{"pr_nxtlevel", Via::ParkingWon, 0, 9, "gameplay", 0, 10, false},
        TransitionCase{"pr_nxtlevel", Via::ParkingWon, 0, 10, "mainmanu", 0, 0, false},
        TransitionCase{"restart", Via::Paused, 6, 0, "gameplay", 6, 0, true},
        TransitionCase{"restart", Via::PickupWon, 2, 0, "gameplay", 2, 0, true},
        TransitionCase{"gametomain", Via::Paused, 0, 3, "mainmanu", 0, 0, true}));

TEST_F(LevelTest, NextAfterLevelTenKeepsTheNumberUntilTheMenuStarts) {
  pickup(10);
  enter("arrive");
  h().advance(6.1);
  ASSERT_TRUE(h().press("pk_nxtlevel"));
  h().advance(6.9);
  EXPECT_EQ(mainmanu::pk_levelno, 10);
  EXPECT_EQ(e().scenes().active_name(), "gameplay");
}

TEST_F(LevelTest, NextLevelStagesTheRaisedNumber) {
  pickup(4);
  enter("arrive");
  h().advance(6.1);
  ASSERT_TRUE(h().press("pk_nxtlevel"));
  h().advance(7.1);
  h().frames(1);
  EXPECT_EQ(gp().levelno_txt->text, "5");
  EXPECT_TRUE(on(gp().pk_level5));
  EXPECT_FALSE(on(gp().pk_level4));
  EXPECT_FLOAT_EQ(e().master_volume(), 1.0f);  // the next scene sets the sound again
}

TEST_F(LevelTest, RestartWhilePausedStillReachesTheSceneChange) {
  pickup(1);
  ASSERT_TRUE(h().press("pause"));
  ASSERT_TRUE(h().press("restart"));
  const std::uint64_t loads = e().scenes().loads();
  h().advance(7.1);
  EXPECT_EQ(e().scenes().loads(), loads + 1);
  EXPECT_EQ(e().scenes().active_name(), "gameplay");
}

}  // namespace

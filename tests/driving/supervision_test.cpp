// The level controller's physics step.
#include "level_fixture.h"
#include "state/keys.h"

namespace {

using lt::LevelTest;

// One row of the boundary table: a speed, the stored "Control" value, and the state expected of
// start_button and start_button2 after a single physics step.
struct SpeedCase {
  float kmh;
  int control;
  bool start_shown, stop_shown;  // after the step, both shown before it
};

class EngineButtonsBySpeed : public LevelTest, public ::testing::WithParamInterface<SpeedCase> {};

// Below 5 km/h the step shows start_button2 if "Control" is 1 and leaves start_button alone; above
// 5 it hides start_button. At exactly 5.0 neither happens.
TEST_P(EngineButtonsBySpeed, FiveKmhIsTheBoundary) {
  const SpeedCase c = GetParam();
  pickup(1, no_physics());
  h().set_key(keys::Control, c.control);
  // One button on and one off: the 5.0 row expects this same pair back, so a change to either
  // button at the boundary fails it.
  gp().start_button->set_active(true);
  gp().start_button2->set_active(false);
  set_speed(c.kmh);
  step();
  EXPECT_EQ(on(gp().start_button), c.start_shown);
  EXPECT_EQ(on(gp().start_button2), c.stop_shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineButtonsBySpeed,
                         ::testing::Values(SpeedCase{4.99f, 1, true, true},
                                           SpeedCase{4.99f, 0, true, false},
                                           SpeedCase{5.0f, 1, true, false},  // nothing changes
                                           SpeedCase{5.01f, 1, false, false},
                                           SpeedCase{30.0f, 0, false, false}));

TEST_F(LevelTest, StartButtonHiddenBySpeedStaysHiddenWhenTheBusSlows) {
  pickup(1, no_physics());
  set_speed(12.0f);
  step();
  EXPECT_FALSE(on(gp().start_button));
  set_speed(0.0f);
  // Under 5 km/h the step does not turn start_button back on, however often it runs; something
  // else has to show it again.
  for (int i = 0; i < 5; ++i) step();
  EXPECT_FALSE(on(gp().start_button));
  EXPECT_FALSE(on(gp().start_button2));  // "Control" is 0
}

TEST_F(LevelTest, BeltReminderShowsAfterTheFirstStartOnly) {
  pickup(1, no_physics());
  step();
  EXPECT_FALSE(on(gp().seat_belt_button));
  ASSERT_TRUE(h().press("startbus"));
  h().frames(2);
  EXPECT_TRUE(on(gp().seat_belt_button));
  EXPECT_TRUE(on(gp().seat_belt_sound));

  // Stop and start again before the belt: count 2, the reminder stays until the belt button.
  ASSERT_TRUE(h().press("startbus"));
  // The engine is running here, so the first press stops it and this one starts it. Three presses
  // give a belt_count of 2 because only starts are counted.
  ASSERT_TRUE(h().press("startbus"));
  EXPECT_EQ(gp().belt_count, 2);
  h().frames(2);
  EXPECT_TRUE(on(gp().seat_belt_button));
  ASSERT_TRUE(h().press("seat"));
  h().frames(2);
  EXPECT_FALSE(on(gp().seat_belt_button));
  EXPECT_FALSE(on(gp().seat_belt_sound));
}

TEST_F(LevelTest, ShownRewardedAdCausesExactlyOneNewRequest) {
  pickup(1, no_physics());
  h().advance(0.5);
  // Requests logged while the level was loading are part of this baseline, so only those caused by
  // the flag are measured.
  const int before = log().count("Requesting Rewarded ad.");
  GoogleAdMobController::need_request = true;
  step();
  EXPECT_FALSE(GoogleAdMobController::need_request);
  EXPECT_EQ(log().count("Requesting Rewarded ad."), before + 1);
  // The step clears need_request as it makes the request. A flag left set would ask again on later
  // steps, which this second of play would reveal.
  h().advance(1.0);
  EXPECT_EQ(log().count("Requesting Rewarded ad."), before + 1);
}

TEST_F(LevelTest, GearIndicatorAndReversingBeep) {
  pickup(1, no_physics());
  struct Case {
    int position;
    eng::Texture* sprite;
    bool beep;
  };
  // The rows share one level, so their order matters. Position 7 comes right after a 2 and must
  // keep that row's sprite and beep.
  const Case cases[] = {{2, gp().s3, true},  {0, gp().s1, false}, {2, gp().s3, true},
                        {1, gp().s2, false}, {2, gp().s3, true},  {7, gp().s3, true}};
  for (const Case& c : cases) {
    gp().g->position = c.position;
    step();
    EXPECT_EQ(gp().img->sprite, c.sprite) << "position " << c.position;
    EXPECT_EQ(on(gp().reverse_sound), c.beep) << "position " << c.position;
  }
}

TEST_F(LevelTest, GearSoundOffOneSecondAfterTheLastStepInSecondGear) {
  pickup(1, no_physics());
  set_gear(1);
  step();
  EXPECT_TRUE(on(gp().gear_sound));
  set_gear(2);  // up to third: the pending loadgear turns it off
  // 0.95 s and then 0.1 s more bracket the one-second delay: still on at 0.95, off by 1.05.
  h().advance(0.95);
  EXPECT_TRUE(on(gp().gear_sound));
  h().advance(0.1);
  EXPECT_FALSE(on(gp().gear_sound));

  set_gear(1);
  step();
  ASSERT_TRUE(on(gp().gear_sound));
  // Going down does not wait for the delay: one step is enough.
  set_gear(0);  // back to first: off at once
  step();
  EXPECT_FALSE(on(gp().gear_sound));
}

TEST_F(LevelTest, ChancesTextOnlyInParkingMode) {
  parking(2, no_physics());
  gp().fail_count = -2;
  step();
  EXPECT_EQ(gp().fail_txt->text, "-2");

  pickup(2, no_physics());
  // Pick-up mode must leave the scene's own text in place, so it is read here instead of being
  // written into the test.
  const std::string scene_text = gp().fail_txt->text;
  gp().fail_count = 9;
  step();
  EXPECT_EQ(gp().fail_txt->text, scene_text);
}

TEST_F(LevelTest, NothingIsSupervisedWhilePaused) {
  pickup(1, no_physics());
  ASSERT_TRUE(h().press("pause"));
  GoogleAdMobController::need_request = true;
  gp().g->position = 2;
  // A whole second passes with the ad flag and the gear change both waiting. Neither is lost: two
  // frames after resuming, both have been handled.
  h().advance(1.0);
  EXPECT_TRUE(GoogleAdMobController::need_request);
  EXPECT_FALSE(on(gp().reverse_sound));
  ASSERT_TRUE(h().press("resume"));
  h().frames(2);
  EXPECT_FALSE(GoogleAdMobController::need_request);
  EXPECT_TRUE(on(gp().reverse_sound));
}

}  // namespace

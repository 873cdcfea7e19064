// The door button: a 15 s cycle at a stop, a 2 s animation anywhere else.
#include "driving/boarding_clock.h"
#include "level_fixture.h"
#include "state/keys.h"

namespace {

using lt::LevelTest;

class DoorCycle : public LevelTest {
 protected:
  void halt_at_stop() {
    enter("start_parking");
    ASSERT_EQ(gp().door, 2);
    ASSERT_TRUE(body().is_kinematic());
    ASSERT_TRUE(gp().Door_Buttonnn->interactable);
  }
};

TEST_F(DoorCycle, AtAStopTheBusIsHeldFifteenSeconds) {
  pickup(1);
  halt_at_stop();
  EXPECT_TRUE(active(gp().door_camera));
  EXPECT_TRUE(active(gp().arrow_door));
  EXPECT_FALSE(gp().cam_bt->interactable);
  EXPECT_FALSE(gp().born_bt->interactable);

  ASSERT_TRUE(h().press("dooranimation"));
  EXPECT_FALSE(active(gp().arrow_door));
  EXPECT_FALSE(active(gp().door_button));
  EXPECT_TRUE(active(gp().door_sound));
  EXPECT_TRUE(gp().anim->enabled());
  EXPECT_TRUE(active(gp().door_camera));
  EXPECT_TRUE(active(gp().way_p));

  h().advance(1.95);
  EXPECT_TRUE(gp().anim->enabled());
  h().advance(0.1);
  EXPECT_FALSE(gp().anim->enabled());  // stops where it stands; boarding begins
  EXPECT_TRUE(body().is_kinematic());
  EXPECT_TRUE(active(gp().way_p));

  h().advance(12.85);  // 14.9 s after the press
  EXPECT_TRUE(body().is_kinematic());
  EXPECT_FALSE(active(gp().door_button));
  EXPECT_EQ(gp().door, 2);

  h().advance(0.2);  // 15.1 s
  EXPECT_FALSE(body().is_kinematic());
  EXPECT_TRUE(gp().cam_bt->interactable);
  EXPECT_TRUE(gp().born_bt->interactable);
  EXPECT_TRUE(active(gp().drive_safe_sound));
  EXPECT_FALSE(active(gp().door_sound));
  EXPECT_TRUE(active(gp().door_button));
  EXPECT_TRUE(active(gp().rc_camera));
  EXPECT_FALSE(active(gp().in_camera));
  EXPECT_FALSE(active(gp().door_camera));
  EXPECT_FALSE(active(gp().way_p));
  EXPECT_EQ(gp().door, 1);
  EXPECT_TRUE(gp().Door_Buttonnn->interactable);  // stays usable from the first stop on
}

TEST_F(DoorCycle, TheCabCameraComesBackWhenItWasChosen) {
  pickup(1);
  ASSERT_TRUE(h().press("switchcamera"));
  halt_at_stop();
  EXPECT_FALSE(active(gp().in_camera));
  ASSERT_TRUE(h().press("dooranimation"));
  h().advance(15.1);
  EXPECT_TRUE(active(gp().in_camera));
  EXPECT_FALSE(active(gp().rc_camera));
}

TEST_F(DoorCycle, AwayFromAStopOnlyTheTwoSecondAnimationRuns) {
  parking(1);  // the door button is usable in parking mode
  ASSERT_FALSE(body().is_kinematic());
  ASSERT_TRUE(h().press("dooranimation"));
  EXPECT_TRUE(gp().anim->enabled());
  EXPECT_FALSE(active(gp().door_camera));
  EXPECT_FALSE(active(gp().way_p));
  h().advance(1.95);
  EXPECT_FALSE(active(gp().door_button));
  h().advance(0.1);
  EXPECT_FALSE(gp().anim->enabled());
  EXPECT_TRUE(active(gp().door_button));
  EXPECT_FALSE(active(gp().door_sound));
  EXPECT_EQ(gp().door, 1);
  EXPECT_FALSE(body().is_kinematic());
  EXPECT_FALSE(active(gp().drive_safe_sound));
}

TEST_F(DoorCycle, AwayFromAStopAFrozenBusStaysFrozen) {
  parking(1);
  body().set_kinematic(true);  // held by something else (the toll gate)
  ASSERT_TRUE(h().press("dooranimation"));
  h().advance(2.1);
  EXPECT_TRUE(body().is_kinematic());
}

TEST_F(DoorCycle, TheDoorButtonIsLockedInPickupUntilTheFirstStop) {
  pickup(1);
  h().press("dooranimation");  // not interactable: the touch is ignored
  EXPECT_FALSE(gp().anim->enabled());
  EXPECT_TRUE(active(gp().door_button));
  halt_at_stop();
  EXPECT_TRUE(h().press("dooranimation"));
}

TEST_F(DoorCycle, EachStopPlaysItsMessagesAgain) {
  pickup(1);
  for (int stop = 0; stop < 2; ++stop) {
    SCOPED_TRACE(stop);
    const int ask = plays(gp().please_door_sound->get<eng::AudioSource>());
    const int safe = plays(gp().drive_safe_sound->get<eng::AudioSource>());
    halt_at_stop();
    EXPECT_EQ(plays(gp().please_door_sound->get<eng::AudioSource>()), ask + 1);
    ASSERT_TRUE(h().press("dooranimation"));
    h().advance(15.1);
    EXPECT_EQ(plays(gp().drive_safe_sound->get<eng::AudioSource>()), safe + 1);
    h().advance(5.0);
  }
}

}  // namespace

namespace {

// The leaf the player sees: open through the whole stop while passengers board, home again
// once the cycle is over. Measured as its distance from where it sits closed.
TEST_F(DoorCycle, TheLeafStaysOpenWhilePassengersBoardAndClosesAfter) {
  pickup(1);
  eng::GameObject* leaf = h().obj("door");
  ASSERT_NE(leaf, nullptr);
  const eng::Vec3 closed = leaf->transform().local_position;
  halt_at_stop();
  ASSERT_TRUE(h().press("dooranimation"));
  auto open_by = [&] { return glm::length(leaf->transform().local_position - closed); };
  // The seconds after the press at which to look, and whether the leaf must be open then.
  const struct {
    double at;
    bool open;
  } looks[] = {{2.5, true}, {8.0, true}, {14.5, true}, {17.0, false}};
  double now = 0;
  for (const auto& look : looks) {
    h().advance(look.at - now);
    now = look.at;
    if (look.open)
      EXPECT_GT(open_by(), 0.9f) << look.at << " s after the press";
    else
      EXPECT_LT(open_by(), 0.01f) << look.at << " s after the press";
  }
}

}  // namespace

namespace {

// The sign under the driver's display while passengers board: the seconds left of the 15 s
// cycle, counting in game time, gone once the bus is free; nothing away from a stop.
TEST_F(DoorCycle, BoardingShowsTheSecondsLeftUntilTheBusIsFree) {
  pickup(1);
  auto sign = [&]() -> std::string {
    eng::GameObject* o = h().obj("boarding_txt");
    if (!o) return "(no boarding sign)";
    return h().active("boarding_sign") ? o->get<eng::Text>()->text : "";
  };
  halt_at_stop();
  h().frames(1);
  EXPECT_EQ(sign(), "") << "not before the door opens";
  ASSERT_TRUE(h().press("dooranimation"));
  h().frames(1);
  EXPECT_EQ(sign(), "Boarding 15 s");
  h().advance(3.0);
  EXPECT_EQ(sign(), "Boarding 12 s");
  ASSERT_NE(h().obj("boarding_bar"), nullptr);
  const float bar = h().obj("boarding_bar")->get<eng::RectTransform>()->size.x;
  EXPECT_NEAR(bar, 240.0f * 12.0f / 15.0f, 240.0f * 0.02f);
  // Paused, the cycle stands still and so does the sign.
  ASSERT_TRUE(h().press("pause"));
  h().advance(4.0);
  ASSERT_TRUE(h().press("resume"));
  EXPECT_EQ(sign(), "Boarding 12 s");
  // It runs out as the bus is freed, not before and not after.
  std::string last;
  float left = -1.0f;
  for (int i = 0; i < 60 * 20 && body().is_kinematic(); ++i) {
    last = sign();
    left = h().obj("boarding_holder")->get<driving::BoardingClock>()->seconds_left();
    h().frames(1);
  }
  EXPECT_FALSE(body().is_kinematic());
  EXPECT_EQ(last, "Boarding 1 s");
  EXPECT_LT(left, 0.05f);
  EXPECT_EQ(sign(), "");
}

TEST_F(DoorCycle, TheDoorAwayFromAStopShowsNoBoardingTime) {
  parking(1);
  ASSERT_TRUE(h().press("dooranimation"));
  h().advance(1.0);
  EXPECT_FALSE(h().active("boarding_sign"));
}

}  // namespace

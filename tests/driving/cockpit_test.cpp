// Cockpit buttons, pressed as a player would, and their toggles in the store.
#include "level_fixture.h"
#include "platform/ui_router.h"
#include "state/keys.h"

namespace {

using lt::LevelTest;

// The key, the sound and the two buttons change with the press itself, while the engine flag
// follows two seconds later, so the checks come in two groups: one before time is advanced and one
// after.
TEST_F(LevelTest, StartRunsTheEngineTwoSecondsLaterAndStopIsImmediate) {
  pickup(1);
  const int starts = plays(gp().busstart);
  ASSERT_TRUE(h().press("startbus"));
  EXPECT_EQ(key(keys::Control), 1);
  EXPECT_EQ(plays(gp().busstart), starts + 1);
  EXPECT_FALSE(active(gp().start_button));
  EXPECT_TRUE(active(gp().start_button2));
  EXPECT_FALSE(active(gp().arrow_start));
  // A start adds one to the same count that the seat belt button raises;
  // SeatBeltCountsWithEngineStarts takes it on to 2.
  EXPECT_EQ(gp().belt_count, 1);
  // The two waits bracket the delay: still off at 1.9 s, running at 2.05 s. The margins leave room
  // for the frame step, so no exact frame is pinned.
  h().advance(1.9);
  EXPECT_FALSE(vehicle().engine_running);
  h().advance(0.15);
  EXPECT_TRUE(vehicle().engine_running);

  ASSERT_TRUE(h().press("startbus"));  // the stop button now
  EXPECT_EQ(key(keys::Control), 0);
  EXPECT_FALSE(vehicle().engine_running);
  EXPECT_TRUE(active(gp().start_button));
  EXPECT_FALSE(active(gp().start_button2));
  EXPECT_EQ(gp().belt_count, 1);  // only a start counts
}

TEST_F(LevelTest, StopWithinTwoSecondsOfStartStillEndsWithTheEngineRunning) {
  pickup(1);
  ASSERT_TRUE(h().press("startbus"));
  h().advance(1.0);
  ASSERT_TRUE(h().press("startbus"));
  EXPECT_EQ(key(keys::Control), 0);
  EXPECT_FALSE(vehicle().engine_running);
  // This is 2.1 s after the first press: the delay is counted from the start, not from the stop at
  // 1.0 s.
  h().advance(1.1);
  EXPECT_TRUE(vehicle().engine_running);
  EXPECT_EQ(key(keys::Control), 0);
  EXPECT_TRUE(active(gp().start_button));
}

TEST_F(LevelTest, StartButtonWithAnUnknownStoredStateDoesNothing) {
  pickup(1);
  // Presses write only 0 or 1 here, so 3 matches neither the start nor the stop case. The press
  // itself must still land, which shows that the handler ignored the value and not that the button
  // was missed.
  h().set_key(keys::Control, 3);
  ASSERT_TRUE(h().press("startbus"));
  EXPECT_EQ(key(keys::Control), 3);
  EXPECT_TRUE(active(gp().start_button));
  EXPECT_EQ(gp().belt_count, 0);
}

TEST_F(LevelTest, LeftThenRightIndicator) {
  pickup(1);
  const int clicks = plays(gp().button_click);
  ASSERT_TRUE(h().press("leftind"));
  EXPECT_EQ(key(keys::Controlleft), 1);
  EXPECT_TRUE(on(gp().left_ind_light));
  EXPECT_TRUE(on(gp().lft_ind_light));
  EXPECT_TRUE(on(gp().ind_sound));

  // Right on: the left lamps go dark but the left key stays 1.
  ASSERT_TRUE(h().press("rightind"));
  EXPECT_EQ(key(keys::Controlright), 1);
  // Key and lamps are checked apart because they can differ: the left key reads 1 here while the
  // left lamps are dark. The next left press is decided by this key, so it switches off.
  EXPECT_EQ(key(keys::Controlleft), 1);
  EXPECT_FALSE(on(gp().left_ind_light));
  EXPECT_FALSE(on(gp().lft_ind_light));
  EXPECT_TRUE(on(gp().right_ind_light));
  EXPECT_TRUE(on(gp().rght_ind_light));
  EXPECT_TRUE(on(gp().ind_sound));

  // The next left press reads 1: both sides and the ticking go off.
  ASSERT_TRUE(h().press("leftind"));
  EXPECT_EQ(key(keys::Controlleft), 0);
  EXPECT_EQ(key(keys::Controlright), 1);
  for (auto* o : {gp().left_ind_light, gp().lft_ind_light, gp().right_ind_light,
                  gp().rght_ind_light, gp().ind_sound})
    EXPECT_FALSE(on(o)) << o->name();
  // One click for each of the three presses, whether it turned lamps on or off.
  EXPECT_EQ(plays(gp().button_click), clicks + 3);
}

TEST_F(LevelTest, HeadlightsToggleThroughTheStore) {
  pickup(1);
  ASSERT_TRUE(h().press("headlights"));
  EXPECT_EQ(key(keys::Controlhead), 1);
  EXPECT_TRUE(active(gp().head_light));
  ASSERT_TRUE(h().press("headlights"));
  EXPECT_EQ(key(keys::Controlhead), 0);
  EXPECT_FALSE(active(gp().head_light));
  h().set_key(keys::Controlhead, 2);  // outside its column: only the click
  // Counted afresh after the two toggles above, so that only the click of the press with the value
  // 2 is measured.
  const int clicks = plays(gp().button_click);
  ASSERT_TRUE(h().press("headlights"));
  EXPECT_EQ(key(keys::Controlhead), 2);
  EXPECT_FALSE(active(gp().head_light));
  EXPECT_EQ(plays(gp().button_click), clicks + 1);
}

TEST_F(LevelTest, CabCameraBringsTheMirrorButtonAndLeavingItKeepsTheMirror) {
  pickup(1);
  // press() returns false for a hidden button, so it doubles as a visibility check. Wrapping the
  // other presses in ASSERT_TRUE stops a test whose press never landed.
  EXPECT_FALSE(h().press("mirror"));  // hidden with the outside camera
  ASSERT_TRUE(h().press("switchcamera"));
  EXPECT_EQ(key(keys::Controlcam), 1);
  EXPECT_FALSE(active(gp().rc_camera));
  EXPECT_TRUE(active(gp().in_camera));
  EXPECT_TRUE(active(gp().mirror_button));

  ASSERT_TRUE(h().press("mirror"));
  EXPECT_EQ(key(keys::Controlmirror), 1);
  EXPECT_TRUE(active(gp().cam_cube));

  ASSERT_TRUE(h().press("switchcamera"));
  EXPECT_EQ(key(keys::Controlcam), 0);
  EXPECT_TRUE(active(gp().rc_camera));
  EXPECT_FALSE(active(gp().in_camera));
  EXPECT_FALSE(active(gp().mirror_button));
  EXPECT_TRUE(active(gp().cam_cube));  // stays as it was
  EXPECT_EQ(key(keys::Controlmirror), 1);

  // The mirror button exists only in the cab view, so the test has to go back there first. The
  // mirror key is still 1 from before, which makes this press switch the mirror off.
  ASSERT_TRUE(h().press("switchcamera"));
  ASSERT_TRUE(h().press("mirror"));
  EXPECT_EQ(key(keys::Controlmirror), 0);
  EXPECT_FALSE(active(gp().cam_cube));
}

TEST_F(LevelTest, SteeringSchemeCyclesButtonsTiltWheel) {
  pickup(1);
  auto* controls = gp().canGroup->get<veh::DrivingControls>();
  ASSERT_NE(controls, nullptr);
  const int clicks = plays(gp().button_click);
  const int expected_scheme[] = {0, 1, 2, 0};
  // The key holds the scheme that the next press will pick, one ahead of the scheme now showing:
  // after the third press the wheel (2) shows and the key is already 0. The fourth press proves
  // the wrap.
  const int expected_key[] = {1, 2, 0, 1};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(h().press("controlchange"));
    EXPECT_EQ(controls->scheme(), expected_scheme[i]) << "press " << i + 1;
    EXPECT_EQ(key(keys::Controled), expected_key[i]) << "press " << i + 1;
    for (int r = 0; r < 4; ++r)
      EXPECT_EQ(active(controls->scheme_roots[r]), r == expected_scheme[i]) << "root " << r;
  }
  EXPECT_EQ(plays(gp().button_click), clicks);  // no click sound
}

TEST_F(LevelTest, SteeringWidgetsFeedTheDrivingControls) {
  pickup(1);
  auto* controls = gp().canGroup->get<veh::DrivingControls>();
  auto centre = [&](const char* name) {
    return e().find(name)->get<eng::RectTransform>()->screen_rect().center();
  };
  // Wheel (scheme 2 at the start): a finger dragged a quarter turn clockwise round the rim.
  const eng::Vec2 c = centre("wheel");
  // Offsets are pixels from the wheel's centre with y growing downwards, so the finger starts at
  // the top of the rim. (78, -78) lies 45 degrees on at nearly the same radius, about 110, and
  // (110, 0) is the right-hand side: 90 degrees in two steps.
  e().ui().pointer_down(0, c + eng::Vec2(0, -110));
  h().frames(1);
  e().ui().pointer_move(0, c + eng::Vec2(78, -78));
  h().frames(1);
  e().ui().pointer_move(0, c + eng::Vec2(110, 0));
  h().frames(1);
  EXPECT_NEAR(controls->wheel_angle, 90.0f, 1.0f);
  e().ui().pointer_up(0, c + eng::Vec2(110, 0));
  h().advance(0.5);
  EXPECT_FLOAT_EQ(controls->wheel_angle, 0.0f);  // springs back

  // Touch buttons (scheme 0 after one press of the switch).
  ASSERT_TRUE(h().press("controlchange"));
  e().ui().pointer_down(1, centre("steer_left"));
  h().frames(1);
  EXPECT_TRUE(controls->left_held);
  e().ui().pointer_up(1, centre("steer_left"));
  h().frames(1);
  EXPECT_FALSE(controls->left_held);
}

TEST_F(LevelTest, BrakeSoundsOnlyAboveFiveKmh) {
  pickup(1, no_physics());
  struct Case {
    float kmh;
    int plays;
  };
  // The limit is exclusive: 5.0 is silent and 5.01 sounds. The play count keeps growing, so a new
  // baseline is taken for each case.
  for (Case c : {Case{0.0f, 0}, Case{5.0f, 0}, Case{5.01f, 1}, Case{40.0f, 1}}) {
    set_speed(c.kmh);
    const int before = plays(gp().brake);
    gp().breek();
    EXPECT_EQ(plays(gp().brake) - before, c.plays) << c.kmh << " km/h";
  }
}

TEST_F(LevelTest, BrakePedalPressIsTheBrakeButton) {
  pickup(1, no_physics());
  // Must be above 5 km/h, or the press would be silent and the count would not move.
  set_speed(30.0f);
  const int before = plays(gp().brake);
  auto* rt = gp().b2->object().get<eng::RectTransform>();
  ASSERT_NE(rt, nullptr);
  // A pointer press at the widget's centre, where the test above calls breek() directly, so the
  // way from the screen to the sound is covered too.
  e().ui().pointer_down(0, rt->screen_rect().center());
  h().frames(1);
  EXPECT_TRUE(gp().b2->pressed);
  EXPECT_EQ(plays(gp().brake), before + 1);
  e().ui().pointer_up(0, rt->screen_rect().center());
  h().frames(1);
  EXPECT_FALSE(gp().b2->pressed);
}

TEST_F(LevelTest, HornSoundsWhileHeld) {
  pickup(1);
  // The horn needs press and release as separate steps, because its sound must last exactly as
  // long as the hold.
  ASSERT_TRUE(e().ui().hold_op("horndown", true));
  h().frames(1);
  EXPECT_EQ(plays(gp().horn_sound), 1);
  EXPECT_TRUE(gp().horn_sound->is_playing());
  ASSERT_TRUE(e().ui().hold_op("horndown", false));
  h().frames(1);
  EXPECT_FALSE(gp().horn_sound->is_playing());
}

TEST_F(LevelTest, SeatBeltCountsWithEngineStarts) {
  pickup(1);
  ASSERT_TRUE(h().press("startbus"));
  h().frames(2);
  ASSERT_TRUE(active(gp().seat_belt_button));
  const int chimes = plays(gp().chair_sound);
  ASSERT_TRUE(h().press("seat"));
  // One from the engine start and one from the belt.
  EXPECT_EQ(gp().belt_count, 2);
  EXPECT_EQ(plays(gp().chair_sound), chimes + 1);
  EXPECT_FALSE(active(gp().seat_belt_button));
  EXPECT_FALSE(active(gp().seat_belt_sound));
}

TEST_F(LevelTest, RespawnMovesTheBusToTheRespawnPoint) {
  pickup(1, no_physics());
  gp().re->transform().set_position({12.0f, 0.5f, -40.0f});
  gp().re->transform().set_rotation(glm::angleAxis(glm::radians(90.0f), eng::Vec3(0, 1, 0)));
  // A velocity other than zero, so the last check can tell a velocity left alone from one that was
  // reset.
  body().velocity = {0, 0, -5};
  ASSERT_TRUE(h().press("re_born"));
  EXPECT_EQ(bus().transform().position(), gp().re->transform().position());
  EXPECT_EQ(bus().transform().rotation(), gp().re->transform().rotation());
  EXPECT_EQ(body().velocity, eng::Vec3(0, 0, -5));  // velocity untouched
}

TEST_F(LevelTest, AnnouncementPlays) {
  pickup(1);
  ASSERT_TRUE(h().press("annucement"));
  // Compared with 1 outright and not with a baseline, so loading the level must not play it
  // either.
  EXPECT_EQ(plays(gp().anu), 1);
}

TEST_F(LevelTest, EveryCockpitControlIsOnScreenAtTheStart) {
  pickup(1);
  // The mirror button is not in this list because it is hidden while the outside camera is on.
  for (const char* op :
       {"startbus", "horndown", "leftind", "rightind", "headlights", "switchcamera",
        "controlchange", "dooranimation", "re_born", "annucement", "pause"}) {
    eng::Button* b = e().ui().find_button(op);
    ASSERT_NE(b, nullptr) << op;
    const eng::Rect r = b->object().get<eng::RectTransform>()->screen_rect();
    EXPECT_GE(r.x, 0.0f) << op;
    EXPECT_GE(r.y, 0.0f) << op;
    EXPECT_LE(r.x + r.w, 1280.0f) << op;
    EXPECT_LE(r.y + r.h, 720.0f) << op;
  }
  // Pedals bottom-right, steering bottom-left.
  const eng::Rect gas = gp().b1->object().get<eng::RectTransform>()->screen_rect();
  const eng::Rect steer = gp().canGroup->get<eng::RectTransform>()->screen_rect();
  EXPECT_GT(gas.x, 1000.0f);
  EXPECT_GT(gas.y, 400.0f);
  EXPECT_LT(steer.x, 100.0f);
  EXPECT_GT(steer.y, 300.0f);
}

}  // namespace

namespace {

// The engine's hum follows the engine-running flag, not the button.
TEST_F(LevelTest, EngineHumRunsWhileTheEngineRuns) {
  pickup(1);
  auto* hum = h().obj("engine_hum")->get<eng::AudioSource>();
  ASSERT_NE(hum, nullptr);
  EXPECT_FALSE(hum->is_playing());
  ASSERT_TRUE(h().press("startbus"));
  h().advance(1.5);
  // At 1.5 s the button has been pressed but the flag is not yet set; the next wait brings the
  // total to 2.1 s, past the delay.
  EXPECT_FALSE(hum->is_playing()) << "the engine runs 2 s after the press";
  h().advance(0.6);
  EXPECT_TRUE(hum->is_playing());
  ASSERT_TRUE(h().press("startbus"));
  // A stop clears the flag at once, so a single frame is enough for the hum to follow it.
  h().frames(1);
  EXPECT_FALSE(hum->is_playing());
}

}  // namespace

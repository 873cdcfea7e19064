// What the phone's activity and the game hand each other through JNI, called here as the activity
// would: the safe area it reports reaches the game once, and the rectangles that keep the back
// gesture off the steering and the pedals are those of the controls on screen.
#include "sdl/android_bridge.h"

#include <gtest/gtest.h>

#include "menu/mainmanu.h"
#include "platform/ui_router.h"
#include "state/modes.h"
#include "support/scene_fixture.h"

namespace {

TEST(AndroidBridge, TheReportedSafeAreaReachesTheGameOnce) {
  eng::Insets got;
  while (sdlfe::take_reported_safe_area(&got)) {
  }
  Java_org_busgame_app_BusActivity_nativeSetSafeArea(nullptr, nullptr, 90, 0, 0, 0);
  Java_org_busgame_app_BusActivity_nativeSetSafeArea(nullptr, nullptr, 120, 0, -5, 48);
  ASSERT_TRUE(sdlfe::take_reported_safe_area(&got));
  EXPECT_EQ(got, (eng::Insets{120, 0, 0, 48})) << "the last report, nothing negative";
  EXPECT_FALSE(sdlfe::take_reported_safe_area(&got)) << "nothing new";
}

TEST(AndroidBridge, GestureGuardsAreTheSteeringAndThePedalsOnScreen) {
  bt::Harness h;
  h.boot();
  mainmanu::formode = modes::pickup;
  mainmanu::pk_levelno = 1;
  h.load("gameplay");
  h.frames(2);
  eng::Engine& e = h.e();
  e.set_screen_size({2400, 1080});
  const std::vector<eng::Rect> guards = sdlfe::gesture_guards(e);
  const eng::Rect gas = eng::ui_rect_of(*h.obj("accelerator"));
  const eng::Rect brake = eng::ui_rect_of(*h.obj("brake_pedal"));
  auto has = [&](const eng::Rect& r) {
    for (const eng::Rect& g : guards)
      if (g == r) return true;
    return false;
  };
  EXPECT_TRUE(has(gas));
  EXPECT_TRUE(has(brake));
  ASSERT_EQ(guards.size(), 3u) << "the pedals and the one steering control shown";
  int left = 0;
  for (const eng::Rect& g : guards) left += g.x + g.w < 1200 ? 1 : 0;
  EXPECT_EQ(left, 1) << "the steering, on the left half";

  unsigned before = 0;
  sdlfe::publish_gesture_guards(guards);
  sdlfe::published_gesture_guards(&before);
  sdlfe::publish_gesture_guards(guards);
  unsigned after = 0;
  EXPECT_EQ(sdlfe::published_gesture_guards(&after), guards);
  EXPECT_EQ(after, before) << "the same rectangles are no change";
  EXPECT_EQ(Java_org_busgame_app_BusActivity_nativeGestureGuardChanges(nullptr, nullptr),
            static_cast<int>(after));
  ASSERT_EQ(Java_org_busgame_app_BusActivity_nativeGestureGuardCount(nullptr, nullptr), 3);
  for (int i = 0; i < 3; ++i) {
    const eng::Rect& g = guards[static_cast<std::size_t>(i)];
    EXPECT_NEAR(Java_org_busgame_app_BusActivity_nativeGestureGuardValue(nullptr, nullptr, i, 0),
                g.x, 0.5);
    EXPECT_NEAR(Java_org_busgame_app_BusActivity_nativeGestureGuardValue(nullptr, nullptr, i, 3),
                g.y + g.h, 0.5);
  }
  EXPECT_EQ(Java_org_busgame_app_BusActivity_nativeGestureGuardValue(nullptr, nullptr, 3, 0), -1);
  EXPECT_EQ(Java_org_busgame_app_BusActivity_nativeGestureGuardValue(nullptr, nullptr, 0, 4), -1);

  // The layout moves with a cut-out: so do the guards.
  e.set_safe_area({120, 0, 0, 0});
  sdlfe::publish_gesture_guards(sdlfe::gesture_guards(e));
  sdlfe::published_gesture_guards(&after);
  EXPECT_EQ(after, before + 1);
  e.set_safe_area({});
}

}  // namespace

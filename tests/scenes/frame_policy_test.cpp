// What the game asks of the window for each of its screens: the rate, the budget a frame is
// measured against, a level's sharpness and when idle iterations may warm the driver up.
#include "scenes/frame_policy.h"

#include <gtest/gtest.h>

#include "menu/mainmanu.h"
#include "state/keys.h"
#include "state/modes.h"
#include "support/scene_fixture.h"

namespace {

struct Want {
  double interval, budget;
  bool level_view, warm_up;
};

void expect_policy(eng::Engine& e, const Want& w, const char* screen) {
  const eng::FramePolicy p = game_frame_policy(e);
  EXPECT_DOUBLE_EQ(p.interval, w.interval) << screen;
  EXPECT_DOUBLE_EQ(p.budget, w.budget) << screen;
  EXPECT_EQ(p.level_view, w.level_view) << screen;
  EXPECT_EQ(p.warm_up_when_idle, w.warm_up) << screen;
}

TEST(GameFramePolicy, EachScreenAsksForItsRate) {
  constexpr double k60 = 1.0 / 60, k30 = 1.0 / 30;
  bt::Harness h;
  h.boot();
  expect_policy(h.e(), {k30, k30, false, true}, "splash");
  h.load("mainmanu");
  expect_policy(h.e(), {k30, k30, false, false}, "menu");
  mainmanu::formode = modes::pickup;
  mainmanu::pk_levelno = 1;
  h.load("gameplay");
  h.frames(2);
  expect_policy(h.e(), {k60, k60, true, false}, "running level");
  h.set_key(keys::fps30, 1);
  expect_policy(h.e(), {k30, k60, true, false}, "running level, battery saver");
  h.set_key(keys::fps30, 0);
  ASSERT_TRUE(h.press("pause"));
  expect_policy(h.e(), {k30, k30, true, false}, "paused level");
}

}  // namespace

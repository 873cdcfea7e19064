// The warm-up's steps: the night's shader variants wait until a night level is ahead, and the
// driver holds the variants of one lighting at a time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render/renderer.h"
#include "sdl/gl_window.h"

namespace {

// Steps until the warm-up has nothing left (bounded, so a fault cannot hang the test).
int steps_until_warm(render::Renderer& r, bool night_ahead, int width = 640, int height = 360) {
  int n = 0;
  while (n < 1000 && r.warm_up_step(width, height, night_ahead)) ++n;
  return n;
}

TEST(WarmUp, TheNightVariantsWaitForANightLevelAheadAndTakeTheDaysPlace) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string err;
  auto window = sdlfe::GlWindow::open("warm-up", 640, 360, SDL_WINDOW_HIDDEN, &err);
  ASSERT_TRUE(window) << err;
  render::Renderer r("");
  ASSERT_TRUE(r.init(&err)) << err;
  EXPECT_GT(steps_until_warm(r, false), 0);
  const int days = r.scene().programs_built(false);
  EXPECT_GT(days, 2);  // more than the two plain ones built at start
  EXPECT_EQ(r.scene().programs_built(true), 0);
  EXPECT_FALSE(r.warm_up_step(640, 360, false)) << "a day-only session is warm";

  EXPECT_GT(steps_until_warm(r, true), 0);
  const int nights = r.scene().programs_built(true);
  EXPECT_GT(nights, 0);
  EXPECT_EQ(r.scene().programs_built(false), 2) << "only the plain ones every draw falls back on";
  EXPECT_FALSE(r.warm_up_step(640, 360, true));

  // Back to a day screen: the day's again, the night's gone; and again a night.
  EXPECT_GT(steps_until_warm(r, false), 0);
  EXPECT_EQ(r.scene().programs_built(false), days);
  EXPECT_EQ(r.scene().programs_built(true), 0);
  EXPECT_GT(steps_until_warm(r, true), 0);
  EXPECT_EQ(r.scene().programs_built(true), nights);
  EXPECT_EQ(r.scene().programs_built(false), 2);
}

// A night level drawn straight into the window (one within the pixel budget, with a depth
// buffer) moves into the off-screen target at the dynamic scale's first step down: its night
// variants are prepared there too. Not with a fixed scale, nor where the level always goes through
// the target (a window over the budget).
TEST(WarmUp, ANightLevelThatMayLeaveTheWindowIsAlsoWarmedInTheTarget) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string err;
  auto window = sdlfe::GlWindow::open("warm-up", 640, 360, SDL_WINDOW_HIDDEN, &err);
  ASSERT_TRUE(window) << err;
  render::Renderer dynamic(""), fixed("", 1.0f), wide("");
  for (render::Renderer* r : {&dynamic, &fixed, &wide}) ASSERT_TRUE(r->init(&err)) << err;
  auto night_steps = [](render::Renderer& r, int width, int height) {
    steps_until_warm(r, false, width, height);  // the day's first, as a session goes
    return steps_until_warm(r, true, width, height);
  };
  const int straight = night_steps(dynamic, 640, 360);
  const int fixed_steps = night_steps(fixed, 640, 360);
  const int over_budget = night_steps(wide, 2400, 1080);
  EXPECT_GT(fixed_steps, 1);
  EXPECT_EQ(over_budget, fixed_steps);
  EXPECT_EQ(straight - 1, 2 * (fixed_steps - 1)) << "the first step drops the day's programs";
}

}  // namespace

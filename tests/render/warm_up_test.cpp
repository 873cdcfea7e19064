// The warm-up's steps: the night's shader variants wait until a night level is ahead, and the
// driver holds the variants of one lighting at a time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render/renderer.h"
#include "sdl/gl_window.h"

namespace {

// Steps until the warm-up has nothing left (bounded, so a fault cannot hang the test).
int steps_until_warm(render::Renderer& r, bool night_ahead) {
  int n = 0;
  while (n < 1000 && r.warm_up_step(640, 360, night_ahead)) ++n;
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

}  // namespace

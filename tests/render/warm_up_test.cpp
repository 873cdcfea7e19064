// The warm-up's steps: the night's shader variants wait until a night level is ahead.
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

TEST(WarmUp, TheNightVariantsWaitForANightLevelAhead) {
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
  EXPECT_GT(r.scene().programs_built(true), 0);
  EXPECT_EQ(r.scene().programs_built(false), days);
  EXPECT_FALSE(r.warm_up_step(640, 360, true));
}

}  // namespace

// The phone's home button in the middle of a level, through SDL's own event queue into the
// window back end: the level pauses with its pause panel up, and the time spent away is neither
// game time nor unscaled time when the app comes back.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "level/gameplay.h"
#include "menu/mainmanu.h"
#include "sdl/frontend.h"
#include "support/scene_fixture.h"
#include "xvfb.h"

namespace {

void push(Uint32 type) {
  SDL_Event ev{};
  ev.type = type;
  ASSERT_EQ(SDL_PushEvent(&ev), 1);
}

TEST(RenderBackground, ABackgroundCycleMidLevelPausesItWithNoJumpInTime) {
  rt::Xvfb x;
  if (!x.ok()) GTEST_SKIP() << x.error();
  setenv("DISPLAY", x.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  bt::Harness h;
  h.boot();
  mainmanu::formode = 1;
  mainmanu::pk_levelno = 2;
  h.load("gameplay");
  eng::Engine& e = h.e();
  sdlfe::SdlFrontend fe(e, {});
  std::string err;
  ASSERT_TRUE(fe.open(&err)) << err;
  auto frame = [&] {
    const double dt = fe.next_delta();
    const bool running = fe.poll_events();
    e.run_frame(dt);
    fe.present();
    return running;
  };
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(frame());
  gameplay* gp = e.find_components<gameplay>().at(0);
  ASSERT_FALSE(gp->pausepanel->active_self());
  ASSERT_EQ(e.time().time_scale, 1.0);

  // Away: the events a phone sends, then a while with the process frozen (no frames at all),
  // then back.
  push(SDL_APP_WILLENTERBACKGROUND);
  push(SDL_APP_DIDENTERBACKGROUND);
  ASSERT_TRUE(frame());
  const double unscaled = e.time().unscaled_time(), game = e.time().time();
  EXPECT_TRUE(gp->pausepanel->active_self());
  EXPECT_EQ(e.time().time_scale, 0.0);
  SDL_Delay(1500);
  // A back end that keeps looping while away (no blocking in SDL's event pump) counts no time.
  ASSERT_TRUE(frame());
  push(SDL_APP_WILLENTERFOREGROUND);
  push(SDL_APP_DIDENTERFOREGROUND);
  ASSERT_TRUE(frame());
  ASSERT_TRUE(frame());

  // Still paused, and the 1.5 s away did not reach either clock (two frames of a window run
  // take far less than a second, even under a sanitizer).
  EXPECT_TRUE(gp->pausepanel->active_self());
  EXPECT_EQ(e.time().time_scale, 0.0);
  EXPECT_EQ(e.time().time(), game);
  EXPECT_LT(e.time().unscaled_time() - unscaled, 1.0);
  fe.close();
}

}  // namespace

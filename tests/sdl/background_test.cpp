// The phone's home button in the middle of a level, through SDL's own event queue into the
// window back end: the level pauses with its pause panel up, the time spent away is neither
// game time nor unscaled time when the app comes back, and the still picture of a paused level
// is drawn again on the new surface.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "driving/gameplay.h"
#include "menu/mainmanu.h"
#include "platform/ui_router.h"
#include "scenes/frame_policy.h"
#include "sdl/frontend.h"
#include "state/modes.h"
#include "support/scene_fixture.h"
#include "support/xvfb.h"

namespace {

void push(Uint32 type, Uint8 window_event = 0) {
  SDL_Event ev{};
  ev.type = type;
  ev.window.event = window_event;
  ASSERT_EQ(SDL_PushEvent(&ev), 1);
}

void use_xvfb(const rt::Xvfb& x) {
  setenv("DISPLAY", x.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(RenderBackground, ABackgroundCycleMidLevelPausesItWithNoJumpInTime) {
  rt::Xvfb x;
  if (!x.ok()) GTEST_SKIP() << x.error();
  use_xvfb(x);
  bt::Harness h;
  h.boot();
  mainmanu::formode = modes::pickup;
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
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  auto seconds_since = [&](Uint64 t) {
    return static_cast<double>(SDL_GetPerformanceCounter() - t) / freq;
  };
  double longest = 0;  // of the frames after the first few (shaders are compiled by then)
  for (int i = 0; i < 20; ++i) {
    const Uint64 t = SDL_GetPerformanceCounter();
    ASSERT_TRUE(frame());
    if (i >= 10) longest = std::max(longest, seconds_since(t));
  }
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
  // Away for far longer than the three frames after it take, on a fast machine or an emulated
  // one alike.
  SDL_Delay(static_cast<Uint32>(1000 * (1.5 + 10 * longest)));
  const Uint64 back = SDL_GetPerformanceCounter();
  // A back end that keeps looping while away (no blocking in SDL's event pump) counts no time.
  ASSERT_TRUE(frame());
  push(SDL_APP_WILLENTERFOREGROUND);
  push(SDL_APP_DIDENTERFOREGROUND);
  ASSERT_TRUE(frame());
  ASSERT_TRUE(frame());

  // Still paused, and the time away reached neither clock: the unscaled clock moved by no more
  // than the frames since then took.
  const double since_back = seconds_since(back);
  EXPECT_TRUE(gp->pausepanel->active_self());
  EXPECT_EQ(e.time().time_scale, 0.0);
  EXPECT_EQ(e.time().time(), game);
  EXPECT_LE(e.time().unscaled_time() - unscaled, since_back);
  fe.close();
}

// The player paused the level, then the phone went to the background: SDL makes a new surface
// on the way back and says nothing else, and a paused level is a still picture that the frame
// pacer would never draw again. Coming back (and a minimised window restored) draws a frame.
TEST(RenderBackground, APausedLevelIsDrawnAgainAfterResumeAndRestore) {
  rt::Xvfb x;
  if (!x.ok()) GTEST_SKIP() << x.error();
  use_xvfb(x);
  bt::Harness h;
  h.boot();
  mainmanu::formode = modes::pickup;
  mainmanu::pk_levelno = 1;
  h.load("gameplay");
  eng::Engine& e = h.e();
  sdlfe::WindowOptions wo;
  wo.frame_policy = [&e] { return game_frame_policy(e); };
  sdlfe::SdlFrontend fe(e, wo);
  std::string err;
  ASSERT_TRUE(fe.open(&err)) << err;
  auto frame = [&] {
    const double dt = fe.next_delta();
    ASSERT_TRUE(fe.poll_events());
    e.run_frame(dt);
    fe.present();
  };
  // Frames drawn over n loop iterations (16 ms each).
  auto drawn_over = [&](int n) {
    const long before = fe.frames_presented();
    for (int i = 0; i < n; ++i) frame();
    return fe.frames_presented() - before;
  };
  for (int i = 0; i < 10; ++i) frame();
  ASSERT_TRUE(e.ui().press_op("pause"));
  // The pause panel settles into a still picture: a second with nothing drawn.
  int settled = 0;
  while (drawn_over(60) > 0 && ++settled < 20) {
  }
  ASSERT_LT(settled, 20) << "the paused level never stood still";
  gameplay* gp = e.find_components<gameplay>().at(0);
  ASSERT_TRUE(gp->pausepanel->active_self());

  push(SDL_APP_WILLENTERBACKGROUND);
  push(SDL_APP_DIDENTERBACKGROUND);
  frame();
  push(SDL_APP_WILLENTERFOREGROUND);
  push(SDL_APP_DIDENTERFOREGROUND);
  EXPECT_GE(drawn_over(180), 1) << "no frame in 3 s after coming back";
  EXPECT_TRUE(gp->pausepanel->active_self());

  ASSERT_EQ(drawn_over(60), 0) << "still again";
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
  frame();
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
  EXPECT_GE(drawn_over(60), 1) << "no frame after the window was restored";
  fe.close();
}

}  // namespace

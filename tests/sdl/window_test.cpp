// The real window under a private Xvfb: the game's own binary takes its boot and menu pictures,
// and the windowed loop routes keys, follows a resize, takes screenshots and quits cleanly.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "sdl/app_services.h"
#include "sdl/frontend.h"
#include "support/png_read.h"
#include "support/run_support.h"
#include "support/ui_fixture.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;

// What the game binary needs besides: a sanitizer build of it must not report the GL driver
// (see sanitizer_defaults.cpp); harmless in a normal build.
std::vector<std::string> game_env(std::vector<std::string> env) {
  env.push_back("LSAN_OPTIONS=detect_leaks=0");
  env.push_back(std::string("TSAN_OPTIONS=suppressions=") + BUS_TSAN_SUPPRESSIONS);
  return env;
}

fs::path temp_dir(const std::string& name) {
  fs::path d =
      fs::temp_directory_path() / ("render_win_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// "Real content": more than one colour, and no single colour covers nearly all of it.
void expect_real_content(const rt::Image& img, const std::string& what) {
  ASSERT_TRUE(img.ok()) << what;
  EXPECT_GT(rt::distinct_colors(img), 3) << what;
  rt::Image flat = img;
  for (size_t i = 0; i < flat.rgba.size(); i += 4)
    for (int c = 0; c < 4; ++c) flat.rgba[i + c] = img.rgba[c];
  EXPECT_GT(rt::fraction_different(img, flat, 8), 0.02) << what << " is nearly one colour";
}

TEST(RenderWindow, BootSplashThenMenuUnderXvfb) {
  rt::Xvfb x;
  if (!x.ok()) GTEST_SKIP() << x.error();
  const fs::path dir = temp_dir("game");
  const std::string boot = (dir / "boot.png").string(), menu = (dir / "menu.png").string();
  // A fixed step makes the times frames (270 in all): an emulated machine whose first frames
  // take seconds gets the same two pictures.
  const auto run = e2e::run_busgame(
      {"--fixed-step", "--screenshot", boot + "@1", "--screenshot", menu + "@4", "--seconds", "4.5",
       "--data-dir", (dir / "data").string()},
      {.env =
           game_env({"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"})});
  ASSERT_EQ(run.exit_code, 0) << "busgame failed:\n" << run.err;
  std::string err;
  const rt::Image a = rt::read_png(boot, &err), b = rt::read_png(menu, &err);
  expect_real_content(a, "boot.png");
  expect_real_content(b, "menu.png");
  EXPECT_EQ(a.width, 1280);
  EXPECT_EQ(a.height, 720);
  EXPECT_GT(rt::fraction_different(a, b, 16), 0.05) << "the splash and the menu look the same";
  fs::remove_all(dir);
}

class RenderLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x_.ok()) GTEST_SKIP() << x_.error();
    setenv("DISPLAY", x_.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir_ = temp_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  static void push(Uint32 type, SDL_Scancode code = SDL_SCANCODE_UNKNOWN) {
    SDL_Event ev{};
    ev.type = type;
    ev.key.keysym.scancode = code;
    SDL_PushEvent(&ev);
  }
  rt::Xvfb x_;
  fs::path dir_;
};

TEST_F(RenderLoop, KeysReachTheGameAndClosingTheWindowEndsTheLoop) {
  eng::EngineConfig cfg;
  cfg.echo_log = false;
  eng::Engine engine(cfg);
  int backs = 0;
  engine.scenes().register_scene("scene", [&](eng::Engine& e) {
    eng::GameObject& cam = e.create("camera");
    cam.add<eng::Camera>();
    eng::Material& red = e.assets().material("red");
    red.color = {1, 0, 0, 1};
    red.unlit = true;
    eng::GameObject& box = e.create("box");
    box.transform().local_position = {0, 0, -3};
    box.add<eng::MeshRenderer>(eng::MeshKind::Box, &red);
    eng::GameObject& c = rt::canvas(e);
    rt::button(e, c, "back", {100, 650}, {120, 60}, {1, 1, 1, 1}, &backs).back_key = true;
  });
  bool saw_window_services = false;
  long frames = 0;
  app::RunnerOptions o;
  o.seconds = 60;  // a bound only: the test ends the loop by closing the window
  o.screenshots.push_back({(dir_ / "frame.png").string(), 0.1});
  o.before_frame = [&](double) {
    saw_window_services |= dynamic_cast<sdlfe::SdlAppServices*>(&engine.app()) != nullptr;
    if (frames == 2) push(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    if (frames == 3) push(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  };
  o.finished = [&](double now) {
    ++frames;
    if (backs > 0 && now > 0.2) push(SDL_QUIT);
    return frames > 100000;  // never, unless the quit got lost
  };
  const int rc = sdlfe::run_windowed(engine, {}, std::move(o));
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(backs, 1);
  EXPECT_TRUE(saw_window_services);
  EXPECT_EQ(engine.screen_size(), eng::Vec2(1280, 720));
  std::string err;
  const rt::Image img = rt::read_png((dir_ / "frame.png").string(), &err);
  ASSERT_TRUE(img.ok()) << err;
  const std::uint8_t* centre = img.at(640, 360);
  EXPECT_GT(centre[0], 240);
  EXPECT_LT(centre[1], 15);
  // The engine outlives the window and keeps working without it.
  engine.run_frame(1.0 / 60);
  eng::GameObject& s = engine.create("sound");
  s.add<eng::AudioSource>("click", false, true);
  engine.run_frame(1.0 / 60);
}

TEST_F(RenderLoop, AResizedWindowResizesTheScreen) {
  eng::EngineConfig cfg;
  cfg.echo_log = false;
  eng::Engine engine(cfg);
  engine.scenes().register_scene("scene", [](eng::Engine& e) {
    eng::GameObject& c = rt::canvas(e);
    rt::image(e, c, "bg", {640, 360}, {1280, 720}, {0, 0.5f, 0, 1});
  });
  long frames = 0;
  bool asked = false;
  eng::Vec2 seen{0, 0};
  sdlfe::WindowOptions wo;
  wo.vsync = false;
  app::RunnerOptions o;
  o.seconds = 60;
  o.before_frame = [&](double) {
    if (!asked && frames > 2) {
      SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 1000, 450);  // 20:9
      asked = true;
    }
  };
  o.finished = [&](double) {
    ++frames;
    seen = engine.screen_size();
    return (asked && seen == eng::Vec2(1000, 450)) || frames > 2000;
  };
  EXPECT_EQ(sdlfe::run_windowed(engine, wo, std::move(o)), 0);
  EXPECT_EQ(seen, eng::Vec2(1000, 450)) << "after " << frames << " frames";
}

}  // namespace

namespace {

TEST(RenderHeadless, ScreenshotsWithoutAnyDisplay) {
  const fs::path dir = temp_dir("headless");
  const std::string boot = (dir / "boot.png").string();
  const auto run =
      e2e::run_busgame({"--headless", "--screenshot", boot + "@1", "--seconds", "1.2", "--data-dir",
                        (dir / "data").string()},
                       {.env = game_env({"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="})});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string err;
  expect_real_content(rt::read_png(boot, &err), "headless boot.png");
  fs::remove_all(dir);
}

}  // namespace

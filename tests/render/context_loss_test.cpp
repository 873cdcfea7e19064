// A lost GL context: the window's renderer is rebuilt in a fresh context and the next frame is
// the same picture as before (textures, meshes, shaders and text all made again).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "render/renderer.h"
#include "sdl/render_host.h"
#include "ui_fixture.h"
#include "xvfb.h"

namespace {

using eng::Vec3;

void build_scene(eng::Engine& e) {
  eng::GameObject& cam = e.create("camera");
  cam.transform().local_position = {0, 1, 4};
  cam.transform().look_at({0, 0, 0});
  cam.add<eng::Camera>();
  eng::Texture& t = e.assets().texture("checks");
  t.width = t.height = 4;
  for (int i = 0; i < 16; ++i) t.rgba.push_back(((i + i / 4) % 2) ? 0xFF2040E0u : 0xFFF0F0F0u);
  ++t.version;
  eng::Material& lit = e.assets().material("lit");
  lit.set_main_texture(&t);
  eng::GameObject& box = e.create("box");
  box.transform().local_scale = Vec3(1.5f);
  box.add<eng::MeshRenderer>(eng::MeshKind::Box, &lit);
  eng::Material& green = e.assets().material("green");
  green.color = {0.2f, 0.7f, 0.3f, 1};
  eng::GameObject& ball = e.create("ball");
  ball.transform().local_position = {1.6f, 0, 0};
  ball.add<eng::MeshRenderer>(eng::MeshKind::Sphere, &green);
  eng::GameObject& c = rt::canvas(e);
  rt::image(e, c, "panel", {200, 100}, {300, 120}, {0.1f, 0.1f, 0.4f, 0.9f}).corner_radius = 16;
  eng::GameObject& label = e.create("label", &c);
  rt::place(label, {200, 100}, {300, 120});
  label.add<eng::Text>().text = "Level 3";
}

TEST(RenderContextLoss, ARebuiltContextDrawsTheSameFrame) {
  rt::Xvfb x;
  if (!x.ok()) GTEST_SKIP() << x.error();
  setenv("DISPLAY", x.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  eng::EngineConfig cfg;
  cfg.echo_log = false;
  eng::Engine engine(cfg);
  engine.scenes().register_scene("scene", build_scene);
  std::string err;
  auto window = sdlfe::GlWindow::open("context loss", 640, 360, 0, &err);
  ASSERT_TRUE(window) << err;
  engine.set_screen_size(window->drawable_size());
  sdlfe::RenderHost host(engine, *window);
  ASSERT_TRUE(host.open(&err)) << err;
  ASSERT_TRUE(host.renderer().text_error().empty()) << host.renderer().text_error();
  engine.start();
  engine.run_frame(0.0);

  auto frame = [&] {
    EXPECT_TRUE(host.ensure_current(&err)) << err;
    host.renderer().draw(engine, 640, 360);
    return render::Renderer::read_pixels(640, 360);
  };
  const std::vector<std::uint8_t> before = frame();
  ASSERT_EQ(before.size(), 640u * 360u * 4u);

  // Two ways of losing it: SDL says the device was reset, or the context is simply gone and the
  // next make-current fails.
  const struct {
    const char* how;
    void (*lose)(sdlfe::GlWindow&, sdlfe::RenderHost&);
  } losses[] = {
      {"device reset",
       [](sdlfe::GlWindow&, sdlfe::RenderHost& h) {
         std::string e;
         EXPECT_TRUE(h.rebuild(&e)) << e;
       }},
      {"make-current fails", [](sdlfe::GlWindow& w, sdlfe::RenderHost&) { w.drop_context(); }},
  };
  for (const auto& l : losses) {
    const int rebuilds = host.rebuilds();
    l.lose(*window, host);
    const std::vector<std::uint8_t> after = frame();
    EXPECT_EQ(host.rebuilds(), rebuilds + 1) << l.how;
    EXPECT_NE(window->context(), nullptr) << l.how;
    ASSERT_EQ(after.size(), before.size()) << l.how;
    size_t differ = 0;
    for (size_t i = 0; i < before.size(); ++i) differ += before[i] != after[i];
    EXPECT_EQ(differ, 0u) << l.how << ": the frame after the rebuild differs";
  }
  // The picture is a real one (the comparison would pass on two blank frames): the sky, the
  // textured box, the panel and white text on it.
  std::set<int> colours;
  for (size_t i = 0; i < before.size(); i += 4)
    colours.insert((before[i] >> 4) << 8 | (before[i + 1] >> 4) << 4 | (before[i + 2] >> 4));
  EXPECT_GT(colours.size(), 30u);
  int text = 0;
  for (int y = 35; y < 65; ++y)
    for (int x = 60; x < 140; ++x) {
      const std::uint8_t* p = &before[(static_cast<size_t>(y) * 640 + x) * 4];
      text += p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
  EXPECT_GT(text, 20) << "no text on the panel";
}

}  // namespace

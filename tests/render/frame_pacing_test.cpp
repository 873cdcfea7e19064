// Frames by need: what the window draws, and when.
#include <gtest/gtest.h>

#include <functional>

#include "render/frame_signature.h"
#include "render/render_target.h"
#include "sdl/frame_pacer.h"
#include "support/ui_fixture.h"

namespace {

// Frames drawn over one second of 16 ms ticks when the picture changes on every tick.
int drawn_in_a_second(bool level, bool saver, bool panel = false) {
  sdlfe::FramePacer p;
  int n = 0;
  for (int k = 0; k < 60; ++k)
    n += p.should_draw(k * sdlfe::FramePacer::kTick, 1000u + k, level, saver, false, panel) ? 1 : 0;
  return n;
}

TEST(FramePacer, RateFollowsWhatIsOnScreen) {
  struct Row {
    bool level, saver, panel;
    int frames;
  };
  const Row rows[] = {{true, false, false, 60}, {true, true, false, 30},  {false, false, false, 30},
                      {false, true, false, 30}, {false, false, true, 15}, {true, false, true, 15}};
  for (const Row& r : rows)
    EXPECT_EQ(drawn_in_a_second(r.level, r.saver, r.panel), r.frames)
        << "level " << r.level << " saver " << r.saver << " loading panel " << r.panel;
}

TEST(FramePacer, AStillScreenIsDrawnOnceAndAChangeIsNeverLost) {
  sdlfe::FramePacer p;
  const double tick = sdlfe::FramePacer::kTick;
  EXPECT_TRUE(p.should_draw(0, 7, false, false, false)) << "the first frame is always drawn";
  int drawn = 0;
  for (int k = 1; k < 120; ++k) drawn += p.should_draw(k * tick, 7, false, false, false);
  EXPECT_EQ(drawn, 0) << "nothing changed for two seconds";
  EXPECT_TRUE(p.should_draw(120 * tick, 7, false, false, true)) << "forced (screenshot, expose)";
  // A change too soon after a frame waits for its turn, then is drawn although it is not new
  // any more.
  EXPECT_FALSE(p.should_draw(121 * tick, 8, false, false, false));
  EXPECT_TRUE(p.should_draw(122 * tick, 8, false, false, false));
  EXPECT_FALSE(p.should_draw(123 * tick, 8, false, false, false));
}

TEST(RenderScale, DefaultKeepsThePixelsOf1600x720AndDynamicFollowsFrameTimes) {
  struct Size {
    int w, h;
    float scale;
  };
  for (const Size& s : {Size{1280, 720, 1.0f}, Size{1600, 720, 1.0f}, Size{2400, 1080, 2.0f / 3},
                        Size{3200, 1440, 0.5f}})
    EXPECT_NEAR(render::RenderScale::default_for(s.w, s.h), s.scale, 0.01f) << s.w << "x" << s.h;

  render::RenderScale dynamic;
  for (int i = 0; i < 120; ++i) dynamic.frame_took(25.0, 16.7);  // two seconds over budget
  const float lowered = dynamic.scale_for(2400, 1080);
  EXPECT_LT(lowered, 0.66f);
  EXPECT_GE(lowered, render::RenderScale::kMin);
  for (int i = 0; i < 600; ++i) dynamic.frame_took(50.0, 16.7);  // far over: down to the floor
  EXPECT_NEAR(dynamic.scale_for(2400, 1080), render::RenderScale::kMin, 1e-3f);
  for (int i = 0; i < 60 * 60; ++i) dynamic.frame_took(5.0, 16.7);  // a calm minute
  EXPECT_NEAR(dynamic.scale_for(2400, 1080), 2.0f / 3, 0.01f) << "back up, never past the default";

  render::RenderScale backdrop;
  backdrop.set_level(false);  // the menu's showroom behind its panels
  EXPECT_NEAR(backdrop.scale_for(1280, 720), render::RenderScale::kBackdrop, 1e-3f);
  EXPECT_LT(backdrop.scale_for(2400, 1080), 2.0f / 3);
  backdrop.set_level(true);
  EXPECT_EQ(backdrop.scale_for(1280, 720), 1.0f);

  render::RenderScale fixed(1.0f);
  for (int i = 0; i < 600; ++i) fixed.frame_took(50.0, 16.7);
  EXPECT_EQ(fixed.scale_for(2400, 1080), 1.0f);
  fixed.set_level(false);
  EXPECT_EQ(fixed.scale_for(2400, 1080), 1.0f) << "a fixed scale holds on every screen";
}

TEST(FrameSignature, ChangesExactlyWhenThePictureWould) {
  eng::Engine e({.assets_dir = "", .trace = false, .echo_log = false});
  eng::GameObject *box = nullptr, *cam = nullptr;
  eng::Text* label = nullptr;
  eng::Image* panel = nullptr;
  e.scenes().register_scene("s", [&](eng::Engine& en) {
    cam = &en.create("camera");
    cam->add<eng::Camera>();
    cam->transform().local_position = {0, 2, 10};
    box = &en.create("box");
    box->add<eng::MeshRenderer>(eng::MeshKind::Box, &en.assets().material("paint"));
    eng::GameObject& c = rt::canvas(en);
    panel = &rt::image(en, c, "panel", {640, 360}, {200, 100}, {0, 0, 1, 1});
    eng::GameObject& t = en.create("label", &c);
    rt::place(t, {640, 100}, {400, 60});
    label = &t.add<eng::Text>();
    label->text = "Level 1";
  });
  e.start();
  e.run_frame(0);
  auto sig = [&] { return render::frame_signature(e, 1280, 720); };
  const std::uint64_t still = sig();
  e.run_frame(1.0 / 60);
  EXPECT_EQ(sig(), still) << "a frame where nothing moved";

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"a mesh moved", [&] { box->transform().local_position.x += 0.01f; }},
      {"the camera turned", [&] { cam->transform().rotate_self(1, 1.0f); }},
      {"a material's colour", [&] { e.assets().material("paint").color.r = 0.2f; }},
      {"a text's string", [&] { label->text = "Level 2"; }},
      {"an image's colour",
       [&] {
         panel->color = {1, 0, 0, 1};
       }},
      {"an element hidden", [&] { panel->object().set_active(false); }},
      {"the fog", [&] { e.render_settings().fog_end = 123.0f; }},
  };
  for (const Change& c : changes) {
    const std::uint64_t before = sig();
    c.apply();
    e.run_frame(1.0 / 60);
    EXPECT_NE(sig(), before) << c.what;
  }
  EXPECT_NE(render::frame_signature(e, 1280, 720), render::frame_signature(e, 2400, 1080))
      << "the window's size";

  // Beyond the camera's far clip a mesh is not in the picture; at the edge it is.
  const float far = cam->get<eng::Camera>()->far_clip;
  box->transform().local_position = {0, 2, 10 - far - 2.0f};
  e.run_frame(1.0 / 60);
  const std::uint64_t far_off = sig();
  box->transform().rotate_self(1, 30.0f);
  e.run_frame(1.0 / 60);
  EXPECT_EQ(sig(), far_off) << "a mesh turning beyond the far clip";
  box->transform().local_position.z += 1.5f;  // its corners reach inside the far clip
  e.run_frame(1.0 / 60);
  EXPECT_NE(sig(), far_off) << "a mesh at the far clip";

  // An opaque panel over the whole screen (a loading panel) hides the scene and what is under it,
  // but not what is on it.
  eng::GameObject& top = rt::canvas(e, 10);
  eng::Image& cover = rt::image(e, top, "cover", {640, 360}, {1280, 720}, {0.1f, 0.1f, 0.2f, 1});
  e.run_frame(1.0 / 60);
  std::uint64_t covered = sig();
  box->transform().local_position.y += 1.0f;
  label->text = "Level 3";
  e.run_frame(1.0 / 60);
  EXPECT_EQ(sig(), covered) << "changes under the panel";
  cover.color.a = 0.9f;
  e.run_frame(1.0 / 60);
  EXPECT_NE(sig(), covered) << "a see-through panel hides nothing";
}

}  // namespace

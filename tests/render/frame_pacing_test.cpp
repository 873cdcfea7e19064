// Frames by need: what the window draws, and when.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/ad_overlay.h"
#include "render/ad_overlay.h"
#include "render/frame_signature.h"
#include "render/render_target.h"
#include "render/ui_pass.h"
#include "sdl/frame_pacer.h"
#include "support/ui_fixture.h"

namespace {

// An ads overlay that shows whatever the test sets.
struct FakeAd : ads::AdOverlay {
  ads::OverlayState s;
  ads::OverlayState overlay() const override { return s; }
  bool take_touch(eng::Vec2, eng::Vec2) override { return false; }
  bool covers(eng::Vec2, eng::Vec2) const override { return false; }
};

// Frames drawn over one second of 16 ms ticks when the picture changes on every tick.
int drawn_in_a_second(double wanted, bool panel = false) {
  sdlfe::FramePacer p;
  int n = 0;
  for (int k = 0; k < 60; ++k)
    n += p.should_draw(k * sdlfe::FramePacer::kTick, 1000u + k, wanted, false, panel) ? 1 : 0;
  return n;
}

TEST(FramePacer, RateFollowsTheGameAndLoadingPanels) {
  struct Row {
    double wanted;
    bool panel;
    int frames;
  };
  const Row rows[] = {{1.0 / 60, false, 60}, {1.0 / 30, false, 30}, {1.0 / 20, false, 20},
                      {1.0 / 60, true, 15},  {1.0 / 30, true, 15},  {1.0 / 10, true, 10}};
  for (const Row& r : rows)
    EXPECT_EQ(drawn_in_a_second(r.wanted, r.panel), r.frames)
        << "1/" << 1 / r.wanted << " s, loading panel " << r.panel;
}

TEST(FramePacer, AStillScreenIsDrawnOnceAndAChangeIsNeverLost) {
  sdlfe::FramePacer p;
  const double tick = sdlfe::FramePacer::kTick, rate = 1.0 / 30;
  EXPECT_TRUE(p.should_draw(0, 7, rate, false)) << "the first frame is always drawn";
  int drawn = 0;
  for (int k = 1; k < 120; ++k) drawn += p.should_draw(k * tick, 7, rate, false);
  EXPECT_EQ(drawn, 0) << "nothing changed for two seconds";
  EXPECT_TRUE(p.should_draw(120 * tick, 7, rate, true)) << "forced (screenshot, expose)";
  // A change too soon after a frame waits for its turn, then is drawn although it is not new
  // any more.
  EXPECT_FALSE(p.should_draw(121 * tick, 8, rate, false));
  EXPECT_TRUE(p.should_draw(122 * tick, 8, rate, false));
  EXPECT_FALSE(p.should_draw(123 * tick, 8, rate, false));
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
  EXPECT_FALSE(dynamic.wants_lower_quality()) << "the scale goes down first";
  const float lowered = dynamic.scale_for(2400, 1080);
  EXPECT_LT(lowered, 0.66f);
  EXPECT_GE(lowered, render::RenderScale::kMin);
  for (int i = 0; i < 600; ++i) dynamic.frame_took(50.0, 16.7);  // far over: down to the floor
  EXPECT_NEAR(dynamic.scale_for(2400, 1080), render::RenderScale::kMin, 1e-3f);
  EXPECT_TRUE(dynamic.wants_lower_quality()) << "over budget at the lowest scale: a slow device";
  for (int i = 0; i < 60 * 60; ++i) dynamic.frame_took(5.0, 16.7);  // a calm minute
  EXPECT_NEAR(dynamic.scale_for(2400, 1080), 2.0f / 3, 0.01f) << "back up, never past the default";

  // Off a level, the 3D is a backdrop under a panel that dims all of it (the pickers), and the
  // main menu's circling showroom is drawn at half the level's scale; a paused level keeps its
  // level's scale.
  struct Screen {
    bool level, dimmed;
    float at720, at1080;
  };
  for (const Screen& s :
       {Screen{false, true, render::RenderScale::kBackdrop, 0.4f},
        Screen{false, false, render::RenderScale::kShowroom, 1.0f / 3},
        Screen{true, true, 1.0f, 2.0f / 3}, Screen{true, false, 1.0f, 2.0f / 3}}) {
    render::RenderScale scale;
    scale.set_level(s.level);
    scale.set_dimmed(s.dimmed);
    EXPECT_NEAR(scale.scale_for(1280, 720), s.at720, 1e-3f) << s.level << s.dimmed;
    EXPECT_NEAR(scale.scale_for(2400, 1080), s.at1080, 1e-3f) << s.level << s.dimmed;
  }

  render::RenderScale fixed(1.0f);
  for (int i = 0; i < 600; ++i) fixed.frame_took(50.0, 16.7);
  EXPECT_EQ(fixed.scale_for(2400, 1080), 1.0f);
  fixed.set_level(false);
  fixed.set_dimmed(true);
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

  // A see-through panel over the whole screen dims the 3D (drawn as a backdrop then) from half
  // opaque on; a fainter one, or one short of an edge, does not.
  eng::GameObject& mid = rt::canvas(e, 5);
  eng::Image& veil = rt::image(e, mid, "veil", {640, 360}, {1280, 720}, {0, 0, 0, 0.62f});
  struct Veil {
    float alpha, width;
    bool dimmed;
  };
  for (const Veil v : {Veil{0.62f, 1280, true}, Veil{0.5f, 1280, true}, Veil{0.3f, 1280, false},
                       Veil{0.62f, 1200, false}}) {
    veil.color.a = v.alpha;
    veil.object().get<eng::RectTransform>()->size.x = v.width;
    e.run_frame(1.0 / 60);
    const render::ScreenCover sc = render::screen_cover(e, 1280, 720);
    EXPECT_EQ(sc.cover, -1) << v.alpha << " " << v.width;
    EXPECT_EQ(sc.dimmed, v.dimmed) << v.alpha << " " << v.width;
  }
  veil.color.a = 0.62f;
  veil.object().get<eng::RectTransform>()->size.x = 1280;

  // An opaque band from an edge over the whole height (the menu's side column) hides the 3D
  // under it: only the rest is open. A see-through or a shorter one hides nothing.
  eng::Image& band = rt::image(e, mid, "band", {240, 360}, {480, 720}, {0.1f, 0.1f, 0.2f, 1});
  struct Band {
    float alpha, height, open_x, open_w;
  };
  for (const Band b :
       {Band{1.0f, 720, 480, 800}, Band{0.88f, 720, 0, 1280}, Band{1.0f, 700, 0, 1280}}) {
    band.color.a = b.alpha;
    band.object().get<eng::RectTransform>()->size.y = b.height;
    e.run_frame(1.0 / 60);
    const render::ScreenCover sc = render::screen_cover(e, 1280, 720);
    EXPECT_EQ(sc.open.x, b.open_x) << b.alpha << " " << b.height;
    EXPECT_EQ(sc.open.w, b.open_w) << b.alpha << " " << b.height;
    EXPECT_EQ(sc.open.h, 720.0f);
  }
  band.object().set_active(false);

  // An opaque panel over the whole screen (a loading panel) hides the scene and what is under it,
  // but not what is on it; a dimming panel under it dims nothing seen.
  eng::GameObject& top = rt::canvas(e, 10);
  eng::Image& cover = rt::image(e, top, "cover", {640, 360}, {1280, 720}, {0.1f, 0.1f, 0.2f, 1});
  e.run_frame(1.0 / 60);
  std::uint64_t covered = sig();
  box->transform().local_position.y += 1.0f;
  label->text = "Level 3";
  e.run_frame(1.0 / 60);
  EXPECT_EQ(sig(), covered) << "changes under the panel";
  EXPECT_FALSE(render::screen_cover(e, 1280, 720).dimmed) << "dimmed under the cover";
  cover.color.a = 0.9f;
  e.run_frame(1.0 / 60);
  EXPECT_NE(sig(), covered) << "a see-through panel hides nothing";

  // A full-screen ad hides the whole game; only its own countdown changes the picture.
  FakeAd ad;
  ad.s.fullscreen = ads::OverlayFullscreen{ads::OverlayFullscreen::Interstitial, 4.0, false, "x"};
  e.provide<ads::AdOverlay>(&ad);
  EXPECT_EQ(render::screen_cover(e, 1280, 720).cover, static_cast<int>(e.ui_elements().size()));
  covered = sig();
  box->transform().local_position.y += 1.0f;
  label->text = "Level 4";
  cover.color.a = 0.5f;
  e.run_frame(1.0 / 60);
  EXPECT_EQ(sig(), covered) << "the game changed under a full-screen ad";
  ad.s.fullscreen->seconds_left = 3.7;
  EXPECT_NE(sig(), covered) << "the ad's countdown";
  e.provide<ads::AdOverlay>(nullptr);
}

// The full-screen card's countdown moves in steps: a loading panel under it is drawn a few times
// a second, never on every tick, and the player never sees it stand still for long.
TEST(FrameSignature, AFullScreenAdCountdownRedrawsAFewTimesASecond) {
  eng::Engine e({.assets_dir = "", .trace = false, .echo_log = false});
  e.scenes().register_scene("s", [](eng::Engine&) {});
  e.start();
  e.run_frame(0);
  FakeAd ad;
  e.provide<ads::AdOverlay>(&ad);
  const double tick = sdlfe::FramePacer::kTick;
  for (auto [kind, length] : {std::pair{ads::OverlayFullscreen::Interstitial, 5.0},
                              std::pair{ads::OverlayFullscreen::Rewarded, 8.0}}) {
    ad.s.fullscreen = ads::OverlayFullscreen{kind, length, false, "x"};
    sdlfe::FramePacer pacer;
    int drawn = 0;
    double last = 0, longest_still = 0;
    for (int k = 0; k * tick <= length; ++k) {
      ad.s.fullscreen->seconds_left = std::max(0.0, length - k * tick);
      if (pacer.should_draw(k * tick, render::frame_signature(e, 1280, 720), 1.0 / 30, false,
                            true)) {
        ++drawn;
        longest_still = std::max(longest_still, k * tick - last);
        last = k * tick;
      }
    }
    const double per_second = drawn / length;
    EXPECT_LE(per_second, render::kAdBarStepsPerSecond + 0.5) << "kind " << kind;
    EXPECT_GE(per_second, render::kAdBarStepsPerSecond - 0.5) << "kind " << kind;
    EXPECT_LE(longest_still, 1.0 / render::kAdBarStepsPerSecond + tick) << "kind " << kind;
  }
  e.provide<ads::AdOverlay>(nullptr);
}

TEST(RenderAdOverlay, CountdownShowsWholeSecondsAndABarInSteps) {
  using K = ads::OverlayFullscreen;
  struct Row {
    K::Kind kind;
    double left;
    bool earned;
    int seconds, step, steps;
  };
  const int q = render::kAdBarStepsPerSecond;
  const Row rows[] = {
      {K::Interstitial, 5.0, false, 5, 0, 5 * q},      // just opened: an empty bar
      {K::Interstitial, 4.99, false, 5, 0, 5 * q},     // rounded up, the bar not yet moved
      {K::Interstitial, 4.0, false, 4, q, 5 * q},      // one second gone
      {K::Interstitial, 0.0, false, 0, 5 * q, 5 * q},  // over: full
      {K::Interstitial, 7.0, false, 7, 0, 5 * q},      // longer than its length: never negative
      {K::Rewarded, 8.0, false, 8, 0, 8 * q},
      {K::RewardedInterstitial, 2.0, false, 2, 6 * q, 8 * q},
      {K::Rewarded, 2.0, true, 2, 8 * q, 8 * q},  // reward earned: full whatever is left
  };
  for (const Row& r : rows) {
    const render::AdCountdown c = render::ad_countdown(K{r.kind, r.left, r.earned, "u"});
    EXPECT_EQ(c, (render::AdCountdown{r.seconds, r.step, r.steps}))
        << "kind " << r.kind << " left " << r.left << ": " << c.seconds << " s, " << c.step << "/"
        << c.steps;
  }
}

}  // namespace

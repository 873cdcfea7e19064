// What the UI pass draws: rounded images with outlines, button looks, text, layout at other
// aspect ratios, and the ads network's banners over everything.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "adsdk/network.h"
#include "platform/ui_router.h"
#include "render/ad_overlay.h"
#include "render/text_cache.h"
#include "render/texture_cache.h"
#include "render/ui_pass.h"
#include "sdl/input.h"
#include "support/gl_fixture.h"
#include "support/ui_fixture.h"

namespace {

using eng::Vec3;
using eng::Vec4;

// Adds nothing of its own: engine_, capture_ and shot() come from the base fixture.
class RenderUi : public rt::GlTest {};

// The background with no camera is the renderer's clear colour.
Vec3 background(const rt::Image& img) {
  // The bottom left pixel, which the tests calling this must leave free of UI.
  return rt::rgb(img, 0, img.height - 1);
}

TEST_F(RenderUi, RoundedImagesLeaveTheirCornersOpenAndDrawTheirOutline) {
  eng::GameObject& c = rt::canvas(*engine_);
  // 1280x720 reference on a 1280x720 screen: reference pixels are pixels.
  eng::Image& img = rt::image(*engine_, c, "card", {640, 360}, {400, 200}, {0.2f, 0.6f, 1.0f, 1});
  // The card spans x 440 to 840 and y 260 to 460, so the top left arc is centred on (480, 300).
  // Pixel (441, 261) is about 55 pixels from there, beyond the radius of 40, and must show the
  // background.
  img.corner_radius = 40;
  img.outline = {1, 1, 0, 1};
  const rt::Image pic = shot(1280, 720);
  const Vec3 fill(0.2f, 0.6f, 1.0f), yellow(1, 1, 0);
  EXPECT_COLOR_NEAR(rt::rgb(pic, 640, 360), fill, 0.02f);
  EXPECT_COLOR_NEAR(rt::rgb(pic, 441, 261), background(pic), 0.02f);  // rounded away
  EXPECT_COLOR_NEAR(rt::rgb(pic, 640, 261), yellow, 0.05f);           // outline, top edge
  // Ten pixels below the top edge, so the outline has to be thinner than that.
  EXPECT_COLOR_NEAR(rt::rgb(pic, 640, 270), fill, 0.02f);             // inside the outline
  EXPECT_COLOR_NEAR(rt::rgb(pic, 640, 250), background(pic), 0.02f);  // outside the rect
}

TEST_F(RenderUi, ButtonsShowNormalPressedAndDisabledLooks) {
  eng::GameObject& c = rt::canvas(*engine_);
  eng::Button& b = rt::button(*engine_, c, "go", {640, 360}, {300, 120}, {1, 1, 1, 1}, nullptr);
  b.normal_color = {0.9f, 0.5f, 0.1f, 1};
  b.pressed_color = {0.4f, 0.2f, 0.05f, 1};
  b.disabled_color = {0.5f, 0.5f, 0.5f, 1};
  EXPECT_COLOR_NEAR(rt::rgb(shot(1280, 720), 640, 360), Vec3(0.9f, 0.5f, 0.1f), 0.02f);
  engine_->ui().pointer_down(0, {640, 360});
  engine_->run_frame(1.0 / 60);
  ASSERT_TRUE(b.held());
  EXPECT_COLOR_NEAR(rt::rgb(shot(1280, 720), 640, 360), Vec3(0.4f, 0.2f, 0.05f), 0.02f);
  engine_->ui().pointer_up(0, {640, 360});
  engine_->run_frame(1.0 / 60);
  b.interactable = false;
  EXPECT_COLOR_NEAR(rt::rgb(shot(1280, 720), 640, 360), Vec3(0.5f), 0.02f);
}

TEST_F(RenderUi, ImageTintFollowsTheButtonOnItsObject) {
  eng::GameObject& c = rt::canvas(*engine_);
  eng::Button& b =
      rt::button(*engine_, c, "tinted", {640, 360}, {10, 10}, {0.5f, 1, 1, 1}, nullptr);
  b.normal_color = {1, 0.5f, 1, 1};
  // The tint multiplies per channel: (0.5, 1, 1, 1) times (1, 0.5, 1, 1) gives (0.5, 0.5, 1, 1).
  // These products are exact in floating point, so plain equality works.
  const Vec4 got = render::image_draw_color(*b.object().get<eng::Image>());
  EXPECT_EQ(got, Vec4(0.5f, 0.5f, 1, 1));
  b.set_enabled(false);  // a disabled button component no longer tints
  EXPECT_EQ(render::image_draw_color(*b.object().get<eng::Image>()), Vec4(0.5f, 1, 1, 1));
}

// Bright pixels of a row band, as a horizontal extent [first, last] (-1 when none).
std::pair<int, int> ink_extent(const rt::Image& img, int y0, int y1) {
  // Both stay -1 when no pixel passes the threshold, so callers check first before using the
  // extent.
  int first = -1, last = -1;
  // Row y1 is excluded. Only red is tested, which suits white text as long as the background's red
  // stays at or below 0.5.
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < img.width; ++x)
      if (rt::rgb(img, x, y).x > 0.5f) {
        // Takes the minimum over all rows, because a lower row may start further left than the
        // first one with ink.
        if (first < 0 || x < first) first = x;
        last = std::max(last, x);
      }
  return {first, last};
}

TEST_F(RenderUi, TextIsDrawnInsideItsRectWithItsAlignment) {
  eng::GameObject& c = rt::canvas(*engine_);
  struct Row {
    eng::TextAlign align;
    float y;
  };
  const Row rows[] = {
      {eng::TextAlign::Left, 100}, {eng::TextAlign::Center, 300}, {eng::TextAlign::Right, 500}};
  for (const Row& r : rows) {
    eng::GameObject& o = engine_->create("label", &c);
    // Centred on x = 640 and 800 wide, the rect runs from 240 to 1040. Its height of 80 gives the
    // row at y = 100 the band 60 to 140 that is scanned below.
    rt::place(o, {640, r.y}, {800, 80});
    eng::Text& t = o.add<eng::Text>();
    t.text = "City Bus Driver";
    t.font_size = 40;
    t.align = r.align;
    t.color = {1, 1, 1, 1};
  }
  const rt::Image pic = shot(1280, 720);
  const auto left = ink_extent(pic, 60, 140), mid = ink_extent(pic, 260, 340),
             right = ink_extent(pic, 460, 540);
  // Without ink the extent is (-1, -1), and the position checks below would only give misleading
  // numbers.
  ASSERT_GE(left.first, 0) << "no text drawn";
  ASSERT_GE(mid.first, 0);
  ASSERT_GE(right.first, 0);
  const int rect_left = 240, rect_right = 1040;
  // The tolerance of 8 pixels leaves room for the blank margin a glyph carries beside its ink.
  EXPECT_NEAR(left.first, rect_left, 8);
  EXPECT_NEAR(right.second, rect_right, 8);
  // The middle of the ink, not of the rect, has to fall on the screen's centre line.
  EXPECT_NEAR((mid.first + mid.second) / 2.0, 640, 8);
  // The same words are about as wide wherever they stand; a real font, not a box.
  EXPECT_NEAR(left.second - left.first, mid.second - mid.first, 4);
  EXPECT_GT(left.second - left.first, 200);
  EXPECT_LT(left.second - left.first, 800);
  // Nothing outside the text rows.
  EXPECT_EQ(ink_extent(pic, 160, 240).first, -1);
}

TEST_F(RenderUi, LongTextWrapsWithinItsRect) {
  eng::GameObject& c = rt::canvas(*engine_);
  eng::GameObject& o = engine_->create("note", &c);
  // The rect covers x 490 to 790 and y 210 to 510, the same rows that are scanned for ink.
  rt::place(o, {640, 360}, {300, 300});
  eng::Text& t = o.add<eng::Text>();
  // Sixty characters at size 30 are far wider than 300 pixels, so one unbroken line would run past
  // both limits or one of them.
  t.text = "Watch an advertisement to pass the toll without paying coins";
  t.font_size = 30;
  const rt::Image pic = shot(1280, 720);
  const auto ext = ink_extent(pic, 210, 510);
  ASSERT_GE(ext.first, 0);
  EXPECT_GE(ext.first, 490 - 2);
  EXPECT_LE(ext.second, 790 + 2);
}

// The font is one face per weight set to each size in turn: every label drawn in one frame, sizes
// and weights mixed, looks exactly as when it is the only text a fresh renderer has drawn.
TEST_F(RenderUi, TextAtMixedSizesLooksAsWhenDrawnAlone) {
  struct Label {
    float size;
    bool bold;
    const char* text;
  };
  // Size 18 comes first and again last, after 64, 24 and 40, so the regular face has to return
  // correctly to a size it used before.
  const Label labels[] = {{18, false, "Fares 12"},
                          {64, true, "STOP"},
                          {24, false, "Fasten the seat belt"},
                          {40, true, "Level 3"},
                          {18, false, "Coins 250"}};
  // Five bands of 140 rows take 700 of the 720 rows, so every label fits on the screen.
  constexpr int kBand = 140;
  eng::GameObject& c = rt::canvas(*engine_);
  std::vector<eng::GameObject*> objects;
  for (size_t i = 0; i < std::size(labels); ++i) {
    eng::GameObject& o = engine_->create("label", &c);
    // Label i is centred in its own band: i = 1 gives y = 210, covering rows 140 to 280. Labels
    // therefore cannot share rows within their rects.
    rt::place(o, {640, kBand * (static_cast<float>(i) + 0.5f)}, {1000, kBand});
    eng::Text& t = o.add<eng::Text>();
    t.text = labels[i].text;
    t.font_size = labels[i].size;
    t.bold = labels[i].bold;
    t.color = {1, 1, 1, 1};
    objects.push_back(&o);
  }
  const rt::Image together = shot(1280, 720);
  for (size_t i = 0; i < objects.size(); ++i) {
    // The chosen label keeps its place while the others are hidden, so both pictures can be
    // compared pixel by pixel at the same coordinates.
    for (size_t j = 0; j < objects.size(); ++j) objects[j]->set_active(j == i);
    capture_.reset();  // a new renderer: its font has drawn nothing else
    const rt::Image alone = shot(1280, 720);
    int differ = 0, ink = 0;
    for (int y = kBand * static_cast<int>(i); y < kBand * static_cast<int>(i + 1); ++y)
      for (int x = 0; x < 1280; ++x) {
        // Compares the three colour bytes exactly and leaves alpha out.
        differ += std::memcmp(together.at(x, y), alone.at(x, y), 3) != 0;
        ink += alone.at(x, y)[0] > 128;
      }
    // Two empty bands would also be equal, so the label must have left some bright pixels.
    EXPECT_GT(ink, 20) << labels[i].text;
    EXPECT_EQ(differ, 0) << labels[i].text;
  }
}

// Texts go up with no side a power of two (the driver would compile the UI program again for
// each mix of sides), one empty row or column more where the words alone would have one.
TEST_F(RenderUi, TextTexturesNeverHaveAPowerOfTwoSide) {
  shot(64, 64);  // a current GL context
  render::TextCache texts(engine_->assets().dir());
  std::string err;
  ASSERT_TRUE(texts.init(&err)) << err;
  int padded = 0;
  std::string s;
  for (int n = 1; n <= 40; ++n) {
    s += n % 3 ? 'i' : 'W';
    for (int px : {12, 16, 21, 32}) {
      const render::TextImage* img = texts.get(s, px, n % 2 == 0, 0, eng::TextAlign::Left);
      ASSERT_NE(img, nullptr) << s;
      EXPECT_FALSE(render::power_of_two(img->tex_width)) << s << " at " << px;
      EXPECT_FALSE(render::power_of_two(img->tex_height)) << s << " at " << px;
      EXPECT_GE(img->tex_width - img->width, 0);
      EXPECT_LE(img->tex_width - img->width, 1);
      EXPECT_GE(img->tex_height - img->height, 0);
      EXPECT_LE(img->tex_height - img->height, 1);
      padded += img->tex_width != img->width || img->tex_height != img->height;
    }
  }
  EXPECT_GT(padded, 0) << "no text had a power-of-two side: the padding went untried";
}

TEST_F(RenderUi, CornerAnchoredControlsStayInTheirCornersAtEveryAspect) {
  eng::GameObject& c = rt::canvas(*engine_);
  eng::GameObject& o = engine_->create("pause", &c);
  // This local hides the namespace of the same name for ordinary use, but a name before "::" is
  // looked up only among namespaces and types, so rt::Image below still resolves.
  auto& rt = o.add<eng::RectTransform>();
  rt.anchor_min = rt.anchor_max = rt.pivot = {1, 0};  // top-right
  // The pivot is the control's own top right corner, so the offset leaves a gap of 20 to the right
  // and above. The square then lies 20 to 120 reference pixels from each of those edges.
  rt.anchored_position = {-20, 20};
  rt.size = {100, 100};
  o.add<eng::Image>().color = {1, 0, 0, 1};
  struct Case {
    int w, h;
  };
  for (const Case s : {Case{1280, 720}, Case{1600, 720}, Case{960, 540}}) {
    const rt::Image pic = shot(s.w, s.h);
    // The scale follows the height for these shapes. At 960x540 it is 0.75, so the centre is
    // sampled at (907, 52); at 1600x720 it is 1 and the centre is at (1530, 70).
    const float k = s.h / 720.0f;
    // Centre of the control: 70 reference pixels in from the right and down from the top.
    const int x = static_cast<int>(s.w - 70 * k), y = static_cast<int>(70 * k);
    EXPECT_COLOR_NEAR(rt::rgb(pic, x, y), Vec3(1, 0, 0), 0.02f) << s.w << "x" << s.h;
    // Ten reference pixels from the right edge lies inside the gap of 20, where nothing is drawn.
    EXPECT_COLOR_NEAR(rt::rgb(pic, static_cast<int>(s.w - 10 * k), y), background(pic), 0.02f)
        << s.w << "x" << s.h;
  }
}

TEST_F(RenderUi, LaterCanvasesDrawOnTop) {
  // The canvas with the higher order is created first, so drawing in creation order would put red
  // on top and fail.
  eng::GameObject& high = rt::canvas(*engine_, 5);
  eng::GameObject& low = rt::canvas(*engine_, 0);
  rt::image(*engine_, high, "top", {640, 360}, {200, 200}, {0, 1, 0, 1});
  rt::image(*engine_, low, "under", {640, 360}, {400, 400}, {1, 0, 0, 1});
  const rt::Image pic = shot(1280, 720);
  EXPECT_COLOR_NEAR(rt::rgb(pic, 640, 360), Vec3(0, 1, 0), 0.02f);
  // The red square starts at x = 440 and the green one at 540, so x = 460 shows the lower canvas
  // alone.
  EXPECT_COLOR_NEAR(rt::rgb(pic, 460, 360), Vec3(1, 0, 0), 0.02f);
}

TEST_F(RenderUi, AdBannersAreDrawnOverTheGame) {
  eng::GameObject& c = rt::canvas(*engine_);
  rt::image(*engine_, c, "everything", {640, 360}, {1280, 720}, {0.1f, 0.1f, 0.5f, 1});
  adsdk::NetworkConfig cfg;
  cfg.headless = true;
  adsdk::Network net(*engine_, cfg);
  // The engine is given the address of a local object, so the registration is withdrawn at the end
  // of the test, before net is destroyed.
  engine_->provide<adsdk::Network>(&net);
  net.initialize([](const ads::InitializationStatus&) {});
  auto banner = net.create_banner("right-unit", ads::AdSize::banner(), ads::AdPosition::TopRight);
  banner->load_ad(ads::AdRequest());
  // Loading finishes during later frames. The limit of 300 frames, 5 seconds of game time, turns a
  // load that does not finish into a failed assertion instead of an endless loop.
  for (int i = 0; i < 300 && net.overlay().banners.empty(); ++i) engine_->run_frame(1.0 / 60);
  ASSERT_EQ(net.overlay().banners.size(), 1u);
  const rt::Image pic = shot(1280, 720);
  // The banner's light card fills 320x50 at the top right; the game shows elsewhere.
  EXPECT_GT(rt::rgb(pic, 1275, 45).x, 0.9f);
  // The banner covers x 960 to 1280 and y 0 to 50, so this point is left of it and the next one
  // just below it.
  EXPECT_COLOR_NEAR(rt::rgb(pic, 900, 45), Vec3(0.1f, 0.1f, 0.5f), 0.02f);
  EXPECT_COLOR_NEAR(rt::rgb(pic, 1275, 55), Vec3(0.1f, 0.1f, 0.5f), 0.02f);
  engine_->provide<adsdk::Network>(nullptr);
}

TEST_F(RenderUi, AFullScreenAdCoversTheGameAndItsCloseControlTakesTheTouch) {
  eng::GameObject& c = rt::canvas(*engine_);
  int clicks = 0;
  // The button fills the screen and counts its clicks, so a touch that slips past the ad shows up
  // in the count.
  rt::button(*engine_, c, "under", {640, 360}, {1280, 720}, {0.1f, 0.1f, 0.5f, 1}, &clicks);
  adsdk::NetworkConfig cfg;
  cfg.headless = true;
  adsdk::Network net(*engine_, cfg);
  engine_->provide<adsdk::Network>(&net);
  net.initialize([](const ads::InitializationStatus&) {});
  auto ad = net.create_rewarded("reward-unit");
  ad->load_ad(ads::AdRequest());
  // Loading and showing each take frames, so each gets its own bounded wait; show() is called only
  // once the ad is loaded.
  for (int i = 0; i < 300 && !ad->is_loaded(); ++i) engine_->run_frame(1.0 / 60);
  ASSERT_TRUE(ad->is_loaded());
  ad->show();
  for (int i = 0; i < 300 && !net.overlay().fullscreen; ++i) engine_->run_frame(1.0 / 60);
  ASSERT_TRUE(net.overlay().fullscreen.has_value());

  const rt::Image pic = shot(1280, 720);
  // Uses the same 1280x720 size as the picture, so the rectangle serves both for reading pixels
  // and for aiming taps.
  const auto layout = ads::layout_ad_overlay(net.overlay(), {1280, 720});
  // The game's blue is gone under the card; the close control is drawn where it takes touches.
  EXPECT_GT(glm::length(rt::rgb(pic, 20, 700) - Vec3(0.1f, 0.1f, 0.5f)), 0.2f);
  EXPECT_GT(rt::distinct_colors(pic), 8);
  const eng::Rect close = layout.close;
  // Samples one pixel below the top of the close control, at its horizontal middle, where the ring
  // passes.
  EXPECT_GT(rt::rgb(pic, int(close.x + close.w * 0.5f), int(close.y + 1)).x, 0.8f) << "white ring";

  sdlfe::InputRouter input(*engine_);
  auto tap = [&](eng::Vec2 p) {
    SDL_Event ev{};
    // Zeroed first, so fields that are not set below hold no stray values.
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = int(p.x);
    ev.button.y = int(p.y);
    input.handle(ev);
    // Only the type changes, so the release happens at the same point and with the same button as
    // the press.
    ev.type = SDL_MOUSEBUTTONUP;
    input.handle(ev);
    // Runs a frame so that the engine handles the tap before the caller looks at the result.
    engine_->run_frame(1.0 / 60);
  };
  tap({640, 600});  // on the card: the ad keeps it
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(net.overlay().fullscreen.has_value());
  tap(close.center());
  // Closing may take some frames, so up to 60 are allowed before the check.
  for (int i = 0; i < 60 && net.overlay().fullscreen; ++i) engine_->run_frame(1.0 / 60);
  EXPECT_FALSE(net.overlay().fullscreen.has_value()) << "closed by its close control";
  // The tap that closed the ad must not also click the button lying beneath it.
  EXPECT_EQ(clicks, 0);
  // Same point as the first tap, so only the ad's absence can explain the different result.
  tap({640, 600});
  EXPECT_EQ(clicks, 1) << "with the ad gone the game gets touches again";
  engine_->provide<adsdk::Network>(nullptr);
}

}  // namespace

/*
 * Checks where the parts of the ad overlay are placed and which of them gets a touch, with plain
 * function calls that need no window. Each test fills an OverlayState by hand and passes it with a
 * screen size to layout_ad_overlay for the rectangles or to hit_ad_overlay for the outcome of a
 * touch. The touch test aims at close controls whose positions come from the layout, so both
 * functions have to agree on the geometry.
 */
#include "platform/ad_overlay.h"

#include <gtest/gtest.h>

namespace {

using ads::AdTouch;
using eng::Rect;
using eng::Vec2;

ads::OverlayState two_banners() {
  ads::OverlayState s;
  // The leading flag picks the corner: false is the left one, true the right.
  s.banners.push_back({false, 320, 50, "left"});
  s.banners.push_back({true, 320, 50, "right"});
  return s;
}

TEST(RenderAdOverlay, BannersSitInTheTopCornersScaledWithTheUi) {
  struct Case {
    Vec2 screen;
    float scale;
  };
  // The scale follows the height over 720: a wider screen at 720 keeps 1.0, and 1080 gives 1.5, so
  // the banner becomes 480 by 75.
  for (const Case c :
       {Case{{1280, 720}, 1.0f}, Case{{1600, 720}, 1.0f}, Case{{2400, 1080}, 1.5f}}) {
    const auto l = ads::layout_ad_overlay(two_banners(), c.screen);
    ASSERT_EQ(l.banners.size(), 2u);
    EXPECT_FLOAT_EQ(l.banners[0].x, 0);
    EXPECT_FLOAT_EQ(l.banners[0].y, 0);
    EXPECT_FLOAT_EQ(l.banners[0].w, 320 * c.scale);
    EXPECT_FLOAT_EQ(l.banners[0].h, 50 * c.scale);
    EXPECT_FLOAT_EQ(l.banners[1].x + l.banners[1].w, c.screen.x);
    EXPECT_FLOAT_EQ(l.banners[1].y, 0);
    EXPECT_FALSE(l.card);
  }
}

TEST(RenderAdOverlay, TouchesGoToTheAdThatIsShown) {
  const Vec2 screen{1280, 720};
  ads::OverlayState banners = two_banners();
  ads::OverlayState card = banners;
  card.fullscreen = ads::OverlayFullscreen{ads::OverlayFullscreen::Rewarded, 3.0, false, "u"};
  ads::OverlayState inspector = card;
  // Built on top of the card, so the place of the card's close control must now be swallowed by
  // the inspector and not close the card.
  inspector.inspector_open = true;
  inspector.inspector_lines = {"Banner left: loaded"};

  const Rect close = ads::layout_ad_overlay(card, screen).close;
  const Rect insp_close = ads::layout_ad_overlay(inspector, screen).inspector_close;
  struct Case {
    const char* what;
    const ads::OverlayState* state;
    Vec2 at;
    AdTouch expect;
  };
  const ads::OverlayState nothing;
  const Case cases[] = {
      {"nothing shown", &nothing, {640, 360}, AdTouch::None},
      {"beside the banners", &banners, {640, 20}, AdTouch::None},
      {"on the left banner", &banners, {10, 10}, AdTouch::Swallowed},
      {"on the right banner", &banners, {1270, 40}, AdTouch::Swallowed},
      {"below the banners", &banners, {10, 60}, AdTouch::None},
      {"on the card", &card, {640, 360}, AdTouch::Swallowed},
      {"on the card over a banner", &card, {10, 10}, AdTouch::Swallowed},
      {"on the close control", &card, close.center(), AdTouch::CloseFullscreen},
      {"inspector over the card", &inspector, close.center(), AdTouch::Swallowed},
      {"inspector close", &inspector, insp_close.center(), AdTouch::CloseInspector},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ads::hit_ad_overlay(*c.state, screen, c.at), c.expect) << c.what;
}

TEST(RenderAdOverlay, CloseControlStaysOnScreenAtEveryAspect) {
  ads::OverlayState s;
  s.fullscreen = ads::OverlayFullscreen{};
  s.inspector_open = true;
  for (Vec2 screen : {Vec2{1280, 720}, Vec2{1600, 720}, Vec2{800, 600}, Vec2{3200, 1440}}) {
    const auto l = ads::layout_ad_overlay(s, screen);
    for (const Rect& r : {l.close, l.inspector_close, l.inspector_panel}) {
      EXPECT_GE(r.x, 0);
      EXPECT_GE(r.y, 0);
      EXPECT_LE(r.x + r.w, screen.x);
      EXPECT_LE(r.y + r.h, screen.y);
      // A control that fits the screen only by shrinking to almost nothing would be hard to touch,
      // hence the lower limit on width.
      EXPECT_GT(r.w, 20);
    }
  }
}

}  // namespace

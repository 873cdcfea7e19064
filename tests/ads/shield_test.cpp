// A full-screen ad takes every touch aimed at the game under it, whichever way it comes: a finger,
// a key bound to the button, the back key, a scripted press (the way --press and the autopilot
// touch).
#include <gtest/gtest.h>

#include <functional>

#include "adsdk/network.h"
#include "platform/ui_router.h"
#include "support/scene_fixture.h"

namespace {

using eng::Vec2;

TEST(AdShield, AFullScreenAdRefusesAFingerAKeyAndAScriptedPressAlike) {
  bt::Options o;
  o.game_scenes = false;
  o.physics = false;
  bt::Harness h(o);
  eng::Engine& e = h.e();
  e.set_screen_size({1280, 720});

  eng::GameObject& canvas = e.create("canvas");
  canvas.add<eng::Canvas>();
  eng::GameObject& go = e.create("go", &canvas);
  auto& rt = go.add<eng::RectTransform>();
  rt.anchored_position = {0, 0};
  rt.size = {300, 120};
  go.add<eng::Image>().raycast_target = true;
  auto& button = go.add<eng::Button>();
  int clicks = 0;
  button.op = "go";
  button.hotkey = static_cast<int>(eng::Key::Enter);
  button.back_key = true;
  button.on_click = [&] { ++clicks; };
  const Vec2 centre = eng::ui_rect_of(go).center();

  const std::pair<const char*, std::function<void()>> ways[] = {
      {"finger",
       [&] {
         e.ui().pointer_down(1, centre);
         e.ui().pointer_up(1, centre);
       }},
      {"key",
       [&] {
         e.input().set_key(eng::Key::Enter, true);
         h.frames(1);
         e.input().set_key(eng::Key::Enter, false);
       }},
      {"back key", [&] { e.ui().press_back(); }},
      {"scripted press", [&] { e.ui().press_op("go"); }},
  };
  for (const auto& [way, touch] : ways) {
    const int before = clicks;
    touch();
    h.frames(1);
    EXPECT_EQ(clicks, before + 1) << way << " with no ad shown";
  }
  EXPECT_TRUE(e.ui().touchable(button));

  adsdk::Network& net = h.ads();
  net.initialize([](const ads::InitializationStatus&) {});
  auto ad = net.create_rewarded("reward-unit");
  ad->load_ad(ads::AdRequest());
  for (int i = 0; i < 300 && !ad->is_loaded(); ++i) h.frames(1);
  ASSERT_TRUE(ad->is_loaded());
  ad->show();
  for (int i = 0; i < 300 && !net.overlay().fullscreen; ++i) h.frames(1);
  ASSERT_TRUE(net.overlay().fullscreen.has_value());

  EXPECT_FALSE(e.ui().touchable(button));
  for (const auto& [way, touch] : ways) {
    const int before = clicks;
    touch();
    h.frames(1);
    EXPECT_EQ(clicks, before) << way << " reached the button under the ad";
  }
  EXPECT_TRUE(net.overlay().fullscreen.has_value()) << "a touch on the card does not close it";

  // Once the reward is earned, the close control closes the ad and the button answers again.
  h.advance(9.0);
  const eng::Rect close = ads::layout_ad_overlay(net.overlay(), e.screen_size()).close;
  e.ui().pointer_down(2, close.center());
  e.ui().pointer_up(2, close.center());
  for (int i = 0; i < 60 && net.overlay().fullscreen; ++i) h.frames(1);
  ASSERT_FALSE(net.overlay().fullscreen.has_value());
  const int before = clicks;
  EXPECT_TRUE(e.ui().press_op("go"));
  h.frames(1);
  EXPECT_EQ(clicks, before + 1);
}

}  // namespace

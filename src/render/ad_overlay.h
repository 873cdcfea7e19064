// The simulated ads network on screen: banners in the top corners and the full-screen card
// (interstitial, rewarded, rewarded interstitial, app-open) with its countdown, close control and
// reward note, and the inspector panel. Layout is shared by drawing and touch routing, so what a
// player sees is what takes the touch.
#pragma once

#include <vector>

#include "adsdk/overlay.h"
#include "platform/engine.h"
#include "render/painter.h"

namespace render {

struct AdOverlayLayout {
  std::vector<eng::Rect> banners;  // in the order of the state's banners
  bool card = false;               // a full-screen ad covers the screen
  eng::Rect close;                 // its close control
  bool inspector = false;
  eng::Rect inspector_panel, inspector_close;
};

AdOverlayLayout layout_ad_overlay(const adsdk::OverlayState& s, eng::Vec2 screen);

enum class AdTouch {
  None,             // not on the overlay: the game gets it
  Swallowed,        // on an ad, nothing happens
  CloseFullscreen,  // the full-screen ad's close control
  CloseInspector,
};
AdTouch hit_ad_overlay(const adsdk::OverlayState& s, eng::Vec2 screen, eng::Vec2 p);

void draw_ad_overlay(Painter& painter, const adsdk::OverlayState& s, eng::Vec2 screen);

}  // namespace render

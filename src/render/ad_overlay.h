// Draws what an ads SDK puts over the game (platform/ad_overlay.h): banners in the top corners,
// the full-screen card (interstitial, rewarded, rewarded interstitial, app-open) with its
// countdown, close control and reward note, and the inspector panel.
#pragma once

#include "platform/ad_overlay.h"
#include "render/painter.h"

namespace render {

// What the full-screen card's countdown shows: the whole seconds on its label (rounded up) and
// how far its bar has run, in quarter-second steps. The bar moves in steps, so a card that is
// otherwise still is drawn four times a second rather than on every frame.
struct AdCountdown {
  int seconds = 0;
  int step = 0, steps = 1;  // the bar is step/steps full
  bool operator==(const AdCountdown&) const = default;
};
inline constexpr int kAdBarStepsPerSecond = 4;
AdCountdown ad_countdown(const ads::OverlayFullscreen& f);

void draw_ad_overlay(Painter& painter, const ads::OverlayState& s, eng::Vec2 screen);

}  // namespace render

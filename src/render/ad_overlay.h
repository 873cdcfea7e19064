// Draws what an ads SDK puts over the game (platform/ad_overlay.h): banners in the top corners,
// the full-screen card (interstitial, rewarded, rewarded interstitial, app-open) with its
// countdown, close control and reward note, and the inspector panel.
#pragma once

#include "platform/ad_overlay.h"
#include "render/painter.h"

namespace render {

void draw_ad_overlay(Painter& painter, const ads::OverlayState& s, eng::Vec2 screen);

}  // namespace render

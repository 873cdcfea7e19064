// Where the ads overlay's parts sit on a screen of a given size (drawing and touches share it).
#include <algorithm>

#include "platform/ad_overlay.h"

namespace ads {

using eng::Rect;
using eng::Vec2;

AdOverlayLayout layout_ad_overlay(const OverlayState& s, Vec2 screen) {
  AdOverlayLayout l;
  const float k = std::min(screen.x / 1280.0f, screen.y / 720.0f);  // as the game's UI
  for (const auto& b : s.banners) {
    const float w = static_cast<float>(b.width) * k, h = static_cast<float>(b.height) * k;
    l.banners.push_back({b.top_right ? screen.x - w : 0.0f, 0.0f, w, h});
  }
  if (s.fullscreen) {
    l.card = true;
    const float c = 64 * k, m = 24 * k;
    l.close = {screen.x - m - c, m, c, c};
  }
  if (s.inspector_open) {
    l.inspector = true;
    const float w = std::min(900 * k, screen.x - 40 * k), h = std::min(560 * k, screen.y - 40 * k);
    l.inspector_panel = {(screen.x - w) * 0.5f, (screen.y - h) * 0.5f, w, h};
    const float c = 48 * k;
    l.inspector_close = {l.inspector_panel.x + w - c - 12 * k, l.inspector_panel.y + 12 * k, c, c};
  }
  return l;
}

AdTouch hit_ad_overlay(const OverlayState& s, Vec2 screen, Vec2 p) {
  const AdOverlayLayout l = layout_ad_overlay(s, screen);
  // The inspector is the SDK's own modal screen, above everything.
  if (l.inspector)
    return l.inspector_close.contains(p) ? AdTouch::CloseInspector : AdTouch::Swallowed;
  if (l.card) return l.close.contains(p) ? AdTouch::CloseFullscreen : AdTouch::Swallowed;
  for (const Rect& r : l.banners)
    if (r.contains(p)) return AdTouch::Swallowed;
  return AdTouch::None;
}

}  // namespace ads

// What an ads SDK puts on screen over the game: banners in the top corners, a full-screen card
// and the inspector panel. The layout is shared by drawing and touch routing, so what a player
// sees is what takes the touch. Sizes are reference pixels of the UI's 1280x720 canvas.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine_models.h"
#include "platform/ui_router.h"

namespace ads {

struct OverlayBanner {
  bool top_right = false;  // anchored to the top-right corner, else top-left
  int width = 320, height = 50;
  std::string unit;
};

struct OverlayFullscreen {
  enum Kind { Interstitial, Rewarded, RewardedInterstitial, AppOpen };
  Kind kind = Interstitial;
  double seconds_left = 0;     // until it closes (interstitial, app-open) or rewards (rewarded)
  bool reward_earned = false;  // the rewarded countdown has run out and the reward was reported
  std::string unit;
};

struct OverlayState {
  std::vector<OverlayBanner> banners;  // loaded, not destroyed, oldest first
  std::optional<OverlayFullscreen> fullscreen;
  bool inspector_open = false;
  std::vector<std::string> inspector_lines;  // one line per ad the network holds
};

struct AdOverlayLayout {
  std::vector<eng::Rect> banners;  // in the order of the state's banners
  bool card = false;               // a full-screen ad covers the screen
  eng::Rect close;                 // its close control
  bool inspector = false;
  eng::Rect inspector_panel, inspector_close;
};

AdOverlayLayout layout_ad_overlay(const OverlayState& s, eng::Vec2 screen);

enum class AdTouch {
  None,             // not on the overlay: the game gets it
  Swallowed,        // on an ad, nothing happens
  CloseFullscreen,  // the full-screen ad's close control
  CloseInspector,
};
AdTouch hit_ad_overlay(const OverlayState& s, eng::Vec2 screen, eng::Vec2 p);

// The SDK's side: a thread-safe snapshot to draw, and the touches that land on it (the engine's
// touch routing asks it first, as a TouchShield).
class AdOverlay : public eng::TouchShield {
 public:
  virtual OverlayState overlay() const = 0;
  // Whether a full-screen ad is up: asked on every frame, so a network may answer without
  // building the whole snapshot.
  virtual bool fullscreen_shown() const { return overlay().fullscreen.has_value(); }
};

}  // namespace ads

// What the simulated ads network puts on screen over the game: a thread-safe snapshot that the
// window's renderer draws each frame. Sizes are reference pixels (the UI's 1280x720 canvas).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace adsdk {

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

}  // namespace adsdk

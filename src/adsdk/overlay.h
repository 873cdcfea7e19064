// The overlay types of the simulated network are the platform's (platform/ad_overlay.h).
#pragma once

#include "platform/ad_overlay.h"

namespace adsdk {

using ads::OverlayBanner;
using ads::OverlayFullscreen;
using ads::OverlayState;

}  // namespace adsdk

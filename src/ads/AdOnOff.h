// Ad placement on a panel: opening the panel asks for the top-right banner and shows the loaded
// interstitial; closing it asks for a fresh interstitial and removes the banner.
#pragma once

#include "platform/engine.h"

class AdOnOff : public eng::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  // Runs once, after the first enable: sets the game time scale to 1. Because of this a
  // placement must not sit on a panel shown while the game is paused (it would unpause it).
  void Start() override;
};

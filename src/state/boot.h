// The boot scene's components: the boot controller and the splash overlay.
#pragma once

#include "platform/engine.h"

// Pays a won level's reward that the last run was killed before paying, asks for the first
// rewarded ad and interstitial, then hands over to the menu 3 s later.
class startgamee : public eng::Component {
 public:
  void Start() override;
  eng::Sequence loadlevell();
};

// Hides the splash picture 2 s after its scene starts.
class starr : public eng::Component {
 public:
  eng::GameObject* start_pic = nullptr;
  void Start() override;
  eng::Sequence loadstart();
};

// Rotating promotion buttons: shows AD1..AD5 one at a time, 1.5 s of game time each, for as long
// as its object stays active. The scene starts with AD1 active and the others inactive.
#pragma once

#include "platform/engine.h"

class GamesAdBtnz : public eng::Component {
 public:
  eng::GameObject* AD1 = nullptr;
  eng::GameObject* AD2 = nullptr;
  eng::GameObject* AD3 = nullptr;
  eng::GameObject* AD4 = nullptr;
  eng::GameObject* AD5 = nullptr;

  static constexpr double show_seconds = 1.5;

  void Start() override;
  eng::Sequence BtnAds();
};

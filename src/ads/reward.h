// Reward display: grants 500 coins at every enable and shows the balance every frame.
#pragma once

#include <cstdint>

#include "platform/engine.h"

class reward : public eng::Component {
 public:
  eng::Text* txt = nullptr;

  static constexpr std::int32_t grant = 500;

  void OnEnable() override;
  void Update() override;
};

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

  // A won level's reward that a kill kept from being paid (its mark is still set): paid once.
  static void pay_owed(eng::Store& store);
};

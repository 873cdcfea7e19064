// Shows the saved coin balance in a text, refreshed every frame (the toll panel's balance).
#pragma once

#include <string>

#include "platform/engine.h"

namespace props {

class CoinLabel : public eng::Component {
 public:
  eng::Text* text = nullptr;
  std::string prefix;  // e.g. "You have "
  std::string suffix;  // e.g. " coins"
  void Update() override;
};

}  // namespace props

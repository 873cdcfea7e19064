// The level controller, on the bus.
#pragma once

#include <cstdint>

#include "platform/engine.h"

class gameplay : public eng::Component {
 public:
  // Game-wide state.
  static std::int32_t ad_count;
};

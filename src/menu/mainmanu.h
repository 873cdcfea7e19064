// The menu controller.
#pragma once

#include <cstdint>

#include "platform/engine.h"

class mainmanu : public eng::Component {
 public:
  // Game-wide state.
  static bool forsound;
  static std::int32_t formode;
  static std::int32_t pk_levelno;
  static std::int32_t pr_levelno;
  static std::int32_t reward_coins_count;
};

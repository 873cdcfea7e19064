/*
 * Decides which names may be pressed or held. A press name is matched first against the numbered
 * level buttons, then against a list joined from the level controller's table and kMenuOps; a hold
 * accepts all of those and kHoldControls. The lists are rebuilt from constant tables on request,
 * so no state is kept between calls.
 */
#include "scenes/operations.h"

#include <algorithm>
#include <array>
#include <string>

#include "driving/gameplay.h"

namespace scenes {

namespace {

// The menu's buttons (menu_scene.cpp), the props' panels (art/props_builders.cpp) and the pause
// panel's lane assist switch.
constexpr std::array<std::string_view, 24> kMenuOps{
    "maintobus",  "soundoff",      "soundon",    "Rate_Us",       "PrivacyPolicy", "maintoexit",
    "bustomain",  "lefttbtn",      "righttbtn",  "buyy",          "bustomod",      "modtobus",
    "modetopick", "modetoparking", "picktomode", "parkingtomode", "reward_coins",  "quitgame",
    "exittomain", "coin",          "rewrd",      "moregames",     "fps30",         "laneassist"};

// Held by object name (the cockpit's pedals and steering buttons).
constexpr std::array<std::string_view, 4> kHoldControls{"accelerator", "brake_pedal", "steer_left",
                                                        "steer_right"};

// The level buttons of the menu: pk_level1..10 and parking_level1..10.
bool is_level_op(std::string_view name) {
  // The rest after the prefix must equal the plain decimal text of 1 to 10: "pk_level10" leaves
  // "10" and passes, while "pk_level01", "pk_level11" and a bare "pk_level" fail. A name shorter
  // than the prefix is harmless, since substr clamps the length.
  for (std::string_view prefix : {std::string_view("pk_level"), std::string_view("parking_level")})
    if (name.substr(0, prefix.size()) == prefix) {
      const std::string_view n = name.substr(prefix.size());
      for (int k = 1; k <= 10; ++k)
        if (n == std::to_string(k)) return true;
    }
  return false;
}

}  // namespace

// Level button names are left out of this list; is_press_operation accepts them through
// is_level_op.
std::vector<std::string_view> press_operations() {
  std::vector<std::string_view> out;
  for (const auto& op : gameplay::operations()) out.push_back(op.name);
  out.insert(out.end(), kMenuOps.begin(), kMenuOps.end());
  return out;
}

std::vector<std::string_view> hold_controls() {
  return {kHoldControls.begin(), kHoldControls.end()};
}

bool is_press_operation(std::string_view name) {
  if (is_level_op(name)) return true;
  const auto ops = press_operations();
  return std::find(ops.begin(), ops.end(), name) != ops.end();
}

bool is_hold_operation(std::string_view name) {
  return is_press_operation(name) ||
         std::find(kHoldControls.begin(), kHoldControls.end(), name) != kHoldControls.end();
}

}  // namespace scenes

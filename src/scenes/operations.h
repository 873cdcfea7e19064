// Every operation name a button of the game's scenes is bound to, and the hold controls found by
// object name: what --press, --hold and a remote driver may name. The level controller's part
// comes from its own table (gameplay::operations()); a test checks the rest against the scenes.
#pragma once

#include <string_view>
#include <vector>

namespace scenes {

// Names for a press: the buttons' operations.
bool is_press_operation(std::string_view name);
// Names for a hold: the buttons' operations and the hold controls (pedals, steering buttons).
bool is_hold_operation(std::string_view name);
std::vector<std::string_view> press_operations();
std::vector<std::string_view> hold_controls();

}  // namespace scenes

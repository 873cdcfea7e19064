// Shared by the two lock displays of the level panels.
#pragma once

#include <array>
#include <string>

#include "platform/engine.h"

namespace menu {

// Lock images of one mode's ten levels; element k covers level k + 1 (element 0, level 1, is
// never touched and may be empty).
using LockImages = std::array<eng::GameObject*, 10>;

// The stored unlocked count capped at 10 (a count above 10 means level 10 has been won).
int unlocked_count(eng::Store& store, const std::string& key);

// Hides the lock images of levels 2 to a, in rising order; a below 2 hides nothing.
void hide_locks(LockImages& levels, int a);

}  // namespace menu

// The game-wide mode: the value of mainmanu::formode, and the mode a level file is built for.
// Stored and compared as plain ints.
#pragma once

#include <cstdint>

namespace modes {
inline constexpr std::int32_t none = 0;     // at process start, before the mode panel
inline constexpr std::int32_t pickup = 1;   // pick-up levels: stops, passengers, a route
inline constexpr std::int32_t parking = 2;  // parking levels: the yard and its bay

// Whether level `level` of `mode` is played by night (a moon and no sun). The level's placement
// lights it by this, and whatever launches a level tells the renderer ahead by it, so the night's
// shader variants are ready when the loading panel gives way.
constexpr bool by_night(std::int32_t mode, std::int32_t level) {
  return mode == pickup && (level == 2 || level == 5 || level == 8);
}
}  // namespace modes

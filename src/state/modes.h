// The game-wide mode: the value of mainmanu::formode, and the mode a level file is built for.
// Stored and compared as plain ints.
#pragma once

#include <cstdint>

namespace modes {
inline constexpr std::int32_t none = 0;     // at process start, before the mode panel
inline constexpr std::int32_t pickup = 1;   // pick-up levels: stops, passengers, a route
inline constexpr std::int32_t parking = 2;  // parking levels: the yard and its bay
}  // namespace modes

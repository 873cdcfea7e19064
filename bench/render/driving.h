// The game's driving view under the autopilot in the window front end with the swap interval off:
// frames per second with every lighting feature on, at a render quality.
#pragma once

#include "city.h"

namespace bench {

// Frames per second from `from` to `to` seconds of a run of pick-up level `level`.
CityFigures fps_of_level(int level, int quality, double from, double to, bool headlights);

}  // namespace bench

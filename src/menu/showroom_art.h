// Procedural textures of the menu's showroom (registry assets, painted once).
#pragma once

#include "platform/engine.h"

namespace menu {

// Polished floor tiles: one texture repeat is a 2x2 block of tiles with grout lines.
eng::Texture& floor_tiles(eng::Assets& assets);

}  // namespace menu

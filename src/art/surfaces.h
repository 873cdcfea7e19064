// The looks of the ground the bus drives on: textures painted in code for the asphalt (worn
// wheel tracks and solid edge lines), the pavement slabs, the kerb stones, grass and fields.
//
// The level builders make their materials by name with a plain colour; dress_surfaces() paints
// those same materials (colour and texture) in place, so the builders keep only positions and
// sizes. Pavements and yards are a mid slate grey: darker than the white livery, lighter than
// the asphalt, and neutral, so the red, green and orange liveries stand out against them too.
#pragma once

#include "platform/engine.h"

namespace art {

// Paints every surface material that exists (and makes the missing ones); repeatable.
void dress_surfaces(eng::Engine& e);

// Surface colours, before the texture: what the tests compare liveries against.
inline constexpr eng::Vec4 kPavementColor{0.40f, 0.42f, 0.46f, 1.0f};
inline constexpr eng::Vec4 kAsphaltColor{1.0f, 1.0f, 1.0f, 1.0f};  // the texture carries it

// "BUS STOP" lettering for the lane of a stop box: a clear texture but for the letters.
eng::Material& stop_lettering(eng::Engine& e);

}  // namespace art

// The four bus liveries of the showroom, painted in code into the registry textures "t1".."t4".
// Textures are laid over the bus body with u along its length (0 = rear) and v down its height
// (0 = roof line); the band of windows is the model's own.
#pragma once

#include "platform/engine.h"

namespace menu {

inline constexpr int kLiveryWidth = 256;
inline constexpr int kLiveryHeight = 128;

// Paints t1..t4 once (a texture that already has pixels is left as it is) and returns them.
struct Liveries {
  eng::Texture* t[4];
};
Liveries paint_liveries(eng::Assets& assets);

}  // namespace menu

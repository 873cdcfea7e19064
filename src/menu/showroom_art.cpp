/*
 * Computes a grey tile pattern pixel by pixel into a registry texture, and returns it untouched if
 * it already has pixels.
 */
#include "menu/showroom_art.h"

#include <algorithm>
#include <cmath>

namespace menu {

eng::Texture& floor_tiles(eng::Assets& assets) {
  eng::Texture& t = assets.texture("showroom_tiles");
  if (!t.rgba.empty()) return t;
  t.name = "showroom_tiles";
  t.width = t.height = 128;
  t.rgba.resize(static_cast<std::size_t>(t.width) * t.height);
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      const int tx = x % 64, ty = y % 64;
      const bool grout = tx < 2 || ty < 2;
      // Alternate tiles differ a little, and each tile has a faint sheen towards one corner.
      const bool alt = (x / 64 + y / 64) % 2 == 1;
      float v = grout ? 0.30f : (alt ? 0.80f : 0.88f);
      // The sheen peaks at (16, 16) in each tile, lifting 0.88 to 0.94, and has almost faded at
      // (63, 63).
      if (!grout) v += 0.06f * (1.0f - std::hypot(tx - 16.0f, ty - 16.0f) / 70.0f);
      const auto c = static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f);
      t.rgba[static_cast<std::size_t>(y) * t.width + x] = 0xff000000u | c << 16 | c << 8 | c;
    }
  ++t.version;
  return t;
}

}  // namespace menu

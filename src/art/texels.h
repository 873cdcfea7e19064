// Small helpers of the textures painted in code: a packed RGBA pixel and repeatable value noise.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/engine_models.h"

namespace art {

using Pixel = std::uint32_t;

inline Pixel rgba(float r, float g, float b, float a = 1.0f) {
  auto c = [](float v) { return static_cast<Pixel>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return c(r) | (c(g) << 8) | (c(b) << 16) | (c(a) << 24);
}

// Deterministic value noise in 0..1.
inline float hash(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Paints every pixel of t from shade(x, y) and marks it changed.
template <class F>
void fill(eng::Texture& t, int w, int h, F&& shade) {
  t.width = w;
  t.height = h;
  t.rgba.assign(static_cast<std::size_t>(w * h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t.rgba[static_cast<std::size_t>(y * w + x)] = shade(x, y);
  ++t.version;
}

}  // namespace art

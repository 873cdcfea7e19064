#include "menu/liveries.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace menu {

namespace {

struct Rgb {
  float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

std::uint32_t pack(Rgb c) {
  auto byte = [](float x) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f));
  };
  return 0xff000000u | (byte(c.b) << 16) | (byte(c.g) << 8) | byte(c.r);
}

bool band(float v, float from, float to) {
  return v >= from && v < to;
}

// A soft top-to-bottom shade so flat colours read as a painted, slightly curved panel.
Rgb shade(Rgb c, float v) {
  const float k = 1.06f - 0.16f * v;
  return {c.r * k, c.g * k, c.b * k};
}

constexpr Rgb kSkirt{0.16f, 0.17f, 0.19f};
constexpr Rgb kWhite{0.95f, 0.95f, 0.93f};

// Bus 1: the city's own white with a blue belt line and a yellow pinstripe.
Rgb city(float u, float v) {
  if (v >= 0.88f) return kSkirt;
  // The belt swells into a wave in the middle of each side.
  const float swell = 0.12f * std::exp(-std::pow((u - 0.5f) / 0.14f, 2.0f));
  if (band(v, 0.56f - swell, 0.70f)) return {0.10f, 0.30f, 0.72f};
  if (band(v, 0.72f, 0.75f)) return {0.98f, 0.78f, 0.10f};
  return shade(kWhite, v);
}

// Bus 2: express red with a white double stripe that sweeps up towards the rear.
Rgb express(float u, float v) {
  if (v >= 0.90f) return kSkirt;
  const float lift = u < 0.35f ? (0.35f - u) * 0.9f : 0.0f;  // rises towards the rear
  const float s = v + lift;
  if (band(s, 0.58f, 0.64f) || band(s, 0.68f, 0.71f)) return kWhite;
  return shade({0.78f, 0.09f, 0.10f}, v);
}

// Bus 3: green line, deep green fading to lime below, white chevrons at the front.
Rgb greenline(float u, float v) {
  if (v >= 0.90f) return kSkirt;
  const float chevron = std::fmod(u * 10.0f + std::abs(v - 0.62f) * 3.0f, 1.0f);
  if (u > 0.62f && u < 0.92f && band(v, 0.48f, 0.78f) && chevron < 0.28f) return kWhite;
  const Rgb deep{0.06f, 0.56f, 0.26f}, lime{0.58f, 0.84f, 0.2f};
  return shade(mix(deep, lime, std::clamp((v - 0.35f) / 0.5f, 0.0f, 1.0f)), v);
}

// Bus 4: sunset orange with a black-and-yellow chequer band and a dark roof line.
Rgb sunset(float u, float v) {
  if (v >= 0.90f) return kSkirt;
  if (v < 0.06f) return {0.20f, 0.12f, 0.08f};
  if (band(v, 0.60f, 0.72f)) {
    const int cu = static_cast<int>(u * 48.0f), cv = static_cast<int>((v - 0.60f) / 0.06f);
    return (cu + cv) % 2 ? Rgb{0.08f, 0.08f, 0.08f} : Rgb{0.99f, 0.84f, 0.12f};
  }
  const Rgb orange{0.98f, 0.45f, 0.08f}, amber{0.99f, 0.70f, 0.16f};
  return shade(mix(amber, orange, std::clamp(v / 0.6f, 0.0f, 1.0f)), v);
}

// Shared detail of every livery: a dark line under the windows, a rubbing strip above the skirt
// and the hint of panel joints every couple of metres.
Rgb detail(Rgb c, float u, float v) {
  if (band(v, 0.0f, 0.025f)) return {0.08f, 0.08f, 0.09f};
  if (band(v, 0.80f, 0.835f)) return {0.22f, 0.23f, 0.25f};
  if (band(v, 0.835f, 0.845f)) return mix(c, {1, 1, 1}, 0.35f);
  if (v < 0.88f && std::fmod(u * 6.0f, 1.0f) < 0.006f) return mix(c, {0, 0, 0}, 0.18f);
  return c;
}

void fill(eng::Texture& t, const std::function<Rgb(float, float)>& design) {
  if (!t.rgba.empty()) return;
  t.width = kLiveryWidth;
  t.height = kLiveryHeight;
  t.rgba.resize(static_cast<std::size_t>(t.width) * t.height);
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      const float u = (x + 0.5f) / t.width, v = (y + 0.5f) / t.height;
      t.rgba[static_cast<std::size_t>(y) * t.width + x] = pack(detail(design(u, v), u, v));
    }
  ++t.version;
}

}  // namespace

Liveries paint_liveries(eng::Assets& assets) {
  const std::function<Rgb(float, float)> designs[4] = {city, express, greenline, sunset};
  Liveries out{};
  for (int i = 0; i < 4; ++i) {
    eng::Texture& t = assets.texture("t" + std::to_string(i + 1));
    if (t.name.empty()) t.name = "t" + std::to_string(i + 1);
    fill(t, designs[i]);
    out.t[i] = &t;
  }
  return out;
}

}  // namespace menu

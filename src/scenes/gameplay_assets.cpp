// Procedural textures and sky materials of the driving scene: four ground surfaces of the
// parking yards (all dark and neutral, so every livery stands out against them), the gear indicator
// letters, a plain livery and the four skies.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "art/texels.h"
#include "scenes/gameplay_scene_parts.h"

namespace gp_scene {

namespace {

using art::hash;
using art::Pixel;
using art::rgba;

using art::fill;

void asphalt(eng::Texture& t) {
  fill(t, 128, 128, [](int x, int y) {
    const float n = 0.6f * hash(x, y, 1) + 0.4f * hash(x / 4, y / 4, 2);
    const float v = 0.17f + 0.09f * n + (hash(x, y, 3) > 0.985f ? 0.2f : 0.0f);
    return rgba(v, v, v * 1.05f);
  });
}

void concrete(eng::Texture& t) {
  fill(t, 128, 128, [](int x, int y) {
    const bool joint = x % 64 < 2 || y % 64 < 2;
    const float n = 0.5f * hash(x, y, 4) + 0.5f * hash(x / 8, y / 8, 5);
    const float v = joint ? 0.2f : 0.3f + 0.05f * n;
    return rgba(v, v * 0.99f, v * 0.96f);
  });
}

void paving(eng::Texture& t) {
  fill(t, 128, 128, [](int x, int y) {
    const int row = y / 16;
    const int bx = (x + (row % 2) * 16) / 32;
    const bool joint = y % 16 < 2 || (x + (row % 2) * 16) % 32 < 2;
    const float tone = hash(bx, row, 6);
    if (joint) return rgba(0.38f, 0.39f, 0.42f);
    const float n = 0.04f * hash(x, y, 7);
    const float v = 0.24f + 0.06f * tone + n;
    return rgba(v, v * 1.04f, v * 1.14f);
  });
}

void yard(eng::Texture& t) {
  fill(t, 128, 128, [](int x, int y) {
    const float n = 0.5f * hash(x, y, 8) + 0.5f * hash(x / 16, y / 16, 9);
    const bool stain = hash(x / 12, y / 12, 10) > 0.86f;
    const float v = 0.27f + 0.06f * n - (stain ? 0.05f : 0.0f);
    return rgba(v * 0.95f, v, v * 0.92f);
  });
}

// 5x7 glyphs of the gear letters, one row a string.
constexpr const char* kGlyphD[7] = {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."};
constexpr const char* kGlyphN[7] = {"#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"};
constexpr const char* kGlyphR[7] = {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"};

void letter(eng::Texture& t, const char* const* glyph, eng::Vec3 color) {
  constexpr int kSize = 64, kCell = 7, kX0 = (kSize - 5 * kCell) / 2, kY0 = (kSize - 7 * kCell) / 2;
  fill(t, kSize, kSize, [&](int x, int y) {
    const int gx = (x - kX0) / kCell, gy = (y - kY0) / kCell;
    const bool in = x >= kX0 && y >= kY0 && gx < 5 && gy < 7 && glyph[gy][gx] == '#';
    return in ? rgba(color.r, color.g, color.b) : rgba(0, 0, 0, 0);
  });
}

eng::Material& sky(eng::Engine& e, const std::string& name, eng::Vec3 zenith, eng::Vec3 horizon) {
  eng::Material& m = e.assets().material(name);
  m.color = eng::Vec4(zenith, 1.0f);
  m.color2 = eng::Vec4(horizon, 1.0f);
  m.unlit = true;
  ++m.version;
  return m;
}

}  // namespace

SceneAssets scene_assets(eng::Engine& e) {
  auto& a = e.assets();
  SceneAssets s;
  static constexpr void (*kFloors[4])(eng::Texture&) = {asphalt, concrete, paving, yard};
  for (int i = 0; i < 4; ++i) {
    eng::Texture& t = a.texture("ftexture" + std::to_string(i + 1));
    if (t.rgba.empty()) kFloors[i](t);
    s.floor_textures[static_cast<std::size_t>(i)] = &t;
  }
  s.floor_mat = &a.material("floor_mat");
  s.floor_mat->texture_scale = {300.0f, 300.0f};
  if (!s.floor_mat->main_texture) s.floor_mat->set_main_texture(s.floor_textures[0]);

  // By night a deep blue overhead and a faint warm glow low down, the lights of town on the haze
  // (also the night's fog, so distant hills fade into it rather than into black).
  s.skies = {&sky(e, "sky_night", {0.015f, 0.03f, 0.09f}, {0.25f, 0.21f, 0.245f}),
             &sky(e, "sky_day", {0.22f, 0.47f, 0.88f}, {0.74f, 0.85f, 0.96f}),
             &sky(e, "sky_overcast", {0.52f, 0.56f, 0.62f}, {0.8f, 0.82f, 0.85f}),
             &sky(e, "sky_sunset", {0.18f, 0.22f, 0.5f}, {0.98f, 0.58f, 0.3f})};

  const char* const* glyphs[3] = {kGlyphD, kGlyphN, kGlyphR};
  const eng::Vec3 colors[3] = {{0.3f, 0.95f, 0.45f}, {1.0f, 0.78f, 0.2f}, {1.0f, 0.35f, 0.3f}};
  const char* names[3] = {"gear_s1", "gear_s2", "gear_s3"};
  for (int i = 0; i < 3; ++i) {
    eng::Texture& t = a.texture(names[i]);
    if (t.rgba.empty()) letter(t, glyphs[i], colors[i]);
    s.gear_sprites[static_cast<std::size_t>(i)] = &t;
  }
  return s;
}

void ensure_livery(eng::Engine& e, eng::Material& busmaterial) {
  if (busmaterial.main_texture) return;
  eng::Texture& t = e.assets().texture("livery_plain");
  if (t.rgba.empty()) {
    // Cream body with a red waist band.
    fill(t, 64, 64, [](int, int y) {
      return y > 38 && y < 48 ? rgba(0.78f, 0.12f, 0.1f) : rgba(0.95f, 0.92f, 0.82f);
    });
  }
  busmaterial.set_main_texture(&t);
}

}  // namespace gp_scene

#include "art/surfaces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "art/pixel_font.h"
#include "art/prefabs.h"
#include "art/texels.h"

namespace art {

namespace {

using art::hash;
using art::Pixel;
using art::rgba;

template <class F>
eng::Texture& paint(eng::Engine& e, const std::string& name, int w, int h, F&& shade) {
  eng::Texture& t = e.assets().texture(name);
  if (!t.rgba.empty()) return t;
  art::fill(t, w, h, shade);
  return t;
}

// Across the road (u) and along it (v). A road piece stretches v over its length, so the
// picture varies mostly across: two darker wheel tracks per lane and solid edge lines.
eng::Texture& asphalt(eng::Engine& e) {
  return paint(e, "surface_asphalt", 128, 64, [](int x, int y) {
    const float u = (static_cast<float>(x) + 0.5f) / 128.0f;
    if ((u > 0.025f && u < 0.045f) || (u > 0.955f && u < 0.975f)) return rgba(0.9f, 0.9f, 0.86f);
    const float lane = std::fmod(u * 2.0f, 1.0f);  // 0..1 across each lane
    const float track = std::exp(-std::pow((lane - 0.28f) / 0.06f, 2.0f)) +
                        std::exp(-std::pow((lane - 0.72f) / 0.06f, 2.0f));
    const float n = 0.55f * hash(x, y, 11) + 0.45f * hash(x / 3, y / 3, 12);
    const float v = 0.25f + 0.07f * n - 0.035f * track + (hash(x, y, 13) > 0.99f ? 0.12f : 0.0f);
    return rgba(v, v, v * 1.04f);
  });
}

// Three rows of slabs across the pavement, lighter kerbside row, joints along its length.
eng::Texture& pavement(eng::Engine& e) {
  return paint(e, "surface_pavement", 64, 32, [](int x, int y) {
    const int row = x * 3 / 64;
    if (x % 21 == 0) return rgba(0.62f, 0.63f, 0.66f);
    const float n = 0.06f * hash(x, y, 21) + 0.05f * hash(row, y / 8, 22);
    const float tone = row == 0 ? 1.06f : 1.0f;
    return rgba((0.86f + n) * tone, (0.87f + n) * tone, (0.9f + n) * tone);
  });
}

eng::Texture& grass(eng::Engine& e) {
  return paint(e, "surface_grass", 64, 64, [](int x, int y) {
    const float n = 0.5f * hash(x, y, 31) + 0.5f * hash(x / 4, y / 4, 32);
    const float blade = hash(x, y, 33) > 0.93f ? 0.08f : 0.0f;
    return rgba(0.82f + 0.18f * n + blade, 0.9f + 0.12f * n + blade, 0.78f + 0.12f * n);
  });
}

// Furrows across a field (u): tinted by the field's colour.
eng::Texture& furrows(eng::Engine& e) {
  return paint(e, "surface_furrows", 32, 8, [](int x, int y) {
    const float f = 0.5f + 0.5f * std::sin(static_cast<float>(x) * 6.2831853f / 4.0f);
    const float n = 0.08f * hash(x, y, 41);
    const float v = 0.8f + 0.2f * f + n;
    return rgba(v, v, v);
  });
}

void dress(eng::Engine& e, const std::string& name, eng::Vec4 color, eng::Texture* t,
           eng::Vec2 scale = eng::Vec2(1.0f)) {
  eng::Material& m = color_material(e, name, color);
  m.color = color;
  m.texture_scale = scale;
  if (m.main_texture != t) m.main_texture = t;
  ++m.version;
}

}  // namespace

void dress_surfaces(eng::Engine& e) {
  dress(e, "lv_asphalt", kAsphaltColor, &asphalt(e));
  dress(e, "lv_pavement", kPavementColor, &pavement(e));
  dress(e, "lv_kerb", {0.66f, 0.66f, 0.64f, 1}, nullptr);
  dress(e, "lv_verge", {0.30f, 0.45f, 0.22f, 1}, &grass(e));
  dress(e, "lv_meadow", {0.27f, 0.42f, 0.2f, 1}, nullptr);
  // The ground stays one flat colour: it fills half the screen, and a texture there costs
  // software GL a good part of the frame.
  dress(e, "ground_grass", {0.32f, 0.48f, 0.24f, 1}, nullptr);
  dress(e, "lv_field_wheat", {0.80f, 0.70f, 0.34f, 1}, &furrows(e));
  dress(e, "lv_field_green", {0.40f, 0.6f, 0.26f, 1}, &furrows(e));
  dress(e, "lv_field_earth", {0.52f, 0.38f, 0.25f, 1}, &furrows(e));
}

eng::Material& stop_lettering(eng::Engine& e) {
  eng::Material& m = color_material(e, "lv_stop_lettering", {0.98f, 0.82f, 0.12f, 1});
  if (m.main_texture) return m;
  // Read from the driver's seat: the letters run across the lane, the words one after the other
  // along it ("BUS" nearer the bus).
  eng::Texture& t = e.assets().texture("surface_stop_lettering");
  t.width = 40;
  t.height = 20;
  t.rgba.assign(static_cast<std::size_t>(t.width * t.height), 0x00FFFFFFu);
  art::draw_text(t, (t.width - art::text_width("STOP", 1)) / 2, 1, 1, "STOP", 0xFFFFFFFFu);
  art::draw_text(t, (t.width - art::text_width("BUS", 1)) / 2, 11, 1, "BUS", 0xFFFFFFFFu);
  ++t.version;
  m.transparent = true;
  m.set_main_texture(&t);
  return m;
}

}  // namespace art

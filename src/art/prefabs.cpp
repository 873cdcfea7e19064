// Low-poly composite models built from the engine's primitives. Materials are registry assets by
// name, so every tree of a variant shares one material and the renderer batches them together.
#include "art/prefabs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art/prefab_helpers.h"

namespace art {

using eng::Engine;
using eng::GameObject;
using eng::Material;
using eng::MeshKind;
using eng::Quat;
using eng::Vec3;
using eng::Vec4;

// Angles are in degrees. Read the product from the right: roll about Z acts first, then pitch
// about X, then yaw about Y, so yaw turns the already tilted object about its parent's vertical
// axis. Swapping factors changes the pose whenever two angles are non-zero.
Quat yaw_pitch_roll(float yaw, float pitch, float roll) {
  return glm::angleAxis(glm::radians(yaw), Vec3(0, 1, 0)) *
         glm::angleAxis(glm::radians(pitch), Vec3(1, 0, 0)) *
         glm::angleAxis(glm::radians(roll), Vec3(0, 0, 1));
}

Material& lit_material(Engine& e, const std::string& name, Vec4 color) {
  // The lookup comes before color_material because that call returns a found and a new material
  // alike, and the glow must be set just once. A name that is already registered comes back as it
  // stands, and the colour passed here is then ignored.
  Material* found = e.assets().find_material(name);
  if (found) return *found;
  Material& m = color_material(e, name, color);
  // The glow is the base colour at 90 percent, so a channel of 0.5 emits 0.45. Alpha is dropped by
  // the conversion to Vec3.
  m.emission = Vec3(color) * 0.9f;
  // color_material raised the version before the emission was written, so this later change counts
  // again.
  ++m.version;
  return m;
}

// Adds no renderer and leaves the scale alone. Composite prefabs hang their parts on such a node,
// so part positions and sizes stay in plain units instead of being stretched by a parent's scale.
GameObject& node(Engine& e, GameObject* parent, const std::string& name, Vec3 pos, Quat rot) {
  GameObject& g = e.create(name, parent);
  g.transform().local_position = pos;
  g.transform().local_rotation = rot;
  return g;
}

// The rotation is set on the same object that carries the size as its scale, so size is measured
// along the shape's own axes before it is turned. A cylinder laid on its side therefore still
// takes its length in y.
GameObject& rotated_shape(Engine& e, GameObject* parent, const std::string& name, MeshKind kind,
                          Vec3 pos, Vec3 size, Quat rot, Material* m) {
  GameObject& g = shape(e, parent, name, kind, pos, size, m);
  g.transform().local_rotation = rot;
  return g;
}

eng::Light& night_spot(Engine& e, GameObject* parent, const std::string& name, Vec3 pos,
                       float pitch, Vec3 color, float intensity, float range, float spot_angle) {
  // The beam runs along the node's local -Z, which is why a pitch of -90 points it down, while the
  // car's -12 keeps it almost level with a slight dip towards the road.
  GameObject& g = node(e, parent, name, pos, glm::angleAxis(glm::radians(pitch), Vec3(1, 0, 0)));
  auto& l = g.add<eng::Light>();
  l.kind = eng::LightKind::Spot;
  l.color = color;
  l.intensity = intensity;
  l.range = range;
  l.spot_angle = spot_angle;
  l.night_only = true;
  return l;
}

GameObject& wheel(Engine& e, GameObject* parent, const std::string& name, Vec3 hub, float diameter,
                  float width, float outboard) {
  GameObject& w = node(e, parent, name, hub);
  // Cylinders stand along Y, and a quarter turn about Z lays that axis along X, the axle. That is
  // why the sizes below put the width in the y slot.
  const Quat axle = glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1));
  Material& tyre = color_material(e, "prefab_tyre", {0.08f, 0.08f, 0.09f, 1});
  Material& rim = color_material(e, "prefab_rim", {0.72f, 0.74f, 0.78f, 1});
  Material& cap = color_material(e, "prefab_hubcap", {0.42f, 0.44f, 0.48f, 1});
  const Vec3 o(outboard, 0, 0);
  rotated_shape(e, &w, "tyre", MeshKind::Cylinder, o, Vec3(diameter, width, diameter), axle, &tyre);
  // The widths step outwards so that each layer shows past the one below: tyre 1.0, rim 1.04,
  // spokes 1.08, hubcap 1.1 times the width. Equal widths would put the end faces in one plane and
  // make them flicker.
  rotated_shape(e, &w, "rim", MeshKind::Cylinder, o,
                Vec3(diameter * 0.6f, width * 1.04f, diameter * 0.6f), axle, &rim);
  rotated_shape(e, &w, "hubcap", MeshKind::Cylinder, o,
                Vec3(diameter * 0.22f, width * 1.1f, diameter * 0.22f), axle, &cap);
  // Two crossed spoke bars make the spin visible.
  box(e, &w, "spoke", o, Vec3(width * 1.08f, diameter * 0.5f, diameter * 0.07f), &cap);
  // The spoke bars are not turned like the cylinders, so their width stays in x. Their length of
  // half the diameter fits inside the rim, which spans 0.6 of it.
  box(e, &w, "spoke_cross", o, Vec3(width * 1.08f, diameter * 0.07f, diameter * 0.5f), &cap);
  return w;
}

namespace {

const Vec4 kPalette[] = {
    {0.85f, 0.20f, 0.18f, 1}, {0.16f, 0.42f, 0.80f, 1}, {0.95f, 0.75f, 0.15f, 1},
    {0.20f, 0.62f, 0.32f, 1}, {0.92f, 0.92f, 0.92f, 1}, {0.18f, 0.18f, 0.22f, 1},
    {0.55f, 0.30f, 0.62f, 1}, {0.95f, 0.50f, 0.15f, 1},
};
// Counted from the table, so adding a colour widens the wrap in palette and the number of paint
// names used by the car and bus builders.
constexpr int kPaletteSize = static_cast<int>(sizeof(kPalette) / sizeof(kPalette[0]));

Vec4 palette(int variant) {
  int i = variant % kPaletteSize;
  // In C++ the remainder takes the sign of the dividend, so -1 % 8 is -1. Adding the size gives 7,
  // the last colour, and keeps negative variants inside the table.
  if (i < 0) i += kPaletteSize;
  return kPalette[i];
}

// Maps any variant into 0 to n - 1, negatives included: wrap(-1, 3) is 2 and wrap(7, 3) is 1. n
// must be positive, as zero would divide by zero.
int wrap(int variant, int n) {
  int i = variant % n;
  return i < 0 ? i + n : i;
}

// A facade texture: one window in a wall cell, white wall so the material colour tints it.
eng::Texture& window_texture(Engine& e, int pattern) {
  const std::string name = "prefab_windows_" + std::to_string(pattern);
  // The pixels depend on the pattern alone and the pattern is part of the name, so a hit can be
  // returned without drawing the cell again.
  if (eng::Texture* t = e.assets().find_texture(name)) return *t;
  eng::Texture& t = e.assets().texture(name);
  const int n = 32;
  t.width = n;
  t.height = n;
  t.rgba.assign(n * n, 0xFFFFFFFFu);
  // pattern 0: tall windows, 1: wide bands, 2: small square windows
  const int x0 = pattern == 1 ? 2 : (pattern == 2 ? 10 : 7);
  // The end bounds are exclusive. Pattern 0 fills columns 7 to 24 and rows 5 to 23, which leaves a
  // wall margin on each side, so repeated cells show separate windows.
  const int x1 = pattern == 1 ? 30 : (pattern == 2 ? 22 : 25);
  const int y0 = pattern == 1 ? 9 : (pattern == 2 ? 9 : 5);
  const int y1 = pattern == 1 ? 22 : (pattern == 2 ? 21 : 24);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // Glass darker at the top: a cheap reflection.
      const std::uint32_t g = static_cast<std::uint32_t>(70 + (y - y0) * 3);
      const std::uint32_t b = std::min<std::uint32_t>(255, g + 40);
      // Alpha sits in the top byte. The first glass row has g = 70, b = 110 and 60 in the low
      // byte, and each row adds 3. The tallest pattern ends at g = 124, so glass never reaches the
      // pure white of the wall, which window_glow_texture relies on.
      t.rgba[y * n + x] = 0xFF000000u | (b << 16) | (g << 8) | (g - 10);
    }
  ++t.version;
  return t;
}

// The same window cells as a mask: white glass on black walls, so lit windows glow at night.
eng::Texture& window_glow_texture(Engine& e, int pattern) {
  const std::string name = "prefab_windows_glow_" + std::to_string(pattern);
  if (eng::Texture* t = e.assets().find_texture(name)) return *t;
  // The mask is derived from the drawn window cell instead of repeating its bounds, so a change to
  // a pattern moves the glow along with the glass.
  const eng::Texture& src = window_texture(e, pattern);
  eng::Texture& t = e.assets().texture(name);
  t.width = src.width;
  t.height = src.height;
  t.rgba.resize(src.rgba.size());
  // A pixel counts as wall just when it is exactly opaque white. If the wall in window_texture
  // were given another shade, it would be taken for glass and the whole facade would glow.
  for (size_t i = 0; i < src.rgba.size(); ++i)
    t.rgba[i] = src.rgba[i] == 0xFFFFFFFFu ? 0xFF000000u : 0xFFFFFFFFu;
  ++t.version;
  return t;
}

}  // namespace

// The name is the whole identity of a material: the first call fixes the colour and later calls
// with the same name get that material whatever colour they pass. Builders whose colour varies
// therefore put the variant or the colour into the name.
Material& color_material(Engine& e, const std::string& name, Vec4 color) {
  if (Material* found = e.assets().find_material(name)) return *found;
  Material& m = e.assets().material(name);
  m.color = color;
  // Transparency follows from alpha, with a small margin for rounding. The shelter pane at 0.35
  // becomes transparent, while colours with alpha 1 stay opaque.
  m.transparent = color.a < 0.999f;
  ++m.version;
  return m;
}

// The size becomes the object's own scale, so anything parented to the result would be scaled too.
// Hang further parts on the unscaled node beside it, not on the shape. The material is held by
// pointer and is shared, so editing it changes the other objects that use it.
GameObject& shape(Engine& e, GameObject* parent, const std::string& name, MeshKind kind, Vec3 pos,
                  Vec3 size, Material* m) {
  GameObject& g = e.create(name, parent);
  g.transform().local_position = pos;
  g.transform().local_scale = size;
  g.add<eng::MeshRenderer>(kind, m);
  return g;
}

// The collider sits on an unscaled root with the box's full extents and the visual box is a child
// ("mesh"), so the collider size means the same whether or not physics applies the object scale.
GameObject& solid_box(Engine& e, GameObject* parent, const std::string& name, Vec3 pos, Vec3 size,
                      Material* m) {
  // pos is the centre of the box, because the mesh child sits at the node's origin. The composite
  // models below differ: they keep their origin at ground level.
  GameObject& g = node(e, parent, name, pos);
  box(e, &g, "mesh", Vec3(0), size, m);
  g.add<eng::Collider>(eng::ColliderShape::Box, size, false);
  return g;
}

GameObject& passenger(Engine& e, GameObject* parent, int variant) {
  static const Vec4 shirts[] = {{0.85f, 0.25f, 0.2f, 1},  {0.2f, 0.5f, 0.85f, 1},
                                {0.25f, 0.65f, 0.35f, 1}, {0.9f, 0.75f, 0.2f, 1},
                                {0.6f, 0.3f, 0.65f, 1},   {0.95f, 0.95f, 0.95f, 1}};
  static const Vec4 skins[] = {
      {0.96f, 0.80f, 0.66f, 1}, {0.78f, 0.57f, 0.42f, 1}, {0.52f, 0.36f, 0.25f, 1}};
  static const Vec4 legs[] = {
      {0.15f, 0.2f, 0.35f, 1}, {0.2f, 0.2f, 0.22f, 1}, {0.45f, 0.35f, 0.25f, 1}};
  // The divisors repeat the lengths of the tables above and must change with them, or an index
  // could run past the end. Shirt and trousers both follow the variant: 7 gives shirt 1 and
  // trousers 1.
  const int s = wrap(variant, 6), k = wrap(variant / 2 + variant, 3), l = wrap(variant, 3);
  Material& shirt = color_material(e, "prefab_shirt_" + std::to_string(s), shirts[s]);
  Material& skin = color_material(e, "prefab_skin_" + std::to_string(k), skins[k]);
  Material& trousers = color_material(e, "prefab_trousers_" + std::to_string(l), legs[l]);
  Material& hair = color_material(e, "prefab_hair", {0.12f, 0.08f, 0.05f, 1});

  GameObject& root = node(e, parent, "passenger", Vec3(0));
  // The origin is between the feet: a leg 0.84 high centred at 0.42 starts at 0. To seat or place
  // a figure, move the root and leave the parts alone.
  box(e, &root, "leg_l", Vec3(-0.11f, 0.42f, 0), Vec3(0.17f, 0.84f, 0.2f), &trousers);
  box(e, &root, "leg_r", Vec3(0.11f, 0.42f, 0), Vec3(0.17f, 0.84f, 0.2f), &trousers);
  shape(e, &root, "torso", MeshKind::Capsule, Vec3(0, 1.15f, 0), Vec3(0.46f, 0.7f, 0.28f), &shirt);
  box(e, &root, "arm_l", Vec3(-0.3f, 1.12f, 0), Vec3(0.12f, 0.62f, 0.14f), &shirt);
  box(e, &root, "arm_r", Vec3(0.3f, 1.12f, 0), Vec3(0.12f, 0.62f, 0.14f), &shirt);
  shape(e, &root, "head", MeshKind::Sphere, Vec3(0, 1.6f, 0), Vec3(0.26f), &skin);
  // The hair is shifted towards +Z, the back of the head, so the face stays free on the -Z side,
  // the way these models look.
  shape(e, &root, "hair", MeshKind::Sphere, Vec3(0, 1.66f, 0.03f), Vec3(0.27f, 0.18f, 0.26f),
        &hair);
  return root;
}

GameObject& tree(Engine& e, GameObject* parent, int variant) {
  Material& bark = color_material(e, "prefab_bark", {0.42f, 0.28f, 0.16f, 1});
  Material& leaf_a = color_material(e, "prefab_leaves_a", {0.22f, 0.55f, 0.22f, 1});
  Material& leaf_b = color_material(e, "prefab_leaves_b", {0.32f, 0.62f, 0.2f, 1});
  Material& pine = color_material(e, "prefab_pine", {0.12f, 0.40f, 0.22f, 1});
  GameObject& root = node(e, parent, "tree", Vec3(0));
  // wrap leaves 0, 1 or 2, so the default branch is exactly case 2. A fourth kind of tree needs
  // both a new case and a larger divisor.
  switch (wrap(variant, 3)) {
    case 0:  // a pine: stacked cones
      shape(e, &root, "trunk", MeshKind::Cylinder, Vec3(0, 0.8f, 0), Vec3(0.35f, 1.6f, 0.35f),
            &bark);
      shape(e, &root, "crown_low", MeshKind::Cone, Vec3(0, 2.6f, 0), Vec3(3.0f, 3.0f, 3.0f), &pine);
      shape(e, &root, "crown_high", MeshKind::Cone, Vec3(0, 4.3f, 0), Vec3(2.2f, 2.6f, 2.2f),
            &pine);
      break;
    case 1:  // a round broadleaf
      shape(e, &root, "trunk", MeshKind::Cylinder, Vec3(0, 1.1f, 0), Vec3(0.4f, 2.2f, 0.4f), &bark);
      shape(e, &root, "crown", MeshKind::Sphere, Vec3(0, 3.4f, 0), Vec3(3.2f, 2.8f, 3.2f), &leaf_a);
      shape(e, &root, "crown_top", MeshKind::Sphere, Vec3(0.4f, 4.4f, 0.2f), Vec3(1.8f), &leaf_b);
      break;
    default:  // a slim poplar
      shape(e, &root, "trunk", MeshKind::Cylinder, Vec3(0, 1.0f, 0), Vec3(0.3f, 2.0f, 0.3f), &bark);
      shape(e, &root, "crown", MeshKind::Capsule, Vec3(0, 4.0f, 0), Vec3(1.6f, 5.0f, 1.6f),
            &leaf_b);
      break;
  }
  return root;
}

GameObject& lamp_post(Engine& e, GameObject* parent) {
  Material& metal = color_material(e, "prefab_post", {0.3f, 0.32f, 0.35f, 1});
  Material& light = lit_material(e, "prefab_street_lamp", {1.0f, 0.92f, 0.7f, 1});
  GameObject& root = node(e, parent, "lamp_post", Vec3(0));
  shape(e, &root, "pole", MeshKind::Cylinder, Vec3(0, 3.0f, 0), Vec3(0.16f, 6.0f, 0.16f), &metal);
  // The arm is 1.3 long and centred at 0.6, so it runs from -0.05 to 1.25: it starts inside the
  // pole and ends over the lamp head. The lamp hangs on the +X side, so turn the root to bring
  // that side over the road.
  box(e, &root, "arm", Vec3(0.6f, 5.9f, 0), Vec3(1.3f, 0.1f, 0.12f), &metal);
  box(e, &root, "head", Vec3(1.2f, 5.8f, 0), Vec3(0.5f, 0.14f, 0.3f), &metal);
  // The head's underside is at 5.73 and the lamp reaches down to 5.70, so the glowing face shows
  // below the housing. The spot light starts lower still, at 5.6, clear of both boxes.
  box(e, &root, "lamp", Vec3(1.2f, 5.72f, 0), Vec3(0.4f, 0.04f, 0.22f), &light);
  // Its pool of light on the road, after dark.
  // Sodium-warm against the blue moon, so the pool reads as lamplight; the night's tone curve
  // keeps two pools that meet from blowing a street white. Several times the moon's light, so
  // the lamps carry the night.
  night_spot(e, &root, "lamp_light", Vec3(1.2f, 5.6f, 0), -90.0f, {1.0f, 0.72f, 0.4f}, 5.5f, 30.0f,
             136.0f);
  return root;
}

// size holds the full extents, with the origin at the centre of the footprint on the ground. The
// roof slab, its overhang and the roof box come on top of size.y.
GameObject& building(Engine& e, GameObject* parent, Vec3 size, int variant) {
  static const Vec4 walls[] = {{0.86f, 0.80f, 0.70f, 1}, {0.70f, 0.45f, 0.38f, 1},
                               {0.62f, 0.68f, 0.74f, 1}, {0.90f, 0.88f, 0.84f, 1},
                               {0.55f, 0.58f, 0.52f, 1}, {0.80f, 0.66f, 0.50f, 1}};
  const int v = wrap(variant, 6);
  const int pattern = wrap(variant, 3);
  // Repeats follow the size (a storey is about 3 m, a bay about 3.5 m), rounded so buildings of
  // similar size share one material.
  const int floors = std::max(1, static_cast<int>(std::lround(size.y / 3.0f)));
  const int bays = std::max(1, static_cast<int>(std::lround(std::max(size.x, size.z) / 3.5f)));
  char mat_name[64];
  // The name must hold each value that shapes the facade, because buildings with equal names share
  // the material. Variant 7 with 3 bays and 3 floors gives prefab_facade_1_1_3x3. A new input to
  // the facade has to join the name too.
  std::snprintf(mat_name, sizeof(mat_name), "prefab_facade_%d_%d_%dx%d", v, pattern, bays, floors);
  Material& facade = color_material(e, mat_name, walls[v]);
  // A missing texture marks a facade that was just created. Later buildings with the same name
  // skip this block and reuse the repeats, the textures and the glow.
  if (!facade.main_texture) {
    facade.texture_scale = eng::Vec2(static_cast<float>(bays), static_cast<float>(floors));
    facade.set_main_texture(&window_texture(e, pattern));
    // Lit windows after dark, some buildings warmer and brighter than others.
    facade.emission_map = &window_glow_texture(e, pattern);
    // The strength runs from 1.1 to 1.4 with v % 4, so v = 3 gives 1.4 and v = 4 starts again at
    // 1.1. It depends on v, which is in the name, so sharing stays consistent.
    facade.night_emission = Vec3(1.0f, 0.82f, 0.52f) * (1.1f + 0.1f * static_cast<float>(v % 4));
  }
  Material& roof =
      color_material(e, "prefab_roof_" + std::to_string(wrap(variant, 2)),
                     variant % 2 ? Vec4(0.35f, 0.33f, 0.32f, 1) : Vec4(0.5f, 0.5f, 0.52f, 1));
  Material& base = color_material(e, "prefab_plinth", {0.3f, 0.3f, 0.32f, 1});

  GameObject& root = node(e, parent, "building", Vec3(0));
  box(e, &root, "walls", Vec3(0, size.y * 0.5f, 0), size, &facade);
  box(e, &root, "roof", Vec3(0, size.y + 0.15f, 0), Vec3(size.x + 0.3f, 0.3f, size.z + 0.3f),
      &roof);
  // The plinth is 0.1 wider and deeper than the walls, so it stands out 0.05 on each side. At
  // equal size the two faces would coincide and flicker.
  box(e, &root, "plinth", Vec3(0, 0.4f, 0), Vec3(size.x + 0.1f, 0.8f, size.z + 0.1f), &base);
  // Limited to even variants above 9 m, to vary the skyline. The box is 1.2 high and centred 0.9
  // above the walls, so its underside rests at 0.3, exactly on top of the roof slab.
  if (size.y > 9.0f && wrap(variant, 2) == 0)
    box(e, &root, "roof_box", Vec3(size.x * 0.2f, size.y + 0.9f, 0),
        Vec3(size.x * 0.3f, 1.2f, size.z * 0.3f), &roof);
  return root;
}

GameObject& bus_shelter(Engine& e, GameObject* parent) {
  Material& frame = color_material(e, "prefab_shelter_frame", {0.25f, 0.3f, 0.38f, 1});
  Material& pane = color_material(e, "prefab_shelter_glass", {0.7f, 0.85f, 0.95f, 0.35f});
  Material& sign = lit_material(e, "prefab_shelter_sign", {0.1f, 0.45f, 0.9f, 1});
  GameObject& root = node(e, parent, "bus_shelter", Vec3(0));
  box(e, &root, "roof", Vec3(0, 2.5f, 0), Vec3(4.0f, 0.12f, 1.8f), &frame);
  // s takes the values -1 and 1, which mirrors a post and a side pane across the middle. The back
  // pane is at +Z, so the open side, where people wait and board, faces -Z.
  for (int s = -1; s <= 1; s += 2) {
    box(e, &root, s < 0 ? "post_l" : "post_r", Vec3(static_cast<float>(s) * 1.9f, 1.25f, 0.75f),
        Vec3(0.1f, 2.5f, 0.1f), &frame);
    box(e, &root, s < 0 ? "side_l" : "side_r", Vec3(static_cast<float>(s) * 1.95f, 1.3f, 0.1f),
        Vec3(0.04f, 2.0f, 1.2f), &pane);
  }
  box(e, &root, "back", Vec3(0, 1.3f, 0.8f), Vec3(3.8f, 2.1f, 0.05f), &pane);
  box(e, &root, "bench", Vec3(0, 0.45f, 0.5f), Vec3(2.6f, 0.08f, 0.4f), &frame);
  box(e, &root, "sign", Vec3(1.6f, 2.85f, 0), Vec3(0.6f, 0.6f, 0.06f), &sign);
  // After dark a light under the roof lights the waiting place and the bus's door beside it.
  night_spot(e, &root, "shelter_light", Vec3(0, 2.4f, -0.6f), -70.0f, {1.0f, 0.9f, 0.72f}, 3.0f,
             14.0f, 120.0f);
  return root;
}

namespace {
// A car lamp: a faint lens by day, burning once no sun shines (the traffic drives lit at night).
Material& car_lamp(Engine& e, const std::string& name, Vec4 color, float day, float night) {
  // The same pattern as lit_material: look up first, then set the two glows once on creation. The
  // day and night strengths are ignored for an existing name, so lamps that need other strengths
  // need another name, as the parked ones have.
  Material* found = e.assets().find_material(name);
  if (found) return *found;
  Material& m = color_material(e, name, color);
  m.emission = Vec3(color) * day;
  m.night_emission = Vec3(color) * night;
  ++m.version;
  return m;
}
}  // namespace

GameObject& traffic_car(Engine& e, GameObject* parent, int variant) {
  Material& paint = color_material(e, "prefab_car_" + std::to_string(wrap(variant, kPaletteSize)),
                                   palette(variant));
  Material& glass = color_material(e, "prefab_car_glass", {0.15f, 0.2f, 0.28f, 1});
  Material& lamp = car_lamp(e, "prefab_car_head_lamp", {1.0f, 0.97f, 0.85f, 1}, 0.35f, 3.0f);
  Material& tail = car_lamp(e, "prefab_car_tail_lamp", {0.85f, 0.08f, 0.06f, 1}, 0.3f, 1.4f);
  GameObject& root = node(e, parent, "car", Vec3(0));
  // One variant in four is a van: 3, 7, 11 and so on. As the paint repeats every 8, vans come in
  // palette entries 3 and 7, green and orange.
  const bool van = wrap(variant, 4) == 3;
  box(e, &root, "body", Vec3(0, 0.65f, 0), Vec3(1.8f, 0.7f, 4.3f), &paint);
  if (van) {
    box(e, &root, "cabin", Vec3(0, 1.45f, 0.3f), Vec3(1.75f, 0.95f, 3.4f), &paint);
    box(e, &root, "windscreen", Vec3(0, 1.5f, -1.42f), Vec3(1.6f, 0.6f, 0.05f), &glass);
  } else {
    box(e, &root, "cabin", Vec3(0, 1.27f, 0.2f), Vec3(1.6f, 0.56f, 2.2f), &glass);
    box(e, &root, "cabin_roof", Vec3(0, 1.57f, 0.2f), Vec3(1.62f, 0.06f, 2.0f), &paint);
  }
  for (int s = -1; s <= 1; s += 2) {
    const float x = static_cast<float>(s) * 0.65f;
    // The lamps straddle the body's end at 2.15, so a thin slab stays visible. park_car finds them
    // by the names head_l, head_r, tail_l and tail_r, so a rename has to be made in both
    // functions.
    box(e, &root, s < 0 ? "head_l" : "head_r", Vec3(x, 0.75f, -2.16f), Vec3(0.42f, 0.18f, 0.05f),
        &lamp);
    box(e, &root, s < 0 ? "tail_l" : "tail_r", Vec3(x, 0.8f, 2.16f), Vec3(0.3f, 0.16f, 0.04f),
        &tail);
  }
  const Vec3 hubs[4] = {{-0.82f, 0.34f, -1.35f},
                        {0.82f, 0.34f, -1.35f},
                        {-0.82f, 0.34f, 1.35f},
                        {0.82f, 0.34f, 1.35f}};
  const char* names[4] = {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr"};
  // The hub height of 0.34 is half the 0.68 diameter, so the tyres touch the ground at the root's
  // level. Change both together.
  for (int i = 0; i < 4; ++i) wheel(e, &root, names[i], hubs[i], 0.68f, 0.24f, 0.0f);
  // After dark its dipped beams lay a pool on the road ahead: one light for both lamps.
  // As long a reach as a street lamp's, so the renderer's nearest-lights pick takes it too.
  night_spot(e, &root, "car_beam", Vec3(0, 0.75f, -2.3f), -12.0f, {1.0f, 0.93f, 0.78f}, 2.4f, 24.0f,
             60.0f);
  return root;
}

// Expects a car built by traffic_car, as it searches the direct children by name. It gives this
// car's lamps other materials instead of dimming the current ones, which are shared with the
// moving traffic and would go dark there as well.
void park_car(GameObject& car) {
  Engine& e = car.engine();
  Material& head = car_lamp(e, "prefab_parked_head_lamp", {0.85f, 0.85f, 0.8f, 1}, 0.1f, 0.0f);
  Material& tail = car_lamp(e, "prefab_parked_tail_lamp", {0.55f, 0.06f, 0.05f, 1}, 0.1f, 0.0f);
  for (GameObject* c : car.children()) {
    const std::string& n = c->name();
    auto* r = c->get<eng::MeshRenderer>();
    // The wheel hubs and the beam are plain nodes without a renderer, so they are passed over
    // here.
    if (!r) continue;
    if (n == "head_l" || n == "head_r") r->material = &head;
    if (n == "tail_l" || n == "tail_r") r->material = &tail;
  }
  // The beam is a light of its own and not part of the lamp material, so it has to be switched off
  // separately or a parked car would still light the road after dark.
  if (GameObject* beam = car.child("car_beam")) beam->set_active(false);
}

GameObject& parked_bus(Engine& e, GameObject* parent, int variant) {
  // The colour is taken one step on from the variant, so variant 0 is blue and variant 7 wraps
  // round to red. The name uses the plain variant, which still pairs each name with one colour.
  Material& paint = color_material(
      e, "prefab_parked_bus_" + std::to_string(wrap(variant, kPaletteSize)), palette(variant + 1));
  BusParts p = bus(e, parent, &paint, false);
  p.root->set_name("parked_bus");
  // Its lamps stay dark whatever the player's bus does with the lamp materials.
  Material& dark = color_material(e, "prefab_parked_lamp", {0.45f, 0.08f, 0.06f, 1});
  // The renderers are pointed at other materials and the materials the bus came with are left
  // untouched. Entries in brake_lamps may be null and are skipped.
  for (GameObject* l : p.brake_lamps)
    if (l) l->get<eng::MeshRenderer>()->material = &dark;
  p.cabin_light->get<eng::MeshRenderer>()->material =
      &color_material(e, "prefab_parked_cabin", {0.6f, 0.62f, 0.65f, 1});
  return *p.root;
}

GameObject& cone(Engine& e, GameObject* parent) {
  Material& orange = color_material(e, "prefab_cone", {1.0f, 0.42f, 0.05f, 1});
  Material& white = color_material(e, "prefab_cone_band", {0.95f, 0.95f, 0.95f, 1});
  GameObject& root = node(e, parent, "cone", Vec3(0));
  box(e, &root, "base", Vec3(0, 0.02f, 0), Vec3(0.42f, 0.04f, 0.42f), &orange);
  shape(e, &root, "body", MeshKind::Cone, Vec3(0, 0.38f, 0), Vec3(0.34f, 0.7f, 0.34f), &orange);
  shape(e, &root, "band", MeshKind::Cylinder, Vec3(0, 0.4f, 0), Vec3(0.2f, 0.1f, 0.2f), &white);
  return root;
}

Material& guide_paint(Engine& e) {
  Material& m = color_material(e, "prefab_guide_paint", {0.98f, 0.7f, 0.12f, 1});
  m.emission = Vec3(0.3f, 0.2f, 0.03f);
  return m;
}

GameObject& road_chevron(Engine& e, GameObject* parent, float width) {
  Material& paint = guide_paint(e);
  GameObject& root = node(e, parent, "road_chevron", Vec3(0));
  // Each stroke runs from a back corner to the point ahead of the corners (-Z).
  const float half = width * 0.5f, rise = 1.6f;
  // Each stroke is the long side of a right triangle. With width 2.4, half is 1.2, so len is
  // sqrt(1.44 + 2.56) = 2.0 and the angle from -Z is about 36.9 degrees. The right stroke is
  // centred at (0.6, -0.8) in x and z, midway between its corner (1.2, 0) and the point (0, -1.6).
  const float len = std::sqrt(half * half + rise * rise);
  const float angle = glm::degrees(std::atan2(half, rise));
  for (int k = -1; k <= 1; k += 2)
    rotated_shape(e, &root, "stroke", MeshKind::Box, Vec3(k * half * 0.5f, 0.006f, -rise * 0.5f),
                  Vec3(0.3f, 0.012f, len), yaw_pitch_roll(static_cast<float>(k) * angle, 0, 0),
                  &paint)
        .get<eng::MeshRenderer>()
        ->cast_shadow = false;
  return root;
}

GameObject& rock(Engine& e, GameObject* parent) {
  Material& stone = color_material(e, "prefab_rock", {0.48f, 0.46f, 0.44f, 1});
  Material& dark = color_material(e, "prefab_rock_dark", {0.36f, 0.35f, 0.34f, 1});
  GameObject& root = node(e, parent, "rock", Vec3(0));
  // The centre height of 0.22 is less than half the 0.5 thickness, so the stone sinks slightly
  // into the ground instead of balancing on its lowest point.
  rotated_shape(e, &root, "stone", MeshKind::Sphere, Vec3(0, 0.22f, 0), Vec3(0.9f, 0.5f, 0.7f),
                yaw_pitch_roll(20.0f, 0, 8.0f), &stone);
  rotated_shape(e, &root, "chip", MeshKind::Sphere, Vec3(0.3f, 0.15f, 0.2f),
                Vec3(0.4f, 0.3f, 0.35f), yaw_pitch_roll(-35.0f, 10.0f, 0), &dark);
  return root;
}

GameObject& barrier(Engine& e, GameObject* parent, float length) {
  Material& post_m = color_material(e, "prefab_barrier_post", {0.9f, 0.9f, 0.88f, 1});
  Material& red = color_material(e, "prefab_barrier_red", {0.88f, 0.12f, 0.1f, 1});
  Material& white = color_material(e, "prefab_barrier_white", {0.96f, 0.96f, 0.96f, 1});
  Material& lamp = lit_material(e, "prefab_barrier_lamp", {1.0f, 0.15f, 0.1f, 1});
  GameObject& root = node(e, parent, "barrier", Vec3(0));
  const float top = 1.05f;
  box(e, &root, "post", Vec3(0, top * 0.5f, 0), Vec3(0.3f, top, 0.3f), &post_m);
  box(e, &root, "housing", Vec3(0, top, 0), Vec3(0.4f, 0.3f, 0.4f), &red);
  // The arm is a node of its own at the hinge, and the stripes and tip lamp are placed along its
  // +X from there. Turning this one node about Z raises or lowers the whole arm while post and
  // housing stand still.
  GameObject& arm = node(e, &root, "arm", Vec3(0, top, 0));
  // Striped arm: alternate red and white segments of about 0.8 m.
  const int segments = std::max(1, static_cast<int>(std::lround(length / 0.8f)));
  // The stripe length is recomputed from the rounded count, so the stripes fill the arm exactly. A
  // length of 3 gives 3.75, rounded to 4 stripes of 0.75. Very short arms still get one stripe,
  // which avoids dividing by zero.
  const float seg = length / static_cast<float>(segments);
  for (int i = 0; i < segments; ++i)
    box(e, &arm, "stripe_" + std::to_string(i), Vec3(seg * (static_cast<float>(i) + 0.5f), 0, 0),
        Vec3(seg, 0.12f, 0.1f), i % 2 ? &white : &red);
  box(e, &arm, "tip_lamp", Vec3(length - 0.1f, 0.1f, 0), Vec3(0.1f, 0.08f, 0.12f), &lamp);
  return root;
}

GameObject& train_car(Engine& e, GameObject* parent, bool locomotive) {
  Material& body = locomotive ? color_material(e, "prefab_loco", {0.8f, 0.15f, 0.12f, 1})
                              : color_material(e, "prefab_wagon", {0.2f, 0.35f, 0.6f, 1});
  Material& glass = color_material(e, "prefab_train_glass", {0.12f, 0.16f, 0.22f, 1});
  Material& under = color_material(e, "prefab_train_under", {0.12f, 0.12f, 0.13f, 1});
  Material& roof = color_material(e, "prefab_train_roof", {0.6f, 0.62f, 0.64f, 1});
  Material& lamp = lit_material(e, "prefab_head_lamp", {1.0f, 0.97f, 0.85f, 1});
  const float len = 15.0f, half = len * 0.5f, w = 3.0f;
  GameObject& root = node(e, parent, locomotive ? "locomotive" : "train_car", Vec3(0));
  box(e, &root, "chassis", Vec3(0, 0.9f, 0), Vec3(w * 0.9f, 0.5f, len), &under);
  box(e, &root, "body", Vec3(0, 2.4f, 0), Vec3(w, 2.5f, len - 0.4f), &body);
  box(e, &root, "roof", Vec3(0, 3.75f, 0), Vec3(w * 0.92f, 0.25f, len - 0.6f), &roof);
  if (locomotive) {
    box(e, &root, "cab_window", Vec3(0, 3.0f, -half + 0.18f), Vec3(w * 0.8f, 0.8f, 0.05f), &glass);
    // The front is at -Z. The nose reaches 0.5 beyond the chassis end, and the lamp sits at 0.52,
    // so it shows on the nose's face. Allow for this overhang when placing another car ahead of
    // the locomotive.
    box(e, &root, "nose", Vec3(0, 1.6f, -half - 0.2f), Vec3(w * 0.9f, 1.1f, 0.6f), &body);
    box(e, &root, "lamp", Vec3(0, 2.1f, -half - 0.52f), Vec3(0.5f, 0.25f, 0.05f), &lamp);
    box(e, &root, "side_windows", Vec3(0, 3.0f, -half + 1.5f), Vec3(w * 1.01f, 0.7f, 1.6f), &glass);
  } else {
    // One glass box slightly wider than the body passes right through it and shows as windows on
    // both sides. The pillars are wider again (1.02 against 1.01), so they cover the glass and
    // divide each side into six panes.
    box(e, &root, "windows", Vec3(0, 2.9f, 0), Vec3(w * 1.01f, 0.8f, len - 2.0f), &glass);
    for (int i = 0; i < 5; ++i)
      box(e, &root, "pillar_" + std::to_string(i),
          Vec3(0, 2.9f, -5.2f + 2.6f * static_cast<float>(i)), Vec3(w * 1.02f, 0.8f, 0.3f), &body);
  }
  for (int end = -1; end <= 1; end += 2) {
    GameObject& bogie = box(e, &root, end < 0 ? "bogie_front" : "bogie_rear",
                            Vec3(0, 0.55f, static_cast<float>(end) * (half - 2.5f)),
                            Vec3(w * 0.7f, 0.4f, 2.6f), &under);
    (void)bogie;
    // Each bogie gets two axles with two wheels, eight wheels per car. Bogies sit at z = -5 and 5
    // with axles 0.8 either side, so the front ones are at -5.8 and -4.2. Wheels hang on the root,
    // not on the bogie box, whose scale would distort them.
    for (int a = -1; a <= 1; a += 2)
      for (int s = -1; s <= 1; s += 2)
        wheel(e, &root, "wheel",
              Vec3(static_cast<float>(s) * 0.75f, 0.45f,
                   static_cast<float>(end) * (half - 2.5f) + 0.8f * a),
              0.9f, 0.15f, 0.0f);
  }
  return root;
}

GameObject& signal_light(Engine& e, GameObject* parent, Vec4 color) {
  Material& metal = color_material(e, "prefab_signal_post", {0.18f, 0.18f, 0.2f, 1});
  char name[64];
  // The colour is part of the name, so signals of one colour share a lamp and different colours
  // stay apart. Red (1, 0, 0) gives ff0000, and 0.5 is cut to 127, or 7f. Clamping keeps each
  // channel at two hex digits. Alpha is not in the name.
  std::snprintf(name, sizeof(name), "prefab_signal_%02x%02x%02x",
                static_cast<int>(std::clamp(color.r, 0.0f, 1.0f) * 255),
                static_cast<int>(std::clamp(color.g, 0.0f, 1.0f) * 255),
                static_cast<int>(std::clamp(color.b, 0.0f, 1.0f) * 255));
  Material& lamp = lit_material(e, name, color);
  GameObject& root = node(e, parent, "signal_light", Vec3(0));
  shape(e, &root, "pole", MeshKind::Cylinder, Vec3(0, 1.5f, 0), Vec3(0.14f, 3.0f, 0.14f), &metal);
  box(e, &root, "head", Vec3(0, 3.2f, 0), Vec3(0.45f, 0.8f, 0.3f), &metal);
  // The quarter turn about X points the disc's flat face along Z. At -0.16 it stands a little out
  // of the head's front face at -0.15, so the signal is read from the -Z side.
  rotated_shape(e, &root, "lamp", MeshKind::Cylinder, Vec3(0, 3.35f, -0.16f),
                Vec3(0.28f, 0.05f, 0.28f), glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)),
                &lamp);
  return root;
}

GameObject& toll_booth(Engine& e, GameObject* parent) {
  Material& wall = color_material(e, "prefab_toll_wall", {0.92f, 0.9f, 0.85f, 1});
  Material& glass = color_material(e, "prefab_toll_glass", {0.5f, 0.7f, 0.85f, 0.5f});
  Material& canopy = color_material(e, "prefab_toll_canopy", {0.95f, 0.7f, 0.1f, 1});
  Material& column = color_material(e, "prefab_toll_column", {0.4f, 0.42f, 0.45f, 1});
  Material& sign = lit_material(e, "prefab_toll_sign", {0.1f, 0.7f, 0.25f, 1});
  GameObject& root = node(e, parent, "toll_booth", Vec3(0));
  box(e, &root, "island", Vec3(0, 0.1f, 0), Vec3(1.6f, 0.2f, 6.0f), &column);
  box(e, &root, "cabin", Vec3(0, 1.4f, 0), Vec3(1.4f, 2.4f, 2.4f), &wall);
  box(e, &root, "cabin_window", Vec3(0, 1.8f, 0), Vec3(1.45f, 0.9f, 1.8f), &glass);
  // The origin is the middle of the island, not of the lane. The canopy runs from x = -1.5 to 7.5
  // over columns at 0 and 7, so the free lane lies on the +X side, between the island's edge at
  // 0.8 and the far column at 6.75.
  box(e, &root, "canopy", Vec3(3.0f, 5.2f, 0), Vec3(9.0f, 0.5f, 4.0f), &canopy);
  for (int s = -1; s <= 1; s += 2)
    box(e, &root, s < 0 ? "column_l" : "column_r", Vec3(s < 0 ? 0.0f : 7.0f, 2.6f, 0),
        Vec3(0.5f, 5.2f, 0.5f), &column);
  box(e, &root, "sign", Vec3(3.0f, 4.7f, -2.02f), Vec3(2.4f, 0.5f, 0.05f), &sign);
  return root;
}

GameObject& wind_turbine(Engine& e, GameObject* parent) {
  Material& white = color_material(e, "prefab_turbine", {0.94f, 0.95f, 0.96f, 1});
  GameObject& root = node(e, parent, "wind_turbine", Vec3(0));
  const float tower = 30.0f;
  shape(e, &root, "tower", MeshKind::Cylinder, Vec3(0, tower * 0.5f, 0), Vec3(1.4f, tower, 1.4f),
        &white);
  box(e, &root, "nacelle", Vec3(0, tower + 0.6f, 0.6f), Vec3(1.6f, 1.6f, 3.6f), &white);
  // The rotor is a separate node at the hub, so spinning it about its local Z turns hub and blades
  // together. At z = -1.4 it is just ahead of the nacelle's front at -1.2 and keeps the blades
  // clear of the tower.
  GameObject& rotor = node(e, &root, "rotor", Vec3(0, tower + 0.6f, -1.4f));
  shape(e, &rotor, "hub", MeshKind::Sphere, Vec3(0), Vec3(1.2f), &white);
  for (int i = 0; i < 3; ++i) {
    // Each blade hangs on an unscaled arm node turned by 0, 120 or 240 degrees. The box is offset
    // along the arm's Y from 0.5 to 13.5, so its inner end is hidden in the hub and the turn
    // swings it around the hub's centre.
    GameObject& arm =
        node(e, &rotor, "blade_" + std::to_string(i), Vec3(0),
             glm::angleAxis(glm::radians(120.0f * static_cast<float>(i)), Vec3(0, 0, 1)));
    box(e, &arm, "blade", Vec3(0, 7.0f, 0), Vec3(0.8f, 13.0f, 0.15f), &white);
  }
  return root;
}

GameObject& coin(Engine& e, GameObject* parent) {
  Material& gold = color_material(e, "prefab_coin", {1.0f, 0.8f, 0.15f, 1});
  // Black emission marks a material that has not been set up yet, so the glow and the version
  // change happen for the first coin and later coins leave the shared gold alone.
  if (gold.emission == Vec3(0)) {
    gold.emission = Vec3(0.3f, 0.22f, 0.0f);
    ++gold.version;
  }
  GameObject& root = node(e, parent, "coin", Vec3(0));
  // The disc is turned upright with its faces along Z and floats at 1.0 above the root. The root
  // stays unturned, so yaw on it spins the coin about the vertical.
  rotated_shape(e, &root, "disc", MeshKind::Cylinder, Vec3(0, 1.0f, 0), Vec3(0.9f, 0.12f, 0.9f),
                glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)), &gold);
  return root;
}

GameObject& pitched_roof(Engine& e, GameObject* building, Vec3 size, float wall_height) {
  Material& tiles = color_material(e, "prefab_roof_tiles", {0.62f, 0.24f, 0.18f, 1});
  // The extra 0.3 is the thickness of the flat roof slab made by building, so with wall_height
  // equal to the building's height the slopes rest on the slab.
  GameObject& roof = node(e, building, "pitched_roof", Vec3(0, wall_height + 0.3f, 0));
  for (int k = -1; k <= 1; k += 2)
    rotated_shape(e, &roof, k < 0 ? "slope_l" : "slope_r", MeshKind::Wedge,
                  Vec3(static_cast<float>(k) * size.x * 0.25f, size.y * 0.5f, 0),
                  Vec3(size.z, size.y, size.x * 0.5f), yaw_pitch_roll(k < 0 ? -90.0f : 90.0f, 0, 0),
                  &tiles);
  return roof;
}

GameObject& farm_animal(Engine& e, GameObject* parent, int variant) {
  const int v = wrap(variant, 3);
  const bool sheep = v == 0;
  Material& coat = v == 0   ? color_material(e, "prefab_wool", {0.93f, 0.92f, 0.86f, 1})
                   : v == 1 ? color_material(e, "prefab_cow_brown", {0.5f, 0.32f, 0.2f, 1})
                            : color_material(e, "prefab_cow_white", {0.92f, 0.92f, 0.9f, 1});
  Material& dark = color_material(e, "prefab_animal_dark", {0.12f, 0.11f, 0.1f, 1});
  const Vec3 body = sheep ? Vec3(0.7f, 0.6f, 1.1f) : Vec3(0.85f, 0.85f, 1.9f);
  const float leg = sheep ? 0.45f : 0.75f;
  GameObject& root = node(e, parent, sheep ? "sheep" : "cow", Vec3(0));
  box(e, &root, "body", Vec3(0, leg + body.y * 0.5f, 0), body, &coat);
  // Variant 2 is the white cow with a dark patch. The patch is a box 1.02 times as wide as the
  // body, so it shows on both flanks, while its top stays below the back.
  if (v == 2)
    box(e, &root, "patch", Vec3(0, leg + body.y * 0.6f, 0.2f), body * Vec3(1.02f, 0.6f, 0.4f),
        &dark);
  box(e, &root, "head", Vec3(0, leg + body.y * 0.75f, -body.z * 0.5f - 0.2f),
      Vec3(body.x * 0.55f, body.y * 0.55f, 0.45f), sheep ? &dark : &coat);
  for (int i = 0; i < 4; ++i) {
    // The low bit of i picks the side and i < 2 picks the front pair, so 0 to 3 give front left,
    // front right, rear left, rear right. The offsets scale with the body, so one loop serves both
    // sheep and cow.
    const float x = (i % 2 ? 1.0f : -1.0f) * body.x * 0.32f;
    const float z = (i < 2 ? -1.0f : 1.0f) * body.z * 0.36f;
    box(e, &root, "leg", Vec3(x, leg * 0.5f, z), Vec3(0.12f, leg, 0.12f), &dark);
  }
  return root;
}

}  // namespace art

// The city bus: one model for every livery. The livery material paints the lower body (u along
// the length, v down from the window line); glazing, lamps, door, interior and wheels are parts
// of their own, so lamps can glow and the door can open without touching the body.
#include <string>

#include "art/pixel_font.h"
#include "art/prefab_helpers.h"

namespace art {

using eng::Engine;
using eng::GameObject;
using eng::Material;
using eng::MeshKind;
using eng::Vec3;
using eng::Vec4;

namespace {

std::uint32_t rgba8(int r, int g, int b) {
  return 0xFF000000u | (static_cast<std::uint32_t>(b) << 16) |
         (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(r);
}

// The front sign: amber dot-matrix letters on black, route number first.
eng::Texture& destination_texture(Engine& e) {
  if (eng::Texture* t = e.assets().find_texture("bus_destination")) return *t;
  eng::Texture& t = e.assets().texture("bus_destination");
  t.width = 128;
  t.height = 16;
  t.rgba.assign(static_cast<std::size_t>(t.width * t.height), rgba8(12, 12, 14));
  const std::uint32_t amber = rgba8(255, 170, 30);
  art::draw_text(t, 3, 1, 2, "42", amber);
  art::draw_text(t, 32, 4, 1, "CITY CENTRE", amber);
  ++t.version;
  return t;
}

// The route number decal: clear but for the figures.
eng::Texture& number_texture(Engine& e) {
  if (eng::Texture* t = e.assets().find_texture("bus_route_number")) return *t;
  eng::Texture& t = e.assets().texture("bus_route_number");
  t.width = 28;
  t.height = 18;
  t.rgba.assign(static_cast<std::size_t>(t.width * t.height), 0x00FFFFFFu);
  const int x = (t.width - art::text_width("42", 2)) / 2, y = 2;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      art::draw_text(t, x + dx, y + dy, 2, "42", rgba8(250, 250, 250));
  art::draw_text(t, x, y, 2, "42", rgba8(20, 22, 28));
  ++t.version;
  return t;
}

// The bus's size: 12 m long, 2.55 m wide (3.2 m tall with the roof unit).
constexpr float kLength = 12.0f, kWidth = 2.55f;
constexpr float kHalf = kLength * 0.5f, kSide = kWidth * 0.5f;

// The bus's materials, made on first use; the lamps each have their own, so the lighting can make
// each kind glow on its own.
struct BusMaterials {
  Material *glass, *screen, *trim, *pillar, *roof, *seat, *floor, *rail, *well, *leaf, *leaf_glass;
  Material *head, *tail, *brake, *amber, *cabin, *sign, *beam;
};

BusMaterials bus_materials(Engine& e, bool interior) {
  BusMaterials m;
  Material& glass = interior ? color_material(e, "prefab_bus_glass", {0.10f, 0.16f, 0.24f, 0.55f})
                             : color_material(e, "prefab_bus_glass_dark", {0.08f, 0.12f, 0.18f, 1});
  m.glass = &glass;
  m.screen =
      interior ? &color_material(e, "prefab_bus_windscreen", {0.14f, 0.2f, 0.28f, 0.45f}) : &glass;
  m.trim = &color_material(e, "prefab_bus_trim", {0.15f, 0.15f, 0.17f, 1});
  m.pillar = &color_material(e, "prefab_bus_pillar", {0.06f, 0.06f, 0.07f, 1});
  m.roof = &color_material(e, "prefab_bus_roof", {0.88f, 0.88f, 0.90f, 1});
  m.seat = &color_material(e, "prefab_bus_seat", {0.20f, 0.28f, 0.55f, 1});
  m.floor = &color_material(e, "prefab_bus_floor", {0.32f, 0.33f, 0.35f, 1});
  m.rail = &color_material(e, "prefab_bus_rail", {0.95f, 0.78f, 0.12f, 1});
  m.well = &color_material(e, "prefab_bus_door_well", {0.22f, 0.24f, 0.27f, 1});
  m.leaf = &color_material(e, "prefab_bus_door_leaf", {0.12f, 0.13f, 0.15f, 1});
  m.leaf_glass = &color_material(e, "prefab_bus_door_glass", {0.32f, 0.42f, 0.5f, 1});
  m.head = &lit_material(e, "bus_head_lamp", {1.0f, 0.97f, 0.85f, 1});
  m.tail = &color_material(e, "bus_tail_lamp", {0.55f, 0.05f, 0.04f, 1});
  m.brake = &color_material(e, "bus_brake_lamp", {0.6f, 0.06f, 0.05f, 1});
  m.amber = &lit_material(e, "bus_indicator", {1.0f, 0.62f, 0.05f, 1});
  m.cabin = &color_material(e, "bus_cabin_light", {0.9f, 0.92f, 0.95f, 1});
  if (interior) {
    // After dark the saloon is lit: warm windows, the ceiling strip burning, seats in its light.
    m.glass->night_emission = Vec3(1.0f, 0.88f, 0.66f) * 0.5f;
    m.cabin->night_emission = Vec3(1.0f, 0.95f, 0.85f);
    m.seat->night_emission = Vec3(0.20f, 0.28f, 0.55f) * 0.6f;
  }
  m.sign = &lit_material(e, "bus_destination_sign", {1.0f, 1.0f, 1.0f, 1});
  if (!m.sign->main_texture) {
    m.sign->emission = Vec3(0.25f);
    m.sign->set_main_texture(&destination_texture(e));
  }
  m.beam = &color_material(e, "prefab_beam", {1.0f, 0.96f, 0.75f, 0.22f});
  m.beam->unlit = true;
  return m;
}

// Lower body in the livery (one box, so the livery's bands run unbroken), skirt, roof, the panels
// below the glass and the route number.
void build_shell(Engine& e, GameObject* b, Material* livery, const BusMaterials& m) {
  const float len = kLength, width = kWidth, half = kHalf, side = kSide;
  box(e, b, "hull", Vec3(0, 1.05f, 0), Vec3(width, 1.3f, len), livery);
  box(e, b, "skirt", Vec3(0, 0.38f, 0), Vec3(width * 0.98f, 0.16f, len * 0.97f), m.trim);
  box(e, b, "roof", Vec3(0, 2.95f, 0), Vec3(width, 0.5f, len), m.roof);
  box(e, b, "roof_unit", Vec3(0, 3.28f, 1.5f), Vec3(1.6f, 0.16f, 3.0f), m.roof);
  // Front and rear panels below the glass: grille, bumpers.
  box(e, b, "grille_front", Vec3(0, 0.86f, -half - 0.012f), Vec3(1.2f, 0.22f, 0.02f), m.pillar);
  box(e, b, "grille_rear", Vec3(0, 1.3f, half + 0.012f), Vec3(1.4f, 0.5f, 0.02f), m.pillar);
  // Route number on both sides: dark figures outlined in white read on every livery.
  Material& number = color_material(e, "bus_route_number", {1, 1, 1, 1});
  if (!number.main_texture) {
    number.transparent = true;  // the texture's clear pixels let the livery show
    number.set_main_texture(&number_texture(e));
  }
  for (int s = -1; s <= 1; s += 2)
    box(e, b, "route_number", Vec3(static_cast<float>(s) * (side + 0.004f), 1.38f, 3.4f),
        Vec3(0.004f, 0.42f, 0.78f), &number);
  box(e, b, "bumper_front", Vec3(0, 0.5f, -half - 0.05f), Vec3(width, 0.3f, 0.14f), m.trim);
  box(e, b, "bumper_rear", Vec3(0, 0.5f, half + 0.05f), Vec3(width, 0.3f, 0.14f), m.trim);
}

// Glazing: a see-through band with black pillars on both sides, windscreen and rear window,
// and an interior behind it (floor, seat backs, rails, a ceiling light strip).
void build_glazing(Engine& e, GameObject* b, BusParts& p, const BusMaterials& m, bool interior) {
  const float len = kLength, width = kWidth, half = kHalf, side = kSide;
  box(e, b, "windows", Vec3(0, 2.2f, 0.1f), Vec3(width * 0.99f, 1.0f, len * 0.96f), m.glass);
  const float pillar_z[] = {-half + 0.12f, -3.0f, -0.6f, 1.8f, 4.2f, half - 0.12f};
  for (int s = -1; s <= 1; s += 2)
    for (int i = 0; i < 6; ++i)
      box(e, b, "pillar_" + std::string(s < 0 ? "l" : "r") + std::to_string(i),
          Vec3(static_cast<float>(s) * (side - 0.02f), 2.2f, pillar_z[i]),
          Vec3(0.06f, 1.0f, i == 0 || i == 5 ? 0.24f : 0.16f), m.pillar);
  box(e, b, "window_sill", Vec3(0, 1.71f, 0), Vec3(width * 1.004f, 0.04f, len * 1.002f), m.pillar);
  box(e, b, "windscreen", Vec3(0, 2.08f, -half - 0.02f), Vec3(width * 0.9f, 1.22f, 0.04f),
      m.screen);
  box(e, b, "rear_window", Vec3(0, 2.25f, half + 0.02f), Vec3(width * 0.8f, 0.8f, 0.04f), m.glass);
  box(e, b, "destination", Vec3(0, 2.83f, -half - 0.03f), Vec3(width * 0.74f, 0.24f, 0.04f),
      m.sign);
  p.cabin_light =
      &box(e, b, "cabin_light", Vec3(0, 2.69f, 0.4f), Vec3(0.3f, 0.03f, len - 2.4f), m.cabin);
  if (interior) {
    box(e, b, "cabin_floor", Vec3(0, 1.74f, 0), Vec3(width - 0.1f, 0.02f, len - 0.3f), m.floor);
    for (int s = -1; s <= 1; s += 2) {
      const float x = static_cast<float>(s) * 0.62f;
      box(e, b, s < 0 ? "rail_l" : "rail_r", Vec3(x, 2.58f, 0.6f), Vec3(0.04f, 0.04f, len - 3.0f),
          m.rail);
      for (int i = 0; i < 8; ++i) {
        const float z = -2.6f + 1.15f * static_cast<float>(i);
        box(e, b, "seat_back", Vec3(static_cast<float>(s) * 0.7f, 1.98f, z + 0.2f),
            Vec3(0.9f, 0.5f, 0.1f), m.seat);
      }
    }
    for (int i = 0; i < 3; ++i)
      box(e, b, "pole_" + std::to_string(i),
          Vec3(0.55f, 2.2f, -1.8f + 3.0f * static_cast<float>(i)), Vec3(0.04f, 1.0f, 0.04f),
          m.rail);
    // The driver's place, seen through the windscreen.
    box(e, b, "driver_seat", Vec3(-0.7f, 1.95f, -half + 1.5f), Vec3(0.6f, 0.5f, 0.12f), m.seat);
    box(e, b, "dash", Vec3(-0.2f, 1.8f, -half + 0.35f), Vec3(2.2f, 0.22f, 0.5f), m.trim);
    rotated_shape(e, b, "steering_wheel", MeshKind::Cylinder, Vec3(-0.7f, 2.0f, -half + 0.85f),
                  Vec3(0.45f, 0.04f, 0.45f), yaw_pitch_roll(0, 60.0f, 0), m.pillar);
  }
}

// Front door on the kerb side (+X): a well behind it that shows when the leaf slides away
// along the body, a grab rail, and the leaf itself flush with the side.
void build_door(Engine& e, GameObject* b, BusParts& p, const BusMaterials& m) {
  const float half = kHalf, side = kSide;
  const float door_z = -half + 1.35f;
  box(e, b, "door_well", Vec3(side + 0.004f, 1.55f, door_z), Vec3(0.008f, 2.3f, 1.1f), m.well);
  box(e, b, "door_rail", Vec3(side + 0.01f, 1.5f, door_z - 0.45f), Vec3(0.02f, 1.5f, 0.04f),
      m.rail);
  box(e, b, "door_step", Vec3(side + 0.012f, 0.55f, door_z), Vec3(0.02f, 0.06f, 1.0f), m.rail);
  p.door = &node(e, p.root, "door", Vec3(side + 0.02f, 1.55f, door_z));
  box(e, p.door, "leaf", Vec3(0), Vec3(0.03f, 2.3f, 1.1f), m.leaf);
  for (int i = -1; i <= 1; i += 2)
    box(e, p.door, i < 0 ? "pane_front" : "pane_rear",
        Vec3(0.012f, 0.15f, static_cast<float>(i) * 0.27f), Vec3(0.02f, 1.8f, 0.44f), m.leaf_glass);
}

// Wheels under dark arches; the hubs stay where the physics stands the wheels, the tyres sit
// flush with the body side.
void build_wheels(Engine& e, GameObject* b, BusParts& p, const BusMaterials& m) {
  const float half = kHalf, side = kSide;
  const float wd = 1.0f, ww = 0.34f, wy = 0.5f;
  const Vec3 hubs[4] = {{-side + 0.2f, wy, -half + 2.6f},
                        {side - 0.2f, wy, -half + 2.6f},
                        {-side + 0.2f, wy, half - 2.9f},
                        {side - 0.2f, wy, half - 2.9f}};
  const char* wheel_names[4] = {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr"};
  for (int i = 0; i < 4; ++i) {
    const float s = hubs[i].x < 0 ? -1.0f : 1.0f;
    p.wheels[i] = &wheel(e, p.root, wheel_names[i], hubs[i], wd, ww, s * 0.04f);
    box(e, b, "arch", Vec3(s * (side + 0.006f), 0.74f, hubs[i].z), Vec3(0.012f, 0.72f, 1.3f),
        m.pillar);
  }
}

// Lamps: head lamps and tail lamps (position), brake lamps above the tail lamps and a third
// one high in the middle; the beams and the indicators, off until they are switched on.
void build_lamps(Engine& e, GameObject* b, BusParts& p, const BusMaterials& m) {
  const float half = kHalf, side = kSide;
  for (int s = -1; s <= 1; s += 2) {
    const std::string sx = s < 0 ? "l" : "r";
    const float x = static_cast<float>(s) * (side - 0.3f);
    const int k = s < 0 ? 0 : 1;
    p.head_lamps[k] =
        &box(e, b, "head_" + sx, Vec3(x, 0.85f, -half - 0.04f), Vec3(0.42f, 0.2f, 0.05f), m.head);
    p.tail_lamps[k] =
        &box(e, b, "tail_" + sx, Vec3(x, 0.86f, half + 0.04f), Vec3(0.3f, 0.16f, 0.05f), m.tail);
    p.brake_lamps[k] =
        &box(e, b, "brake_" + sx, Vec3(x, 1.06f, half + 0.04f), Vec3(0.3f, 0.16f, 0.05f), m.brake);
  }
  p.brake_lamps[2] =
      &box(e, b, "brake_high", Vec3(0, 2.74f, half + 0.03f), Vec3(0.7f, 0.07f, 0.04f), m.brake);

  // Beams: two long translucent cones ahead of the head lamps, off until the lights are on.
  p.head_light = &node(e, p.root, "head_light", Vec3(0, 0.85f, -half));
  for (int s = -1; s <= 1; s += 2) {
    rotated_shape(e, p.head_light, s < 0 ? "beam_l" : "beam_r", MeshKind::Cone,
                  Vec3(static_cast<float>(s) * (side - 0.3f), 0, -4.0f), Vec3(2.2f, 8.0f, 1.2f),
                  glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)), m.beam);
  }
  p.head_light->set_active(false);

  const float lamp_y = 1.2f;
  const Vec3 lamp_size(0.12f, 0.18f, 0.3f);
  p.left_lamps[0] = &box(e, p.root, "indicator_fl", Vec3(-side - 0.03f, lamp_y, -half + 0.4f),
                         lamp_size, m.amber);
  p.left_lamps[1] =
      &box(e, p.root, "indicator_rl", Vec3(-side - 0.03f, lamp_y, half - 0.4f), lamp_size, m.amber);
  p.right_lamps[0] =
      &box(e, p.root, "indicator_fr", Vec3(side + 0.03f, lamp_y, -half + 0.4f), lamp_size, m.amber);
  p.right_lamps[1] =
      &box(e, p.root, "indicator_rr", Vec3(side + 0.03f, lamp_y, half - 0.4f), lamp_size, m.amber);
  for (auto* l : p.left_lamps) l->set_active(false);
  for (auto* l : p.right_lamps) l->set_active(false);
}

// Side mirrors on arms from the front corners; the camera mounts.
void build_mirrors_and_mounts(Engine& e, GameObject* b, BusParts& p, const BusMaterials& m) {
  const float half = kHalf, side = kSide;
  for (int s = -1; s <= 1; s += 2) {
    const float x = static_cast<float>(s);
    box(e, b, s < 0 ? "mirror_arm_l" : "mirror_arm_r",
        Vec3(x * (side + 0.14f), 2.62f, -half + 0.1f), Vec3(0.3f, 0.04f, 0.04f), m.pillar);
    box(e, b, s < 0 ? "mirror_l" : "mirror_r", Vec3(x * (side + 0.2f), 2.3f, -half + 0.1f),
        Vec3(0.08f, 0.45f, 0.22f), m.pillar);
  }

  p.cab_mount =
      &node(e, p.root, "cab_mount", Vec3(-0.7f, 2.15f, -half + 1.3f), yaw_pitch_roll(0, -6.0f, 0));
  // Outside on the kerb side, a little ahead, turned to look back at the door.
  p.door_cam_mount = &node(e, p.root, "door_cam_mount", Vec3(side + 4.0f, 2.4f, -half - 0.5f),
                           yaw_pitch_roll(115.0f, -10.0f, 0));
  // The rear-view point looks backwards (+Z of the bus) from the top of the rear end.
  p.mirror_mount = &node(e, p.root, "mirror_mount", Vec3(0, 2.9f, half + 0.1f),
                         yaw_pitch_roll(180.0f, -10.0f, 0));
}

}  // namespace

BusParts bus(Engine& e, GameObject* parent, Material* livery, bool interior) {
  BusParts p;
  const BusMaterials m = bus_materials(e, interior);
  p.root = &node(e, parent, "bus", Vec3(0));
  p.body = &node(e, p.root, "body", Vec3(0));
  GameObject* b = p.body;
  build_shell(e, b, livery, m);
  build_glazing(e, b, p, m, interior);
  build_door(e, b, p, m);
  build_wheels(e, b, p, m);
  build_lamps(e, b, p, m);
  build_mirrors_and_mounts(e, b, p, m);
  return p;
}

}  // namespace art

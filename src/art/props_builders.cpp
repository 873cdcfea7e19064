// Builders of the route props (toll gate, railway crossing, rocks, hold zones, spinners) and the
// wiring of the prop and ad components into the driving and menu scenes.
#include "art/props_builders.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "ads/AdOnOff.h"
#include "ads/GamesAdBtnz.h"
#include "ads/reward.h"
#include "art/prefabs.h"
#include "art/ui_kit.h"
#include "platform/haptics.h"
#include "platform/pathfollow.h"
#include "props/CameraaaRotatee.h"
#include "props/coin_label.h"
#include "props/roratee.h"
#include "props/splinstop.h"
#include "props/toool.h"
#include "props/traficstop.h"
#include "props/train.h"
#include "props/train_run.h"
#include "props/view_switch.h"
#include "props/whel.h"
#include "state/settings.h"

namespace art {

using eng::Engine;
using eng::GameObject;
using eng::Quat;
using eng::Vec2;
using eng::Vec3;
using eng::Vec4;

namespace {

// Positive angles turn left seen from above: a model facing -Z faces +X after -90 degrees, +Z
// after 180, and a little towards -X after 16.
Quat yaw(float degrees) {
  return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0));
}

// Only the position is set; callers that need a rotation write it afterwards.
GameObject& node(Engine& e, GameObject* parent, const std::string& name, Vec3 pos) {
  GameObject& g = e.create(name, parent);
  g.transform().local_position = pos;
  return g;
}

// A lifting animation for a art::barrier: its arm turns from down to 85 degrees about Z.
void add_lift_track(eng::Animator& anim, GameObject& barrier, float seconds) {
  // Without a child named "arm" no track is added, so the animator stays empty and playing it
  // moves nothing.
  GameObject* arm = barrier.child("arm");
  if (!arm) return;
  const eng::Transform& t = arm->transform();
  eng::AnimationTrack track;
  track.target = arm;
  // A key stores a whole pose, so each repeats the arm's own position and scale and only the Z
  // angle differs. The lift slows near the top: for 1.5 s it covers 70 degrees in the first 1.05 s
  // and the last 15 in the remaining 0.45 s.
  track.keys.push_back({0.0f, t.local_position, Vec3(0.0f), t.local_scale});
  track.keys.push_back({seconds * 0.7f, t.local_position, Vec3(0, 0, 70.0f), t.local_scale});
  track.keys.push_back({seconds, t.local_position, Vec3(0, 0, 85.0f), t.local_scale});
  anim.tracks.push_back(std::move(track));
}

// The animator starts disabled so that the arm stays down until other code enables it, and it does
// not loop, so one enabling gives one lift.
eng::Animator& disabled_animator(GameObject& on) {
  auto& anim = on.add<eng::Animator>();
  anim.loop = false;
  anim.set_enabled(false);
  return anim;
}

// Sleepers on gravel, one sleeper per texture repeat along U.
eng::Texture& sleeper_texture(Engine& e) {
  // The texture is looked up by name, so a width above zero means an earlier call has already
  // painted it and the pixels are left alone.
  eng::Texture& tex = e.assets().texture("props_sleepers");
  if (tex.width > 0) return tex;
  tex.width = 32;
  tex.height = 16;
  tex.rgba.resize(static_cast<std::size_t>(tex.width * tex.height));
  for (int y = 0; y < tex.height; ++y)
    for (int x = 0; x < tex.width; ++x) {
      // The sleeper takes the middle 16 of 32 columns, leaving 8 of gravel on each side, so
      // repeats along U alternate 16 texels of wood with 16 of gravel. One row of gravel stays at
      // each end.
      const bool sleeper = x >= 8 && x < 24 && y >= 1 && y < 15;
      // The speckle is computed from x and y, not random, so the picture is the same on every run.
      // It ranges from 0 to 24 in steps of 6; the brightest channel reaches 118 + 24 = 142, so no
      // channel spills into its neighbour when packed.
      const std::uint32_t grain = static_cast<std::uint32_t>((x * 7 + y * 13) % 5) * 6;
      const std::uint32_t r = sleeper ? 92 + grain : 118 + grain;
      const std::uint32_t g = sleeper ? 64 + grain : 112 + grain;
      const std::uint32_t b = sleeper ? 42 + grain / 2 : 104 + grain;
      // Red sits in the lowest byte and full alpha in the highest, which gives R, G, B, A order in
      // memory on a little-endian machine.
      tex.rgba[static_cast<std::size_t>(y * tex.width + x)] =
          0xFF000000u | (b << 16) | (g << 8) | r;
    }
  ++tex.version;
  return tex;
}

// A white cross on a post, the sign that stands at every level crossing.
void crossbuck(Engine& e, GameObject* parent, Vec3 pos, float yaw_degrees) {
  eng::Material& white = art::color_material(e, "props_crossbuck", {0.97f, 0.97f, 0.97f, 1});
  eng::Material& red = art::color_material(e, "props_crossbuck_red", {0.85f, 0.1f, 0.1f, 1});
  eng::Material& metal = art::color_material(e, "props_post", {0.55f, 0.57f, 0.6f, 1});
  GameObject& root = node(e, parent, "crossbuck", pos);
  root.transform().local_rotation = yaw(yaw_degrees);
  art::shape(e, &root, "post", eng::MeshKind::Cylinder, Vec3(0, 1.4f, 0), Vec3(0.1f, 2.8f, 0.1f),
             &metal);
  for (int i = 0; i < 2; ++i) {
    GameObject& board = art::box(e, &root, i ? "board_b" : "board_a", Vec3(0, 2.7f, -0.06f),
                                 Vec3(1.5f, 0.22f, 0.03f), &white);
    board.transform().local_rotation =
        glm::angleAxis(glm::radians(i ? -40.0f : 40.0f), Vec3(0, 0, 1));
    art::box(e, &board, "band", Vec3(0), Vec3(0.5f, 1.04f, 1.4f), &red);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Route props

TollGateParts toll_gate(Engine& e, GameObject* parent, float road_width) {
  road_width = std::max(road_width, 3.0f);
  TollGateParts parts;
  GameObject& root = node(e, parent, "toll_gate", Vec3(0));
  parts.root = &root;

  // The booth stands on its island left of the road; its canopy spans the whole road.
  GameObject& booth = art::toll_booth(e, &root);
  const float booth_x = -0.95f;
  booth.transform().local_position = Vec3(booth_x, 0, 0);
  const float span = road_width + 2.4f;
  if (GameObject* canopy = booth.child("canopy")) {
    canopy->transform().local_position.x = span * 0.5f - 0.5f;
    canopy->transform().local_scale.x = span;
  }
  if (GameObject* col = booth.child("column_r"))
    col->transform().local_position.x = road_width + 1.5f;
  if (GameObject* sign = booth.child("sign"))
    sign->transform().local_position.x = road_width * 0.5f - booth_x;

  // A big coin over the canopy turns like a shop sign.
  GameObject& coin = art::coin(e, &root);
  coin.transform().local_position = Vec3(road_width * 0.5f, 4.6f, 0);
  coin.transform().local_scale = Vec3(2.0f);
  auto& spin = coin.add<roratee>();
  spin.rotateY = true;
  spin.rotateSpeed = 1.5f;

  GameObject& bar = art::barrier(e, &root, road_width + 0.15f);
  bar.set_name("toll_barrier");
  bar.transform().local_position = Vec3(-0.35f, 0, 2.6f);
  eng::Animator& opening = disabled_animator(bar);
  add_lift_track(opening, bar, 1.5f);
  parts.opening = &opening;
  return parts;
}

CrossingParts crossing(Engine& e, GameObject* parent, float road_width) {
  road_width = std::max(road_width, 3.0f);
  const float half_road = road_width * 0.5f;
  const float reach = 160.0f;  // the track's length to each side of the road
  CrossingParts parts;
  GameObject& root = node(e, parent, "railway_crossing", Vec3(0));
  parts.root = &root;

  // Track: gravel and sleepers beside the road, a smooth deck on it, two rails all along.
  eng::Material& bed = art::color_material(e, "props_track_bed", {1, 1, 1, 1});
  if (!bed.main_texture) {
    bed.set_main_texture(&sleeper_texture(e));
    bed.texture_scale = Vec2((reach - half_road) / 0.65f, 1.0f);
  }
  eng::Material& deck = art::color_material(e, "props_crossing_deck", {0.2f, 0.2f, 0.22f, 1});
  eng::Material& steel = art::color_material(e, "props_rail", {0.62f, 0.63f, 0.66f, 1});
  const float bed_len = reach - half_road - 0.5f;
  for (int side = -1; side <= 1; side += 2) {
    const float x = static_cast<float>(side) * (half_road + 0.5f + bed_len * 0.5f);
    art::box(e, &root, side < 0 ? "track_bed_w" : "track_bed_e", Vec3(x, 0.06f, 0),
             Vec3(bed_len, 0.12f, 3.0f), &bed);
  }
  art::box(e, &root, "deck", Vec3(0, 0.02f, 0), Vec3(road_width + 1.0f, 0.04f, 3.2f), &deck);
  for (int r = -1; r <= 1; r += 2)
    art::box(e, &root, r < 0 ? "rail_n" : "rail_s", Vec3(0, 0.15f, 0.72f * static_cast<float>(r)),
             Vec3(reach * 2.0f, 0.1f, 0.08f), &steel);

  // Stop lines and barriers for both directions of the road.
  eng::Material& paint = art::color_material(e, "props_stop_line", {0.95f, 0.95f, 0.92f, 1});
  for (int dir = 0; dir < 2; ++dir) {
    const float s = dir == 0 ? -1.0f : 1.0f;  // -1: the side of traffic going +Z
    art::box(e, &root, dir == 0 ? "stop_line_a" : "stop_line_b", Vec3(0, 0.01f, s * 7.5f),
             Vec3(road_width, 0.02f, 0.4f), &paint);
    GameObject& bar = art::barrier(e, &root, road_width + 0.2f);
    bar.set_name(dir == 0 ? "barrier_1" : "barrier_2");
    bar.transform().local_position = Vec3(s * (half_road + 0.5f), 0, s * 5.5f);
    bar.transform().local_rotation = yaw(dir == 0 ? 0.0f : 180.0f);
    eng::Animator& lift = disabled_animator(bar);
    add_lift_track(lift, bar, 1.6f);
    (dir == 0 ? parts.b1 : parts.b2) = &lift;
    crossbuck(e, &root, Vec3(s * (half_road + 1.7f), 0, s * 8.6f), dir == 0 ? 0.0f : 180.0f);
  }

  // Signals: the red and the green group each hold a lamp post at both approaches, on the same
  // spots, so switching groups reads as the lamps changing colour.
  auto signal_group = [&](const char* name, Vec4 color, bool shown) {
    GameObject& g = node(e, &root, name, Vec3(0));
    for (int dir = 0; dir < 2; ++dir) {
      const float s = dir == 0 ? -1.0f : 1.0f;
      GameObject& post = art::signal_light(e, &g, color);
      post.transform().local_position = Vec3(s * (half_road + 1.6f), 0, s * 6.6f);
      post.transform().local_rotation = yaw(dir == 0 ? 0.0f : 180.0f);
    }
    g.set_active(shown);
    return &g;
  };
  parts.red_light = signal_group("red_light", {1.0f, 0.12f, 0.08f, 1}, true);
  parts.green_light = signal_group("green_light", {0.15f, 0.95f, 0.3f, 1}, false);

  // The train: a locomotive and five coaches heading +X, on the rails.
  GameObject& tr = node(e, &root, "traain", Vec3(0, 0.2f, 0));
  constexpr int coaches = 5;
  constexpr float pitch = 15.6f;  // car length plus coupling
  for (int i = 0; i <= coaches; ++i) {
    GameObject& car = art::train_car(e, &tr, i == 0);
    car.transform().local_position = Vec3(-pitch * static_cast<float>(i), 0, 0);
    car.transform().local_rotation = yaw(-90.0f);  // model forward (-Z) along +X
  }
  auto& run = tr.add<props::TrainRun>();
  run.start = Vec3(-half_road - 40.0f, 0.2f, 0);
  run.direction = Vec3(1, 0, 0);
  run.speed = 9.0f;
  tr.set_active(false);
  parts.traain = &tr;

  GameObject& sound = node(e, &root, "t_sound", Vec3(0, 2.0f, 0));
  sound.add<eng::AudioSource>("train", true, true);
  sound.set_active(false);
  parts.t_sound = &sound;
  return parts;
}

GameObject& road_rock(Engine& e, GameObject* parent) {
  GameObject& rock = art::rock(e, parent);
  rock.tag = "rock";
  auto& zone = rock.add<eng::Collider>(eng::ColliderShape::Box, Vec3(1.0f, 0.6f, 0.8f), true);
  zone.center = Vec3(0, 0.3f, 0);
  return rock;
}

namespace {
// Hold must have a member stp that accepts a pointer to Car. Two component types exist because the
// two followers are different classes, and the hold_zone overloads choose the matching one from
// the argument's type.
template <class Hold, class Car>
GameObject& make_hold_zone(Engine& e, GameObject* parent, Car& car, Vec3 size) {
  GameObject& zone = e.create("hold_zone", parent);
  zone.add<eng::Collider>(eng::ColliderShape::Box, size, true);
  // The zone keeps a plain pointer to the car, so the car must live as long as the zone. The
  // position is left to the caller; until it is set the zone sits at the parent's origin.
  zone.add<Hold>().stp = &car;
  return zone;
}
}  // namespace

GameObject& hold_zone(Engine& e, GameObject* parent, path::GroundPathFollower& car, Vec3 size) {
  return make_hold_zone<traficstop>(e, parent, car, size);
}

GameObject& hold_zone(Engine& e, GameObject* parent, path::SplineFollower& car, Vec3 size) {
  return make_hold_zone<splinstop>(e, parent, car, size);
}

GameObject& spinning_turbine(Engine& e, GameObject* parent, float degrees_per_frame) {
  GameObject& t = art::wind_turbine(e, parent);
  if (GameObject* rotor = t.child("rotor")) {
    auto& spin = rotor->add<roratee>();
    spin.rotateZ = true;
    spin.rotateSpeed = degrees_per_frame;
  }
  return t;
}

// ---------------------------------------------------------------------------------------------
// Driving scene

namespace {

constexpr Vec4 kCard{0.07f, 0.1f, 0.17f, 0.94f};
constexpr Vec4 kGold{1.0f, 0.8f, 0.15f, 1.0f};
constexpr Vec4 kNotice{1.0f, 0.45f, 0.4f, 1.0f};

// A round gold coin icon.
void coin_icon(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, float size) {
  eng::Image& img = art::image(parent, name, anchor, pos, {size, size}, kGold);
  img.corner_radius = size * 0.5f;
  img.outline = {0.7f, 0.45f, 0.0f, 1.0f};
}

// The toll panel: price, balance, pay and ad buttons, the two notices. Hidden until the bus
// reaches the toll zone.
void build_toll_panel(GameObject& canvas, toool& booth) {
  // The bus waits at the gate while it shows, so the panel dims the cockpit and takes its
  // touches, all but the right-hand column (pause on top): the level can still be paused here.
  constexpr float kRightColumn = 182.0f;
  GameObject& panel = art::panel(canvas, "tool_panel", {0.0f, 0.0f, 0.0f, 0.35f});
  auto* area = panel.get<eng::RectTransform>();
  area->pivot = {0.0f, 0.5f};
  area->size = {-kRightColumn, 0.0f};
  // A low, wide card between the driver's display and the gear lever, so the distance to the
  // gate and the lever stay in sight on every screen shape: the words on the left, the two ways
  // through on the right.
  constexpr float kBelowDisplay = 182.0f;  // the display's bottom (166) and a gap
  eng::Image& card =
      art::image(panel, "card", art::kTop, {0, kBelowDisplay}, {880, 266}, kCard, true);
  card.corner_radius = 26.0f;
  card.outline = {kGold.r, kGold.g, kGold.b, 0.9f};
  GameObject& c = card.object();
  constexpr auto kLeft = eng::TextAlign::Left;

  coin_icon(c, "coin_icon", art::kTopLeft, {24, 18}, 48);
  art::text(c, "title", "Toll 100 coins", art::kTopLeft, {98, 14}, {330, 56}, 40, art::color::white,
            kLeft)
      .bold = true;
  art::text(c, "hint", "Pay the toll or watch a short ad to open the gate", art::kTopLeft, {24, 76},
            {400, 60}, 22, {0.8f, 0.84f, 0.9f, 1}, kLeft);

  eng::Text& balance =
      art::text(c, "balance", "", art::kTopLeft, {24, 140}, {400, 36}, 26, kGold, kLeft);
  auto& label = c.add<props::CoinLabel>();
  label.text = &balance;
  label.prefix = "You have ";
  label.suffix = " coins";

  toool* b = &booth;
  art::button(
      c, "pay_btn", "coin", "Pay 100", art::kTopLeft, {440, 58}, {200, 150}, art::color::primary,
      [b] { b->coin(); }, 30);
  art::button(
      c, "ad_btn", "rewrd", "Watch an ad", art::kTopLeft, {656, 58}, {200, 150},
      art::color::secondary, [b] { b->rewrd(); }, 24);

  eng::Text& cash = art::text(c, "cash_txt", "Not enough coins \xE2\x80\x94 watch an ad instead",
                              art::kTopLeft, {24, 184}, {400, 66}, 22, kNotice, kLeft);
  eng::Text& offline = art::text(c, "ad_txt", "No internet connection", art::kTopLeft, {24, 184},
                                 {400, 66}, 22, kNotice, kLeft);
  cash.object().set_active(false);
  offline.object().set_active(false);

  booth.cash_txt = &cash.object();
  booth.ad_txt = &offline.object();
  booth.tool_panel = &panel;
  panel.set_active(false);
}

// The won panels pay 500 coins each time they open and show the new balance.
void add_reward_display(GameObject& panel) {
  GameObject& badge = panel.engine().create("reward_display", &panel);
  art::place(badge, art::kCenter, {0, -28},
             {360, 64});  // in the band the result card leaves for it
  auto& bg = badge.add<eng::Image>();
  bg.color = {0.0f, 0.0f, 0.0f, 0.45f};
  bg.corner_radius = 20.0f;
  bg.raycast_target = false;
  art::text(badge, "grant", "+500", art::kLeft, {18, 0}, {110, 50}, 30, art::color::good,
            eng::TextAlign::Left)
      .bold = true;
  coin_icon(badge, "coin_icon", art::kCenter, {-24, 0}, 38);
  eng::Text& txt = art::text(badge, "txt", "", art::kCenter, {74, 0}, {150, 50}, 32, kGold,
                             eng::TextAlign::Left);
  txt.bold = true;
  badge.add<reward>().txt = &txt;
}

hap::Haptics* find_haptics(Engine& e, GameObject& bus) {
  // The search goes from near to far: the bus and its children, then the whole scene, and only
  // then is a new component added to the bus. The result is therefore never null, and an existing
  // component is preferred to a second one.
  if (auto* h = bus.get_in_children<hap::Haptics>(true)) return h;
  auto all = e.find_components<hap::Haptics>(true);
  return all.empty() ? &bus.add<hap::Haptics>() : all.front();
}

eng::AudioSource& sound_source(Engine& e, GameObject& on, const std::string& name,
                               const std::string& clip) {
  // Each sound gets its own named child, so several sources can belong to the same bus, each with
  // its own clip.
  GameObject& o = e.create(name, &on);
  return o.add<eng::AudioSource>(clip);
}

}  // namespace

void add_gameplay_props(Engine& e, const GameplayHooks& hooks) {
  // Without a bus nothing at all is wired, the result panels included.
  if (!hooks.bus) return;
  GameObject& bus = *hooks.bus;
  const LevelBuildResult* level = hooks.level;

  auto& booth = bus.add<toool>();
  // gate_field turns the level number into a pointer to one of toool's members, and booth.*f
  // stores the gate's animator in that member. A null result means this level number has no such
  // field, and then no gate is assigned.
  if (level && level->toll_gate)
    if (toool::GateField f = toool::gate_field(hooks.pk_levelno)) booth.*f = level->toll_gate;
  booth.door_sound = &sound_source(e, bus, "toll_door_sound", "toll_door");
  if (hooks.canvas) build_toll_panel(*hooks.canvas, booth);

  auto& crossing = bus.add<train>();
  // These are plain pointers into the scene built by crossing(), so the crossing must exist before
  // this call. Without a level the component keeps its defaults.
  if (level) {
    const CrossingParts& c = level->crossing;
    crossing.traain = c.traain;
    crossing.t_sound = c.t_sound;
    crossing.green_light = c.green_light;
    crossing.red_light = c.red_light;
    crossing.b1 = c.b1;
    crossing.b2 = c.b2;
  }
  // An object passed by the caller wins; the search by name runs only when the hook is null.
  crossing.m_env = hooks.m_env ? hooks.m_env : e.find("m_env", true);
  crossing.stp_8 = hooks.stp_8 ? hooks.stp_8 : e.find("stp_8", true);

  auto& bump = bus.add<whel>();
  bump.v_sound = &sound_source(e, bus, "rock_bump_sound", "rock_bump");
  bump.sb = find_haptics(e, bus);

  for (GameObject* p : {hooks.pk_cmpltpanel, hooks.pr_cmpltpanel, hooks.pr_failpanel})
    if (p) p->add<AdOnOff>();
  // The failed panel is left out here, so losing a level shows an ad placement but pays no coins.
  for (GameObject* p : {hooks.pk_cmpltpanel, hooks.pr_cmpltpanel})
    if (p) add_reward_display(*p);
}

// ---------------------------------------------------------------------------------------------
// Menu scene

namespace {

struct Promo {
  const char* title;
  const char* tagline;
  Vec4 color;
};
// The studio's other games.
constexpr std::array<Promo, 5> kPromos = {{
    {"Harbour Crane", "Stack the ships", {0.05f, 0.55f, 0.6f, 1}},
    {"Tractor Valley", "Farm all day", {0.3f, 0.6f, 0.18f, 1}},
    {"Sky Taxi", "Fly the city", {0.52f, 0.28f, 0.75f, 1}},
    {"Metro Rush", "Trains on time", {0.8f, 0.22f, 0.2f, 1}},
    {"Snow Plough", "Clear the roads", {0.25f, 0.55f, 0.85f, 1}},
}};

void build_promotions(Engine& e, GameObject& main_panel) {
  GameObject& group = e.create("more_games", &main_panel);
  // In the bottom right corner, clear of the main buttons in the left column.
  art::place(group, art::kBottomRight, {-16, -16}, {300, 186});
  art::text(group, "caption", "MORE GAMES", art::kTop, {0, 0}, {300, 28}, 20, {1, 1, 1, 0.85f})
      .bold = true;
  auto& rotation = group.add<GamesAdBtnz>();
  std::array<GameObject**, 5> fields = {&rotation.AD1, &rotation.AD2, &rotation.AD3, &rotation.AD4,
                                        &rotation.AD5};
  for (std::size_t i = 0; i < kPromos.size(); ++i) {
    const Promo& p = kPromos[i];
    Engine* eng = &e;
    eng::Button& b = art::button(group, "AD" + std::to_string(i + 1), "moregames", "", art::kTop,
                                 {0, 34}, {300, 152}, p.color, [eng] {
                                   const GameSettings* s = eng->service<GameSettings>();
                                   if (s && !s->store_page_url.empty())
                                     eng->app().open_url(s->store_page_url);
                                 });
    GameObject& tile = b.object();
    art::text(tile, "title", p.title, art::kTop, {0, 14}, {290, 40}, 28, art::color::white).bold =
        true;
    art::text(tile, "tagline", p.tagline, art::kTop, {0, 54}, {290, 28}, 20, {1, 1, 1, 0.85f});
    art::text(tile, "play", "PLAY FREE", art::kBottom, {0, -10}, {290, 26}, 18, kGold).bold = true;
    tile.set_active(i == 0);
    *fields[i] = &tile;
  }
}

void build_menu_spinners(Engine& e, GameObject& showroom) {
  // Coins turning over a plinth and a turning sign, in the corners the orbit passes.
  eng::Material& stone = art::color_material(e, "props_plinth", {0.85f, 0.84f, 0.8f, 1});
  const Vec3 plinth_at(8.0f, 0, -7.5f);
  art::box(e, &showroom, "coin_plinth", plinth_at + Vec3(0, 0.5f, 0), Vec3(1.4f, 1.0f, 1.4f),
           &stone);
  for (int i = 0; i < 3; ++i) {
    GameObject& c = art::coin(e, &showroom);
    c.transform().local_position = plinth_at + Vec3(0, 0.4f + 1.0f * static_cast<float>(i), 0);
    auto& spin = c.add<roratee>();
    spin.rotateY = true;
    spin.rotateSpeed = 1.2f + 0.6f * static_cast<float>(i);
  }

  eng::Material& metal = art::color_material(e, "props_post", {0.55f, 0.57f, 0.6f, 1});
  eng::Material& board = art::color_material(e, "props_sign_board", art::color::secondary);
  eng::Material& band = art::color_material(e, "props_sign_band", art::color::primary);
  GameObject& pole = node(e, &showroom, "spinning_sign", Vec3(-8.0f, 0, 7.5f));
  art::shape(e, &pole, "pole", eng::MeshKind::Cylinder, Vec3(0, 1.5f, 0), Vec3(0.16f, 3.0f, 0.16f),
             &metal);
  GameObject& head = node(e, &pole, "head", Vec3(0, 3.6f, 0));
  art::box(e, &head, "board", Vec3(0), Vec3(2.6f, 1.2f, 0.12f), &board);
  art::box(e, &head, "band", Vec3(0, -0.3f, 0), Vec3(2.62f, 0.22f, 0.14f), &band);
  auto& spin = head.add<roratee>();
  spin.rotateY = true;
  spin.rotateSpeed = 1.0f;
}

void build_menu_orbit(Engine& e, const MenuHooks& hooks) {
  if (!hooks.showroom_root) return;
  // The orbiting rig faces the bus; its lens looks a little to the left of it, so the bus stands
  // in the open right part of the screen beside the main panel's column.
  const Vec3 focus_at(0, 1.9f, 0);
  GameObject& focus = node(e, hooks.showroom_root, "menu_orbit_focus", focus_at);
  GameObject& rig = e.create("menu_orbit_camera");
  rig.transform().local_position =
      hooks.showroom_root->transform().position() + focus_at + Vec3(10.2f, 3.2f, 13.6f);
  auto& orbit = rig.add<CameraaaRotatee>();
  orbit.target = &focus.transform();
  orbit.speedMod = 0.6f;
  GameObject& lens = node(e, &rig, "lens", Vec3(0));
  lens.transform().local_rotation = yaw(16.0f);
  auto& camera = lens.add<eng::Camera>();
  camera.fov = 60.0f;
  camera.far_clip = 200.0f;
  rig.set_active(false);

  GameObject& sw = e.create("menu_view_switch");
  auto& view = sw.add<props::ViewSwitch>();
  view.panel = hooks.main_panel;
  view.view = &rig;
  view.replaces = hooks.menu_camera ? hooks.menu_camera->get<eng::Camera>() : nullptr;
}

}  // namespace

void add_menu_props(Engine& e, const MenuHooks& hooks) {
  // Each hook is optional and only its own part is skipped when it is null; build_menu_orbit makes
  // that check itself.
  if (hooks.main_panel) build_promotions(e, *hooks.main_panel);
  if (hooks.exit_panel) hooks.exit_panel->add<AdOnOff>();
  if (hooks.showroom_root) build_menu_spinners(e, *hooks.showroom_root);
  build_menu_orbit(e, hooks);
}

}  // namespace art

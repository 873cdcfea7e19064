// The menu scene "mainmanu": a lit showroom with the bus on a turntable under the orbiting
// camera, and the stacked panels of the menu controller on one canvas in front of it.
//
// Draw order is creation order, so the coin bar comes after the browsing panels (it shows over
// them) and the exit and loading panels come last (they cover everything, coin bar included).
// Every lock image is a sibling created right after the button it covers, so it takes that
// button's touches while it shows.
#include <string>

#include "art/prefabs.h"
#include "art/props_builders.h"
#include "art/ui_kit.h"
#include "menu/attract_rest.h"
#include "menu/battery_toggle.h"
#include "menu/liveries.h"
#include "menu/loading_bar.h"
#include "menu/mainmanu.h"
#include "menu/parkinglevelockimg.h"
#include "menu/picklevellockimg.h"
#include "menu/showroom_art.h"
#include "platform/vehicle.h"
#include "props/CameraaaRotatee.h"
#include "props/roratee.h"
#include "scenes/registry.h"

using eng::Engine;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;
using eng::Vec4;

namespace {

constexpr Vec4 kGold{0.99f, 0.78f, 0.16f, 1.0f};
constexpr Vec4 kGoldDark{0.80f, 0.52f, 0.06f, 1.0f};
constexpr Vec4 kLockPlate{0.10f, 0.12f, 0.18f, 1.0f};  // opaque: nothing under it shows
constexpr Vec4 kTeal{0.10f, 0.55f, 0.60f, 1.0f};
constexpr Vec4 kMuted{0.72f, 0.76f, 0.84f, 1.0f};
constexpr Vec4 kSideBand{0.08f, 0.10f, 0.17f, 1.0f};
// Every control is at least kTouch reference pixels square: a finger's size (48 dp) on the
// smallest screen shape the UI scales to. Top controls sit below the banners (50 tall).
constexpr float kTouch = 150.0f;
constexpr float kGap = 16.0f;
constexpr float kBelowBanner = 66.0f;
// The top row: the back button in the left corner, the coin bar and its button in the right one.
// A panel's title sits in the middle of the room between them, left of the screen's centre, so
// that it clears both on the narrowest shape (4:3 and 16:9 are both 1280 reference pixels wide).
constexpr float kBackWidth = 170.0f;
constexpr float kCoinBarWidth = 236.0f;
constexpr float kCoinBarRight = kGap * 2 + kTouch;  // its right edge from the screen's
constexpr float kTopLeftEnd = kGap + kBackWidth;
constexpr float kTopRightEnd = kCoinBarRight + kCoinBarWidth;
constexpr float kTitleX = (kTopLeftEnd - kTopRightEnd) * 0.5f;  // from the top centre
constexpr float kTitleWidth = 1280.0f - kTopLeftEnd - kTopRightEnd - kGap * 2;

// State handed from builder to builder. The canvas starts null and is filled in by
// build_menu_scene after the showroom, which needs none; the panel builders dereference it
// unchecked, so none of them may run before that.
struct Build {
  Engine& e;
  mainmanu& m;
  GameObject* canvas = nullptr;
};

// Binds a button to an operation of the controller.
std::function<void()> call(mainmanu& m, void (mainmanu::*op)()) {
  // The operation pointer is copied into the closure but the controller is held by reference, so a
  // button made with this must not be clicked after the controller is gone.
  return [&m, op] { (m.*op)(); };
}

eng::Image& rounded(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                    Vec4 color, float radius, bool takes_touches = false) {
  eng::Image& img = art::image(parent, name, anchor, pos, size, color, takes_touches);
  img.corner_radius = radius;
  return img;
}

// A padlock drawn from rounded shapes, centred at pos of the parent's centre.
void padlock(GameObject& parent, Vec2 pos, float s, Vec4 bg) {
  GameObject& lock = parent.engine().create("padlock", &parent);
  art::place(lock, art::kCenter, pos, {60 * s, 70 * s});
  rounded(lock, "shackle", art::kTop, {0, 0}, {38 * s, 44 * s}, kMuted, 19 * s);
  rounded(lock, "shackle_hole", art::kTop, {0, 8 * s}, {22 * s, 36 * s}, bg, 11 * s);
  rounded(lock, "body", art::kBottom, {0, 0}, {60 * s, 44 * s}, kGold, 9 * s);
  rounded(lock, "keyhole", art::kBottom, {0, -16 * s}, {11 * s, 16 * s}, kGoldDark, 5 * s);
}

// A gold coin icon.
void coin_icon(GameObject& parent, Vec2 anchor, Vec2 pos, float d) {
  eng::Image& outer = rounded(parent, "coin_icon", anchor, pos, {d, d}, kGoldDark, d * 0.5f);
  rounded(outer.object(), "face", art::kCenter, {0, 0}, {d * 0.8f, d * 0.8f}, kGold, d * 0.4f);
  auto& sign =
      art::text(outer.object(), "sign", "$", art::kCenter, {0, 1}, {d, d}, d * 0.55f, kGoldDark);
  sign.bold = true;
}

// A small bus pictogram for the pick-up card.
void bus_icon(GameObject& parent, Vec2 pos) {
  GameObject& icon = parent.engine().create("bus_icon", &parent);
  art::place(icon, art::kCenter, pos, {150, 74});
  rounded(icon, "body", art::kTop, {0, 0}, {150, 60}, art::color::white, 12);
  for (int i = 0; i < 4; ++i)
    rounded(icon, "window" + std::to_string(i), art::kTopLeft, {12.0f + i * 32.0f, 10}, {26, 22},
            art::color::secondary, 4);
  rounded(icon, "wheel_rear", art::kBottomLeft, {22, 0}, {26, 26}, art::color::text_dark, 13);
  rounded(icon, "wheel_front", art::kBottomRight, {-22, 0}, {26, 26}, art::color::text_dark, 13);
}

eng::Text& title(GameObject& panel, const std::string& s) {
  auto& t = art::text(panel, "title", s, art::kTop, {kTitleX, 78}, {kTitleWidth, 70}, 50);
  t.bold = true;
  return t;
}

eng::Button& back_button(Build& b, GameObject& panel, void (mainmanu::*op)(), const char* op_name) {
  eng::Button& btn =
      art::button(panel, "back", op_name, "< Back", art::kTopLeft, {kGap, kBelowBanner},
                  {kBackWidth, kTouch}, art::color::neutral, call(b.m, op), 30);
  btn.back_key = true;
  return btn;
}

// --- 3D showroom ---------------------------------------------------------------------------------

// The showroom's light: ambient, no fog, and a dusk-blue sky.
void showroom_sky(Engine& e) {
  auto& rs = e.render_settings();
  rs.ambient_intensity = 1.0f;
  rs.ambient_color = {0.42f, 0.45f, 0.52f};
  rs.fog = false;
  eng::Material& sky = e.assets().material("menu_sky");
  sky.color = {0.10f, 0.13f, 0.22f, 1};
  sky.color2 = {0.30f, 0.34f, 0.44f, 1};
  ++sky.version;
  rs.skybox = &sky;
}

// Four walls all round, since the camera circles the bus: a dark skirting, an amber strip,
// posters in the studio's colours and a dark upper band.
void showroom_walls(Engine& e, GameObject& room, float half, float height, eng::Material& wall,
                    eng::Material& trim, eng::Material& accent, eng::Material& glow) {
  const Vec4 banner_colors[3] = {art::color::secondary, art::color::primary, art::color::good};
  for (int i = 0; i < 4; ++i) {
    const bool along_x = i % 2 == 0;
    const float sgn = i < 2 ? -1.0f : 1.0f;
    const Vec3 c = along_x ? Vec3(0, 0, sgn * half) : Vec3(sgn * half, 0, 0);
    const Vec3 size = along_x ? Vec3(2 * half, height, 0.4f) : Vec3(0.4f, height, 2 * half);
    const Vec3 in = -glm::normalize(c) * 0.25f;
    const Vec3 along = along_x ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
    const std::string n = "wall" + std::to_string(i);
    art::box(e, &room, n, c + Vec3(0, height * 0.5f, 0), size, &wall)
        .get<eng::MeshRenderer>()
        ->cast_shadow = false;
    art::box(e, &room, n + "_skirt", c + in + Vec3(0, 0.6f, 0), size * Vec3(1, 0.12f, 1), &trim);
    art::box(e, &room, n + "_strip", c + in * 1.4f + Vec3(0, 3.2f, 0), size * Vec3(1, 0.025f, 1),
             &accent);
    art::box(e, &room, n + "_upper", c + in + Vec3(0, 7.0f, 0), size * Vec3(1, 0.4f, 1), &trim)
        .get<eng::MeshRenderer>()
        ->cast_shadow = false;
    for (int k = 0; k < 3; ++k) {
      const std::string pn = n + "_poster" + std::to_string(k);
      auto& mat = art::color_material(e, "showroom_poster" + std::to_string(k), banner_colors[k]);
      const Vec3 at =
          c + in * 1.8f + along * (12.0f * static_cast<float>(k - 1)) + Vec3(0, 3.1f, 0);
      const Vec3 poster = along_x ? Vec3(4.0f, 3.0f, 0.1f) : Vec3(0.1f, 3.0f, 4.0f);
      art::box(e, &room, pn, at, poster, &mat);
      art::box(e, &room, pn + "_stripe", at + in * 0.3f + Vec3(0, -0.6f, 0),
               poster * Vec3(along_x ? 1.0f : 1.4f, 0.08f, along_x ? 1.4f : 1.0f), &glow);
    }
  }
}

// The ceiling and its three light panels.
void showroom_ceiling(Engine& e, GameObject& room, float half, float height, eng::Material& ceiling,
                      eng::Material& glow) {
  art::box(e, &room, "ceiling", {0, height, 0}, {2 * half, 0.3f, 2 * half}, &ceiling)
      .get<eng::MeshRenderer>()
      ->cast_shadow = false;
  for (int i = -1; i <= 1; ++i)
    art::box(e, &room, "light_panel" + std::to_string(i + 1), {i * 9.0f, height - 0.2f, 0},
             {2.0f, 0.1f, 26.0f}, &glow)
        .get<eng::MeshRenderer>()
        ->cast_shadow = false;
}

// Plants in the corners.
void corner_plants(Engine& e, GameObject& room, float half) {
  for (int i = 0; i < 4; ++i) {
    GameObject& t = art::tree(e, &room, i);
    t.transform().local_position = {(i % 2 ? 1 : -1) * (half - 3), 0,
                                    (i < 2 ? 1 : -1) * (half - 3)};
    t.transform().local_scale = Vec3(0.6f);
  }
}

// The turntable with the bus on it; returns the point the camera looks at.
GameObject& turntable(Build& b, GameObject& room, eng::Material& accent, eng::Material& metal) {
  Engine& e = b.e;
  GameObject& table = e.create("turntable", &room);
  art::shape(e, &table, "ring", eng::MeshKind::Cylinder, {0, 0.08f, 0}, {15.0f, 0.16f, 15.0f},
             &accent);
  art::shape(e, &table, "plate", eng::MeshKind::Cylinder, {0, 0.2f, 0}, {14.2f, 0.2f, 14.2f},
             &metal);

  b.m.busmaterial = &e.assets().material("busmaterial");
  GameObject& stand = e.create("bus_stand", &table);
  stand.transform().local_position = {0, 0.3f, 0};
  art::bus(e, &stand, b.m.busmaterial);

  GameObject& focus = e.create("bus_focus", &table);
  // Below the bus's middle, so the camera's level view puts the bus above the price plate.
  focus.transform().local_position = {0, 1.0f, 0};
  return focus;
}

// The key light and the camera orbiting the bus.
void showroom_camera(Build& b, GameObject& room, GameObject& focus) {
  Engine& e = b.e;
  GameObject& sun = e.create("key_light", &room);
  sun.transform().set_euler({-55.0f, 35.0f, 0.0f});
  sun.add<eng::Light>().intensity = 1.05f;

  GameObject& cam = e.create("rcccam");
  cam.add<eng::Camera>().far_clip = 200.0f;
  auto& orbit = cam.add<veh::OrbitCamera>();
  orbit.target = &focus;
  orbit.distance = 13.0f;
  orbit.set_orbit_angles(160.0f, 0.01f);
  b.m.rcccam = &orbit;
}

GameObject& build_showroom(Build& b) {
  Engine& e = b.e;
  showroom_sky(e);

  GameObject& room = e.create("showroom");
  auto& floor = art::color_material(e, "showroom_floor", {0.50f, 0.53f, 0.60f, 1});
  floor.set_main_texture(&menu::floor_tiles(e.assets()));
  floor.texture_scale = {10.0f, 10.0f};
  auto& wall = art::color_material(e, "showroom_wall", {0.74f, 0.76f, 0.80f, 1});
  auto& trim = art::color_material(e, "showroom_trim", {0.13f, 0.15f, 0.20f, 1});
  auto& ceiling = art::color_material(e, "showroom_ceiling", {0.16f, 0.17f, 0.21f, 1});
  auto& glow = art::color_material(e, "showroom_glow", {1.0f, 0.95f, 0.85f, 1});
  glow.emission = {1.0f, 0.95f, 0.85f};
  auto& accent = art::color_material(e, "showroom_accent", {0.78f, 0.40f, 0.06f, 1});
  accent.emission = {0.12f, 0.06f, 0.01f};
  auto& metal = art::color_material(e, "showroom_turntable", {0.30f, 0.32f, 0.37f, 1});

  const float half = 20.0f, height = 10.0f;
  art::box(e, &room, "floor", {0, -0.1f, 0}, {2 * half, 0.2f, 2 * half}, &floor);
  showroom_walls(e, room, half, height, wall, trim, accent, glow);
  showroom_ceiling(e, room, half, height, ceiling, glow);
  corner_plants(e, room, half);
  GameObject& focus = turntable(b, room, accent, metal);
  showroom_camera(b, room, focus);
  return room;
}

// --- panels --------------------------------------------------------------------------------------

GameObject& build_main_panel(Build& b) {
  mainmanu& m = b.m;
  GameObject& p = art::panel(*b.canvas, "mainmnau_panel");
  // A dark column on the left, the screen's full height on any shape; the showroom bus shows on
  // the right. The buttons sit in a clear box centred on it. Opaque (the panel colour over the
  // showroom's dusk), so the orbiting 3D under it is never shaded.
  auto& band = *art::image(p, "side_band", art::kLeft, {0, 0}, {480, 720}, kSideBand)
                    .object()
                    .get<eng::RectTransform>();
  band.anchor_min = {0, 0};
  band.anchor_max = {0, 1};
  band.size = {480, 0};
  GameObject& side = art::image(p, "side", art::kLeft, {0, 0}, {480, 720}, {0, 0, 0, 0}).object();
  auto& t = art::text(side, "title", "City Bus Driver", art::kTop, {0, 62}, {460, 60}, 48,
                      art::color::primary);
  t.bold = true;
  art::text(side, "subtitle", "Drive the city. Park like a pro.", art::kTop, {0, 120}, {460, 28},
            21, kMuted);

  art::button(side, "play", "maintobus", "PLAY", art::kTop, {0, 154}, {388, kTouch},
              art::color::primary, call(m, &mainmanu::maintobus), 52);

  // Two rows of two; the sound pair shares one spot and the builder shows the one that matches
  // the switch as it stands.
  const float row1 = 154 + kTouch + kGap;
  const Vec2 left{-(186 + kGap) * 0.5f, row1}, right{(186 + kGap) * 0.5f, row1}, size{186, kTouch};
  eng::Button& off = art::button(side, "offbtn", "soundoff", "Sound: On", art::kTop, left, size,
                                 art::color::good, call(m, &mainmanu::soundoff), 24);
  eng::Button& on = art::button(side, "onbtn", "soundon", "Sound: Off", art::kTop, left, size,
                                art::color::neutral, call(m, &mainmanu::soundon), 24);
  m.offbtn = &off.object();
  m.onbtn = &on.object();
  m.onbtn->set_active(mainmanu::forsound);
  m.offbtn->set_active(!mainmanu::forsound);
  art::button(side, "rate", "Rate_Us", "Rate Us", art::kTop, right, size, art::color::secondary,
              call(m, &mainmanu::Rate_Us), 24);
  const Vec2 down{0, kTouch + kGap};
  art::button(side, "privacy", "PrivacyPolicy", "Privacy", art::kTop, left + down, size, kTeal,
              call(m, &mainmanu::PrivacyPolicy), 26);
  eng::Button& exit = art::button(side, "exit", "maintoexit", "Exit", art::kTop, right + down, size,
                                  art::color::bad, call(m, &mainmanu::maintoexit), 26);
  exit.back_key = true;

  // The battery saver, at the foot of the showroom view beside the column.
  eng::Button& saver = art::button(p, "battery_saver", "fps30", "30 fps: Off", art::kBottomLeft,
                                   {480 + kGap, -kGap}, size, art::color::neutral, {}, 24);
  auto& toggle = saver.object().add<menu::BatteryToggle>();
  toggle.button = &saver;
  toggle.label = saver.object().children().front()->get<eng::Text>();
  toggle.on_color = art::color::good;
  toggle.off_color = art::color::neutral;
  saver.on_click = [&toggle] { toggle.toggle(); };
  return p;
}

GameObject& build_showroom_panel(Build& b) {
  mainmanu& m = b.m;
  GameObject& p = art::panel(*b.canvas, "bus_selection_panel");
  auto& header = rounded(p, "header", art::kTop, {kTitleX, 66}, {420, 76}, art::color::panel, 22);
  auto& t = art::text(header.object(), "title", "Showroom", art::kCenter, {0, 0}, {420, 76}, 44);
  t.bold = true;
  back_button(b, p, &mainmanu::bustomain, "bustomain");

  m.leftbtn = &art::button(p, "leftbtn", "lefttbtn", "<", art::kLeft, {kGap, 0}, {kTouch, 190},
                           art::color::panel, call(m, &mainmanu::lefttbtn), 80)
                   .object();
  m.rightbtn = &art::button(p, "rightbtn", "righttbtn", ">", art::kRight, {-kGap, 0}, {kTouch, 190},
                            art::color::panel, call(m, &mainmanu::righttbtn), 80)
                    .object();

  // Price plate with the buy button beside the price, left of the select button.
  const Vec2 select_size{280, kTouch};
  auto& plate = rounded(p, "price_plate", art::kBottom, {-(select_size.x + kGap) * 0.5f, -kGap},
                        {520, kTouch + 20}, art::color::panel, 26);
  art::text(plate.object(), "caption", "PRICE", art::kLeft, {30, -28}, {200, 28}, 22, kMuted,
            eng::TextAlign::Left);
  auto& price = art::text(plate.object(), "price_txt", "Free", art::kLeft, {30, 14}, {260, 60}, 50,
                          kGold, eng::TextAlign::Left);
  price.bold = true;
  m.price_txt = &price;
  m.buybtn = &art::button(plate.object(), "buybtn", "buyy", "BUY", art::kRight, {-10, 0},
                          {200, kTouch}, art::color::good, call(m, &mainmanu::buyy), 40)
                  .object();

  // Select leads on to the mode choice; while the bus shown is locked the lock lies over it.
  eng::Button& select =
      art::button(p, "selectbtn", "bustomod", "SELECT", art::kBottomRight, {-kGap, -kGap},
                  select_size, art::color::primary, call(m, &mainmanu::bustomod), 40);
  m.selectbtn = &select.object();
  auto& lock =
      rounded(p, "lockimg", art::kBottomRight, {-kGap, -kGap}, select_size, kLockPlate, 24, true);
  padlock(lock.object(), {-84, 0}, 0.95f, kLockPlate);
  auto& locked =
      art::text(lock.object(), "label", "LOCKED", art::kCenter, {36, 0}, {170, 50}, 32, kMuted);
  locked.bold = true;
  m.lockimg = &lock.object();
  m.lockimg->set_active(false);

  // The two notices, over the middle of the screen; they take no touches.
  auto notice = [&](const char* name, const char* s, Vec4 color) {
    auto& img = rounded(p, name, art::kCenter, {0, -130}, {560, 96}, color, 28);
    auto& txt = art::text(img.object(), "text", s, art::kCenter, {0, 0}, {560, 96}, 40);
    txt.bold = true;
    img.object().set_active(false);
    return &img.object();
  };
  m.enoughcashimg = notice("enoughcashimg", "Not enough coins!", art::color::bad);
  m.purchasimg = notice("purchasimg", "Bus purchased!", art::color::good);
  return p;
}

GameObject& build_mode_panel(Build& b) {
  mainmanu& m = b.m;
  GameObject& p = art::panel(*b.canvas, "mode_panel", {0.02f, 0.03f, 0.07f, 0.62f});
  title(p, "Choose a mode");
  back_button(b, p, &mainmanu::modtobus, "modtobus");

  auto card = [&](const char* name, const char* op, const char* label, const char* info, float x,
                  Vec4 color, void (mainmanu::*handler)()) {
    eng::Button& c = art::button(p, name, op, label, art::kCenter, {x, 40}, {430, 330}, color,
                                 call(m, handler), 50);
    art::place(*c.object().child("label"), art::kCenter, {0, 48}, {430, 70});
    art::text(c.object(), "info", info, art::kCenter, {0, 108}, {400, 60}, 22, art::color::white);
    return &c.object();
  };
  GameObject* pick = card("pickup", "modetopick", "Pick-up", "City routes, stops and passengers",
                          -245, art::color::secondary, &mainmanu::modetopick);
  bus_icon(*pick, {0, -70});
  GameObject* park = card("parking", "modetoparking", "Parking", "Park in the bay: three chances",
                          245, art::color::good, &mainmanu::modetoparking);
  auto& sign = rounded(*park, "sign", art::kCenter, {0, -70}, {96, 96}, art::color::secondary, 16);
  auto& letter = art::text(sign.object(), "letter", "P", art::kCenter, {0, 0}, {96, 96}, 70);
  letter.bold = true;
  return p;
}

// A level panel: ten numbered buttons in two rows, each of levels 2 to 10 under a lock image.
template <class LockDisplay>
GameObject& build_level_panel(Build& b, const char* name, const char* heading,
                              const char* op_prefix, const std::array<mainmanu::Operation, 10>& ops,
                              Vec4 color, void (mainmanu::*back)(), const char* back_op) {
  GameObject& p = art::panel(*b.canvas, name, {0.02f, 0.03f, 0.07f, 0.66f});
  title(p, heading);
  back_button(b, p, back, back_op);
  auto& locks = p.add<LockDisplay>();
  for (int k = 0; k < 10; ++k) {
    // Low enough that level 1 keeps kGap from the back button on a 720 high screen.
    const Vec2 pos{(k % 5 - 2) * 184.0f, (k < 5 ? -84.0f : 100.0f) + 34.0f};
    const std::string n = std::to_string(k + 1);
    art::button(p, std::string("level") + n, op_prefix + n, n, art::kCenter, pos, {156, 156}, color,
                call(b.m, ops[k]), 64);
    if (k == 0) continue;  // level 1 is always open and has no lock
    auto& lock = rounded(p, "lock" + n, art::kCenter, pos, {156, 156}, kLockPlate, 34, true);
    padlock(lock.object(), {0, -14}, 1.0f, kLockPlate);
    art::text(lock.object(), "number", n, art::kBottom, {0, -10}, {156, 34}, 26, kMuted);
    locks.levels[k] = &lock.object();
  }
  art::text(p, "hint", "Win a level to open the next one", art::kBottom, {0, -56}, {800, 32}, 22,
            kMuted);
  p.set_active(false);
  return p;
}

GameObject& build_coin_bar(Build& b) {
  // The balance in the top right corner, below the banner; the coin button beside it offers a
  // rewarded ad worth 500 coins. The panels' titles keep left of them (kTitleX).
  GameObject& bar = rounded(*b.canvas, "coin_bar", art::kTopRight, {-kCoinBarRight, kBelowBanner},
                            {kCoinBarWidth, 100}, art::color::panel, 20)
                        .object();
  coin_icon(bar, art::kLeft, {12, -12}, 52);
  auto& coins = art::text(bar, "coinstext", "0", art::kLeft, {74, -12}, {150, 50}, 36,
                          art::color::white, eng::TextAlign::Left);
  coins.bold = true;
  b.m.coinstext = &coins;
  art::text(bar, "hint", "Watch an ad: +500", art::kBottom, {0, -8}, {kCoinBarWidth, 24}, 17,
            kMuted);
  eng::Button& plus = art::button(*b.canvas, "coin_button", "reward_coins", "+500", art::kTopRight,
                                  {-kGap, kBelowBanner}, {kTouch, kTouch}, art::color::good,
                                  call(b.m, &mainmanu::reward_coins), 34);
  coin_icon(plus.object(), art::kTop, {0, 14}, 40);
  art::place(*plus.object().child("label"), art::kCenter, {0, 26}, {kTouch, 50});
  return bar;
}

GameObject& build_exit_panel(Build& b) {
  GameObject& p = art::panel(*b.canvas, "exit_panel", art::color::dim);
  auto& box = rounded(p, "dialog", art::kCenter, {0, 0}, {600, 330}, art::color::panel, 32, true);
  auto& q =
      art::text(box.object(), "question", "Quit the game?", art::kTop, {0, 40}, {560, 64}, 46);
  q.bold = true;
  art::button(box.object(), "yes", "quitgame", "Yes", art::kBottom, {-140, -32}, {248, kTouch},
              art::color::bad, call(b.m, &mainmanu::quitgame), 40);
  art::button(box.object(), "no", "exittomain", "No", art::kBottom, {140, -32}, {248, kTouch},
              art::color::good, call(b.m, &mainmanu::exittomain), 40)
      .back_key = true;
  p.set_active(false);
  return p;
}

GameObject& build_loading_panel(Build& b) {
  GameObject& p = art::panel(*b.canvas, "loading_panel", {0.04f, 0.06f, 0.11f, 1.0f});
  auto& t = art::text(p, "title", "City Bus Driver", art::kCenter, {0, -150}, {900, 80}, 60,
                      art::color::primary);
  t.bold = true;
  bus_icon(p, {0, -40});
  art::text(p, "loading", "Loading...", art::kCenter, {0, 56}, {600, 50}, 36);
  auto& track = rounded(p, "bar", art::kCenter, {0, 116}, {600, 22}, art::color::neutral, 11);
  auto& fill =
      rounded(track.object(), "fill", art::kLeft, {0, 0}, {0, 22}, art::color::primary, 11);
  auto& bar = p.add<menu::LoadingBar>();
  bar.fill = fill.object().get<eng::RectTransform>();
  bar.full_width = 600.0f;
  art::text(p, "tip", "Tip: fasten the seat belt before you drive off.", art::kBottom, {0, -60},
            {900, 34}, 22, kMuted);
  p.set_active(false);
  return p;
}

}  // namespace

void build_menu_scene(Engine& e) {
  GameObject& root = e.create("menu");
  mainmanu& m = root.add<mainmanu>();
  auto sound = [&](const char* name, const char* clip) {
    return &e.create(name, &root).add<eng::AudioSource>(clip);
  };
  m.btnclickl = sound("btnclickl", "click");
  m.enoughcash_sound = sound("enoughcash_sound", "no_coins");
  m.purchas_sound = sound("purchas_sound", "purchase");

  const menu::Liveries liveries = menu::paint_liveries(e.assets());
  m.t1 = liveries.t[0];
  m.t2 = liveries.t[1];
  m.t3 = liveries.t[2];
  m.t4 = liveries.t[3];

  Build b{e, m};
  GameObject& showroom = build_showroom(b);
  b.canvas = &art::canvas(e, "menu_canvas");

  m.mainmnau_panel = &build_main_panel(b);
  m.bus_selection_panel = &build_showroom_panel(b);
  m.bus_selection_panel->set_active(false);
  m.mode_panel = &build_mode_panel(b);
  m.mode_panel->set_active(false);
  m.pick_level = &build_level_panel<picklevellockimg>(b, "pick_level", "Pick-up levels", "pk_level",
                                                      mainmanu::pk_level_ops, art::color::secondary,
                                                      &mainmanu::picktomode, "picktomode");
  m.parking_level = &build_level_panel<parkinglevelockimg>(
      b, "parking_level", "Parking levels", "parking_level", mainmanu::parking_level_ops,
      art::color::good, &mainmanu::parkingtomode, "parkingtomode");
  build_coin_bar(b);
  m.exit_panel = &build_exit_panel(b);
  m.loading_panel = &build_loading_panel(b);

  art::add_menu_props(
      e, art::MenuHooks{b.canvas, m.mainmnau_panel, m.exit_panel, &showroom, &m.rcccam->object()});

  auto& rest = e.create("attract_rest").add<menu::AttractRest>();
  if (auto orbits = e.find_components<CameraaaRotatee>(true); !orbits.empty())
    rest.orbit = orbits.front();
  for (roratee* s : e.find_components<roratee>(true))
    if (s->enabled()) rest.spinners.push_back(s);  // one switched off stays off
}

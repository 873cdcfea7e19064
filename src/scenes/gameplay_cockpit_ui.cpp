// The in-level UI `canvs`, laid out as on a phone held in landscape. Every control is at least
// kTouch reference pixels square, so that it stays a finger's size (48 dp) on the smallest screen
// shape the game scales to, with kGap between neighbours:
//   top left (below the left banner): re-spawn, announcement, mirror, level and chances;
//   top centre: the indicators either side of the driver's display (speed, next halt, map);
//   top right: pause, camera, lights, steering scheme;
//   bottom left: steering, then the door; bottom centre: the belt reminder, over the bus's roof;
//   bottom right: gear selector, brake with the horn above, accelerator with start/stop above.
// The panels lie over it.
#include <algorithm>
#include <string>
#include <string_view>

#include "art/ui_kit.h"
#include "autopilot/lane_keeper.h"
#include "driving/gameplay.h"
#include "driving/gameplay_widgets.h"
#include "menu/levellock.h"
#include "scenes/gameplay_scene_parts.h"

namespace gp_scene {

namespace {

using eng::Vec2;
using eng::Vec4;

constexpr Vec4 kGo{0.16f, 0.66f, 0.3f, 1.0f};
constexpr Vec4 kStop{0.82f, 0.18f, 0.16f, 1.0f};
constexpr Vec4 kDark{0.1f, 0.12f, 0.16f, 0.82f};
constexpr Vec4 kControl{0.2f, 0.24f, 0.32f, 0.9f};
constexpr Vec4 kLamp{0.25f, 0.95f, 0.35f, 1.0f};
constexpr Vec4 kMenu{0.38f, 0.42f, 0.52f, 1.0f};
constexpr Vec4 kCard{0.06f, 0.09f, 0.16f, 0.97f};
constexpr float kTouch = 150.0f;  // 48 dp at 400 dpi on a 1024x768 screen (scale 0.8)
constexpr float kGap = 16.0f;
constexpr Vec2 kKey{kTouch, kTouch};
// Offsets from a corner of the first, second and third cell of the grid.
constexpr float kCell1 = kGap, kCell2 = kGap * 2 + kTouch, kCell3 = kGap * 3 + kTouch * 2;

eng::Image& outlined(eng::Image& img, Vec4 outline, float radius) {
  img.outline = outline;
  img.corner_radius = radius;
  return img;
}

class Builder {
 public:
  Builder(eng::Engine& e, gameplay& gp) : e_(e), gp_(gp) {}

  // A button bound to the level controller's operation of that name.
  eng::Button& op_button(eng::GameObject& parent, const std::string& name, std::string_view op,
                         const std::string& label, Vec2 anchor, Vec2 pos, Vec2 size, Vec4 color,
                         float font = 24.0f) {
    return art::button(parent, name, std::string(op), label, anchor, pos, size, color, call(op),
                       font);
  }

  std::function<void()> call(std::string_view op) {
    gameplay::Operation fn = gameplay::operation(op);
    if (!fn) return {};
    gameplay* gp = &gp_;
    return [gp, fn] { (gp->*fn)(); };
  }

  eng::GameObject& hint_arrow(eng::GameObject& parent, const std::string& name, Vec2 anchor,
                              Vec2 pos) {
    eng::Text& t =
        art::text(parent, name, "\u25BC", anchor, pos, {56, 56}, 48.0f, art::color::primary);
    t.object().add<driving::Bobber>();
    return t.object();
  }

  eng::Engine& e_;
  gameplay& gp_;
};

void build_steering(Builder& b, eng::GameObject& canvs, veh::VehicleController& vehicle) {
  gameplay& gp = b.gp_;
  eng::GameObject& group = b.e_.create("canGroup", &canvs);
  art::place(group, art::kBottomLeft, {kCell1, -kCell1}, {kTouch * 2 + kGap, 300});
  auto& controls = group.add<veh::DrivingControls>();
  controls.vehicle = &vehicle;
  gp.canGroup = &group;

  // Scheme 0: two touch buttons.
  eng::GameObject& buttons = b.e_.create("scheme_buttons", &group);
  art::stretch(buttons);
  for (int side = 0; side < 2; ++side) {
    // Curved arrows: steering, not to be taken for the indicators' straight ones.
    eng::Image& img = art::image(buttons, side ? "steer_right" : "steer_left", art::kBottomLeft,
                                 {side ? kTouch + kGap : 0.0f, 0.0f}, kKey, kControl, true);
    outlined(img, {1, 1, 1, 0.5f}, 30.0f);
    img.guards_edge = true;
    art::text(img.object(), "label", side ? "\u21B7" : "\u21B6", art::kCenter, {0, 0}, kKey, 80.0f);
    auto& sb = img.object().add<veh::SteerButton>();
    sb.controls = &controls;
    sb.direction = side ? 1 : -1;
  }

  // Scheme 1: tilting the phone.
  eng::GameObject& tilt = b.e_.create("scheme_tilt", &group);
  art::stretch(tilt);
  eng::Image& hint = art::image(tilt, "tilt_hint", art::kBottomLeft, {0, 0}, {290, 110}, kDark);
  outlined(hint, {1, 1, 1, 0.35f}, 20.0f);
  art::text(hint.object(), "label", "\u21BB  TILT TO STEER  \u21BA", art::kCenter, {0, 0},
            {290, 110}, 26.0f);

  // Scheme 2: a steering wheel.
  eng::GameObject& wheel_root = b.e_.create("scheme_wheel", &group);
  art::stretch(wheel_root);
  eng::Image& wheel = art::image(wheel_root, "wheel", art::kBottomLeft, {18, 0}, {280, 280},
                                 {0.08f, 0.09f, 0.11f, 0.72f}, true);
  outlined(wheel, {0.85f, 0.87f, 0.9f, 0.9f}, 140.0f);
  wheel.guards_edge = true;
  eng::Image& hub = art::image(wheel.object(), "hub", art::kCenter, {0, 0}, {96, 96},
                               {0.22f, 0.24f, 0.28f, 0.95f});
  outlined(hub, {1, 1, 1, 0.4f}, 48.0f);
  eng::Image& knob =
      art::image(wheel.object(), "knob", art::kCenter, {0, -112}, {44, 44}, art::color::primary);
  knob.corner_radius = 22.0f;
  knob.object().get<eng::RectTransform>()->pivot = {0.5f, 0.5f};
  auto& sw = wheel.object().add<veh::SteeringWheel>();
  sw.controls = &controls;
  sw.knob = knob.object().get<eng::RectTransform>();
  sw.rim_radius = 112.0f;

  // Scheme 3: a joystick.
  eng::GameObject& stick_root = b.e_.create("scheme_joystick", &group);
  art::stretch(stick_root);
  eng::Image& base = art::image(stick_root, "stick_base", art::kBottomLeft, {30, -10}, {230, 230},
                                {0.08f, 0.09f, 0.11f, 0.6f}, true);
  outlined(base, {1, 1, 1, 0.5f}, 115.0f);
  base.guards_edge = true;
  eng::Image& stick = art::image(base.object(), "stick_knob", art::kCenter, {0, 0}, {92, 92},
                                 {0.85f, 0.87f, 0.9f, 0.95f});
  stick.corner_radius = 46.0f;
  auto& js = base.object().add<veh::Joystick>();
  js.controls = &controls;
  js.knob = &stick.object();
  js.radius = 80.0f;

  controls.scheme_roots[0] = &buttons;
  controls.scheme_roots[1] = &tilt;
  controls.scheme_roots[2] = &wheel_root;
  controls.scheme_roots[3] = &stick_root;
  buttons.set_active(false);
  tilt.set_active(false);
  stick_root.set_active(false);
}

void build_pedals_and_gears(Builder& b, eng::GameObject& canvs, veh::VehicleController& vehicle,
                            const SceneAssets& assets) {
  gameplay& gp = b.gp_;
  // Accelerator.
  eng::Image& gas = art::image(canvs, "accelerator", art::kBottomRight, {-kCell1, -kCell1},
                               {kTouch, 190}, {0.16f, 0.17f, 0.2f, 0.92f}, true);
  outlined(gas, {0.3f, 0.95f, 0.45f, 0.9f}, 16.0f);
  gas.guards_edge = true;
  for (int i = 0; i < 4; ++i)
    art::image(gas.object(), "rib" + std::to_string(i), art::kTop, {0, 30.0f + 30.0f * i},
               {100, 10}, {0.4f, 0.42f, 0.46f, 1});
  art::text(gas.object(), "label", "GAS", art::kBottom, {0, -6}, {kTouch, 30}, 22.0f);
  auto& p1 = gas.object().add<veh::Pedal>();
  p1.kind = veh::Pedal::Kind::Accelerator;
  p1.vehicle = &vehicle;
  gp.b1 = &p1;

  // Brake: its press also sounds the brake above 5 km/h (breek).
  eng::Image& stop = art::image(canvs, "brake_pedal", art::kBottomRight, {-kCell2, -kCell1}, kKey,
                                {0.16f, 0.17f, 0.2f, 0.92f}, true);
  outlined(stop, {0.95f, 0.35f, 0.3f, 0.9f}, 16.0f);
  stop.guards_edge = true;
  for (int i = 0; i < 3; ++i)
    art::image(stop.object(), "rib" + std::to_string(i), art::kTop, {0, 24.0f + 28.0f * i},
               {116, 10}, {0.4f, 0.42f, 0.46f, 1});
  art::text(stop.object(), "label", "BRAKE", art::kBottom, {0, -6}, {kTouch, 30}, 22.0f);
  auto& p2 = stop.object().add<driving::BrakePedal>();
  p2.kind = veh::Pedal::Kind::Brake;
  p2.vehicle = &vehicle;
  p2.on_press = b.call("breek");
  gp.b2 = &p2;

  // Gear selector D / N / R: a lit plate lies behind the letter of the slot it stands in (the
  // selector moves it), and the driver's display shows the gear too.
  eng::Image& gate =
      art::image(canvs, "g", art::kBottomRight, {-kCell3, -kCell1}, {kTouch, 240}, kDark, true);
  outlined(gate, {1, 1, 1, 0.4f}, 18.0f);
  auto& selector = gate.object().add<veh::GearSelector>();
  eng::Image& plate =
      art::image(gate.object(), "slot_plate", art::kTop, {0, 0}, {kTouch, 64}, art::color::primary);
  plate.corner_radius = 14.0f;
  selector.plate = plate.object().get<eng::RectTransform>();
  const char* letters[3] = {"D", "N", "R"};
  for (int i = 0; i < 3; ++i) {
    eng::Text& t = art::text(gate.object(), std::string("slot_") + letters[i], letters[i],
                             art::kTop, {0, 14.0f + 74.0f * i}, {kTouch, 64}, 38.0f);
    t.bold = true;
    selector.letters[i] = &t;
  }
  selector.vehicle = &vehicle;
  gp.g = &selector;
  eng::GameObject* cluster = gp.canvs->child("drivers_display");
  eng::Image& display = art::image(cluster ? *cluster : canvs, "gear_display", art::kTopRight,
                                   {-10, 10}, {52, 52}, kDark);
  outlined(display, {1, 1, 1, 0.4f}, 12.0f);
  eng::Image& indicator =
      art::image(display.object(), "img", art::kCenter, {0, 0}, {44, 44}, art::color::white);
  indicator.sprite = assets.gear_sprites[0];
  gp.img = &indicator;
  gp.s1 = assets.gear_sprites[0];
  gp.s2 = assets.gear_sprites[1];
  gp.s3 = assets.gear_sprites[2];
}

// The rear-view mirror's frame, over the mirror camera's viewport at the top centre.
void build_mirror_frame(Builder& b, eng::GameObject& canvs) {
  gameplay& gp = b.gp_;
  eng::GameObject& holder = b.e_.create("mirror_holder", &canvs);
  art::stretch(holder);
  eng::Image& frame =
      art::image(holder, "mirror_frame", art::kTopLeft, {0, 0}, {10, 10}, {0, 0, 0, 0});
  outlined(frame, {0.08f, 0.08f, 0.1f, 1.0f}, 12.0f);
  auto& mf = holder.add<driving::MirrorFrame>();
  mf.mirror = gp.cam_cube ? gp.cam_cube->get<eng::Camera>() : nullptr;
  mf.frame = &frame.object();
  frame.object().set_active(false);
}

// Engine start and stop share one place over the accelerator; one of them shows at a time. The
// horn sits over the brake.
void build_start_and_horn(Builder& b, eng::GameObject& canvs) {
  gameplay& gp = b.gp_;
  const Vec2 start_at{-kCell1, -(kGap * 2 + 190)};  // over the accelerator
  eng::Button& start = b.op_button(canvs, "start_button", "startbus", "START", art::kBottomRight,
                                   start_at, kKey, kGo, 32.0f);
  gp.start_button = &start.object();
  eng::Button& stop = b.op_button(canvs, "start_button2", "startbus", "STOP", art::kBottomRight,
                                  start_at, kKey, kStop, 32.0f);
  gp.start_button2 = &stop.object();
  stop.object().set_active(false);
  // The hint sits on the start button itself, above its label: there is no room round it.
  art::place(*start.object().child("label"), art::kCenter, {0, 22}, kKey);
  gp.arrow_start = &b.hint_arrow(start.object(), "arrow_start", art::kTop, {0, 8});
  gp.arrow_start->set_active(false);

  eng::Button& horn = art::button(canvs, "horn", "horndown", "HORN", art::kBottomRight,
                                  {-kCell2, -kCell2}, kKey, art::color::secondary, {}, 28.0f);
  horn.on_down = b.call("horndown");
  horn.on_up = b.call("hornup");
}

// Top centre: the indicators as a dashboard shows them, either side of the driver's display:
// a dim arrow that lights up green and blinks while the indicator is on.
void build_indicators(Builder& b, eng::GameObject& canvs) {
  gameplay& gp = b.gp_;
  const float ind_x = 268.0f * 0.5f + kGap * 0.5f + kTouch * 0.5f;
  for (int side = 0; side < 2; ++side) {
    eng::Button& ind = b.op_button(
        canvs, side ? "right_indicator" : "left_indicator", side ? "rightind" : "leftind", "",
        art::kTop, {side ? ind_x : -ind_x, kGap}, kKey, {0.06f, 0.08f, 0.12f, 0.8f});
    outlined(*ind.object().get<eng::Image>(), {kLamp.r, kLamp.g, kLamp.b, 0.45f}, 30.0f);
    const char* arrow = side ? "\u25B6" : "\u25C0";
    art::text(ind.object(), "label", arrow, art::kCenter, {0, 0}, kKey, 84.0f,
              {kLamp.r * 0.35f, kLamp.g * 0.35f, kLamp.b * 0.35f, 1});
    eng::GameObject& lamp = b.e_.create(side ? "rght_ind_light" : "lft_ind_light", &ind.object());
    art::place(lamp, art::kCenter, {0, 0}, kKey);
    art::text(lamp, "arrow", arrow, art::kCenter, {0, 0}, kKey, 84.0f, kLamp);
    lamp.add<driving::Blinker>();
    lamp.set_active(false);
    (side ? gp.rght_ind_light : gp.lft_ind_light) = &lamp;
  }
}

// Bottom centre: the door, and the belt reminder between it and the gear lever.
void build_door_and_belt(Builder& b, eng::GameObject& canvs) {
  gameplay& gp = b.gp_;
  // Left of centre, clear of the steering group, so it never hides the bus's tail in the chase
  // view: that is where a player judges the bay's back line.
  constexpr float kDoorX = -217.0f;
  eng::Button& door = b.op_button(canvs, "door_button", "dooranimation", "DOOR", art::kBottom,
                                  {kDoorX, -kCell1}, kKey, art::color::primary, 32.0f);
  gp.door_button = &door.object();
  gp.Door_Buttonnn = &door;
  gp.arrow_door =
      &b.hint_arrow(canvs, "arrow_door", art::kBottom, {kDoorX + kTouch * 0.5f + 40, -70});
  if (auto* t = gp.arrow_door->get<eng::Text>()) t->text = "\u25C0";
  gp.arrow_door->set_active(false);

  // Between the door and the gear lever with kGap either side (the lever's left edge is as far
  // right of the centre as the door's right edge is left of it on a 1280 wide screen).
  const float belt_width = (-kDoorX - kTouch * 0.5f - kGap) * 2.0f;
  eng::Button& belt =
      b.op_button(canvs, "seat_belt_button", "seat", "FASTEN SEAT BELT", art::kBottom, {0, -kCell2},
                  {belt_width, kTouch}, {0.86f, 0.3f, 0.12f, 0.95f}, 26.0f);
  gp.seat_belt_button = &belt.object();
  belt.object().set_active(false);
}

// Top right: pause and the view buttons.
void build_top_right(Builder& b, eng::GameObject& canvs) {
  gameplay& gp = b.gp_;
  eng::Button& pause = b.op_button(canvs, "pause_button", "pause", "II", art::kTopRight,
                                   {-kCell1, kCell1}, kKey, kControl, 44.0f);
  pause.back_key = true;
  gp.bt = &pause;
  gp.cam_bt = &b.op_button(canvs, "camera_button", "switchcamera", "CAM", art::kTopRight,
                           {-kCell1, kCell2}, kKey, kControl, 30.0f);
  b.op_button(canvs, "steer_button", "controlchange", "STEER", art::kTopRight, {-kCell2, kCell2},
              kKey, kControl, 28.0f);
  b.op_button(canvs, "lights_button", "headlights", "LIGHTS", art::kTopRight, {-kCell2, kCell1},
              kKey, kControl, 28.0f);
}

// Top left, below the left banner (50 reference pixels tall): mirror, level number and the
// parking chances, reset and announcement.
void build_top_left(Builder& b, eng::GameObject& canvs) {
  gameplay& gp = b.gp_;
  constexpr float kBelowBanner = 66.0f;
  eng::Button& mirror = b.op_button(canvs, "mirror_button", "mirror", "MIRROR", art::kTopLeft,
                                    {kCell1, kBelowBanner + kTouch + kGap}, kKey, kControl, 26.0f);
  gp.mirror_button = &mirror.object();
  mirror.object().set_active(false);

  // The level number and the parking chances beside the mirror button.
  const Vec2 badge_size{kTouch, 60};
  eng::Image& badge = art::image(canvs, "level_badge", art::kTopLeft,
                                 {kCell2, kBelowBanner + kTouch + kGap}, badge_size, kDark);
  badge.corner_radius = 14.0f;
  art::text(badge.object(), "caption", "LEVEL", art::kLeft, {12, 0}, {80, 52}, 20.0f,
            {0.8f, 0.82f, 0.86f, 1}, eng::TextAlign::Left);
  eng::Text& level = art::text(badge.object(), "levelno_txt", "-", art::kRight, {-12, 0}, {56, 52},
                               30.0f, art::color::primary, eng::TextAlign::Right);
  level.bold = true;
  gp.levelno_txt = &level;

  eng::Image& chances =
      art::image(canvs, "chance_img", art::kTopLeft,
                 {kCell2, kBelowBanner + kTouch + kGap * 2 + 60}, badge_size, kDark);
  chances.corner_radius = 14.0f;
  art::text(chances.object(), "caption", "CHANCES", art::kLeft, {12, 0}, {100, 52}, 18.0f,
            {0.8f, 0.82f, 0.86f, 1}, eng::TextAlign::Left);
  eng::Text& left = art::text(chances.object(), "fail_txt", "3", art::kRight, {-12, 0}, {40, 52},
                              30.0f, {1.0f, 0.45f, 0.4f, 1}, eng::TextAlign::Right);
  left.bold = true;
  gp.fail_txt = &left;
  gp.chance_img = &chances.object();
  chances.object().set_active(false);

  gp.born_bt = &b.op_button(canvs, "born_button", "re_born", "RESET", art::kTopLeft,
                            {kCell1, kBelowBanner}, kKey, kControl, 28.0f);
  b.op_button(canvs, "announce_button", "annucement", "\u266B", art::kTopLeft,
              {kCell2, kBelowBanner}, kKey, kControl, 56.0f);
}

void build_cockpit_buttons(Builder& b, eng::GameObject& canvs) {
  build_mirror_frame(b, canvs);
  build_start_and_horn(b, canvs);
  build_indicators(b, canvs);
  build_door_and_belt(b, canvs);
  build_top_right(b, canvs);
  build_top_left(b, canvs);
}

// A full-screen dimmed panel with a centred card: the title on top, a line below it and the
// buttons along the bottom; the won panels' report (time, stars, coins, next level) and the
// failed panel's reason fill the band between (gameplay_hud_ui.cpp).
eng::GameObject& result_panel(eng::GameObject& canvs, const std::string& name,
                              const std::string& title, const std::string& line, Vec4 accent,
                              Vec2 card_size) {
  eng::GameObject& panel = art::panel(canvs, name, art::color::dim);
  eng::Image& card = art::image(panel, "card", art::kCenter, {0, 0}, card_size, kCard, true);
  outlined(card, accent, 28.0f);
  eng::Text& t = art::text(card.object(), "title", title, art::kTop, {0, 18},
                           {card_size.x - 20, 60}, 46.0f, accent);
  t.bold = true;
  if (!line.empty())
    art::text(card.object(), "line", line, art::kTop, {0, 82}, {card_size.x - 20, 36}, 26.0f);
  panel.set_active(false);
  return panel;
}

eng::GameObject& card_of(eng::GameObject& panel) {
  return *panel.child("card");
}

void build_panels(Builder& b, eng::GameObject& canvs) {
  gameplay& gp = b.gp_;
  const Vec2 row_size{200, kTouch};
  auto row = [&](eng::GameObject& panel, bool with_next, const char* next_op) {
    eng::GameObject& card = card_of(panel);
    const float step = row_size.x + kGap;
    b.op_button(card, "menu", "gametomain", "MENU", art::kBottom,
                {with_next ? -step : -step * 0.5f, -24}, row_size, kMenu, 30.0f);
    b.op_button(card, "restart", "restart", "RETRY", art::kBottom,
                {with_next ? 0.0f : step * 0.5f, -24}, row_size, art::color::secondary, 30.0f);
    if (with_next)
      b.op_button(card, "next", next_op, "NEXT \u25B6", art::kBottom, {step, -24}, row_size, kGo,
                  30.0f);
  };

  const Vec2 won_card{700, 620};
  eng::GameObject& pk_done =
      result_panel(canvs, "pk_cmpltpanel", "LEVEL COMPLETE", "Every passenger got to the terminal.",
                   art::color::primary, won_card);
  row(pk_done, true, "pk_nxtlevel");
  pk_done.add<levellock>();
  gp.pk_cmpltpanel = &pk_done;

  eng::GameObject& pr_done =
      result_panel(canvs, "pr_cmpltpanel", "PARKED!", "Right in the bay. Well driven.",
                   art::color::good, won_card);
  row(pr_done, true, "pr_nxtlevel");
  pr_done.add<levellock>();
  gp.pr_cmpltpanel = &pr_done;

  eng::GameObject& failed =
      result_panel(canvs, "pr_failpanel", "PARKING FAILED", "No chances left. Try again?",
                   art::color::bad, {640, 500});
  art::text(card_of(failed), "mark", "\u2716", art::kTop, {0, 126}, {200, 110}, 96.0f,
            art::color::bad);
  row(failed, false, nullptr);
  gp.pr_failpanel = &failed;

  eng::GameObject& paused =
      result_panel(canvs, "pausepanel", "PAUSED", "", art::color::white, {640, 610});
  eng::GameObject& card = card_of(paused);
  eng::Button& resume = b.op_button(card, "resume", "resume", "RESUME", art::kTop, {0, 96},
                                    {600, kTouch}, kGo, 38.0f);
  resume.back_key = true;
  b.op_button(card, "restart", "restart", "RESTART", art::kTop,
              {-(kGap + 292) * 0.5f, 96 + kTouch + kGap}, {292, kTouch}, art::color::secondary,
              30.0f);
  b.op_button(card, "menu", "gametomain", "MAIN MENU", art::kTop,
              {(kGap + 292) * 0.5f, 96 + kTouch + kGap}, {292, kTouch}, kMenu, 30.0f);
  eng::Button& assist =
      art::button(card, "lane_assist", "laneassist", "LANE ASSIST: ON", art::kTop,
                  {0, 96 + (kTouch + kGap) * 2}, {600, kTouch}, kControl, {}, 30.0f);
  auto& assist_toggle = assist.object().add<ap::LaneAssistToggle>();
  assist_toggle.label = assist.object().children().front()->get<eng::Text>();
  assist.on_click = [&assist_toggle] { assist_toggle.toggle(); };
  gp.pausepanel = &paused;

  eng::GameObject& loading = art::panel(canvs, "loading_pnl", {0.04f, 0.06f, 0.1f, 1.0f});
  eng::Text& lt = art::text(loading, "title", "LOADING...", art::kCenter, {0, -30}, {600, 70},
                            52.0f, art::color::primary);
  lt.bold = true;
  art::text(loading, "tip", "Tip: fasten your seat belt before you drive off.", art::kCenter,
            {0, 50}, {900, 40}, 26.0f, {0.8f, 0.82f, 0.86f, 1});
  loading.set_active(false);
  gp.loading_pnl = &loading;
}

}  // namespace

void build_cockpit(eng::Engine& e, gameplay& gp, veh::VehicleController& vehicle,
                   const SceneAssets& assets) {
  Builder b(e, gp);
  eng::GameObject& canvs = art::canvas(e, "canvs");
  gp.canvs = &canvs;
  build_drivers_display(e, gp, canvs);
  build_steering(b, canvs, vehicle);
  build_pedals_and_gears(b, canvs, vehicle, assets);
  build_cockpit_buttons(b, canvs);
  build_panels(b, canvs);
  build_result_reports(e, gp);
}

// Desktop players reach the cockpit from the keyboard too; each key presses its button as a
// finger would, so hidden or shielded buttons stay out of reach.
void assign_hotkeys(eng::GameObject& canvs) {
  static const std::pair<const char*, eng::Key> table[] = {
      {"startbus", eng::Key::Enter},  {"seat", eng::Key::B},         {"horndown", eng::Key::H},
      {"leftind", eng::Key::Z},       {"rightind", eng::Key::X},     {"headlights", eng::Key::L},
      {"mirror", eng::Key::M},        {"switchcamera", eng::Key::C}, {"controlchange", eng::Key::T},
      {"dooranimation", eng::Key::F}, {"annucement", eng::Key::N},   {"re_born", eng::Key::Q},
      {"pause", eng::Key::P},         {"resume", eng::Key::P},       {"coin", eng::Key::Enter},
  };
  std::vector<eng::GameObject*> stack{&canvs};
  while (!stack.empty()) {
    eng::GameObject* o = stack.back();
    stack.pop_back();
    if (auto* btn = o->get<eng::Button>())
      for (auto& [op, key] : table)
        if (btn->op == op) btn->hotkey = static_cast<int>(key);
    for (auto* c : o->children()) stack.push_back(c);
  }
}

}  // namespace gp_scene

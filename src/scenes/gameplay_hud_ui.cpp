// The driver's display at the top centre of the in-level UI, the cab view's dashboard, and the
// reports on the result panels. The widgets are laid out here; driving::Guidance and
// driving::ResultCard keep them current.
#include <string>

#include "ads/reward.h"
#include "art/ui_kit.h"
#include "driving/boarding_clock.h"
#include "driving/gameplay.h"
#include "driving/guidance.h"
#include "driving/result_card.h"
#include "levels/level_data.h"
#include "menu/mainmanu.h"
#include "scenes/gameplay_scene_parts.h"

namespace gp_scene {

namespace {

using eng::Vec2;
using eng::Vec4;

constexpr Vec4 kDisplay{0.06f, 0.08f, 0.12f, 0.8f};
constexpr Vec4 kMuted{0.72f, 0.76f, 0.84f, 1.0f};
constexpr Vec4 kAmber{1.0f, 0.78f, 0.2f, 1.0f};
constexpr Vec2 kDisplaySize{268, 150};
// The display is 150 high, so a map of 134 centred on its left edge leaves 8 above and below,
// matching its left offset of 8.
constexpr Vec2 kMapSize{120, 134};
constexpr int kMapDots = 18;

// Borrows the route from the StagedLevel component, so the pointer is good only as long as that
// component lives. The "staged_level" object has to exist before this is called; without it, or
// without the component, the result is null and is passed on as null to the widgets.
const RouteInfo* staged_route(eng::Engine& e) {
  eng::GameObject* o = e.find("staged_level", true);
  auto* staged = o ? o->get<StagedLevel>() : nullptr;
  return staged ? &staged->result.route : nullptr;
}

// Returns the reference it was given, so a ui::text call can be wrapped and its address taken in
// one expression.
eng::Text& bold(eng::Text& t) {
  t.bold = true;
  return t;
}

// The map, heading up: the lane ahead as dots, the bus as a triangle, the next halt as a badge.
void route_map(eng::GameObject& d, driving::Guidance& g) {
  eng::Image& map = art::image(d, "route_map", art::kLeft, {8, 0}, kMapSize, {0, 0, 0, 0.45f});
  map.corner_radius = 16.0f;
  g.area = map.object().get<eng::RectTransform>();
  for (int i = 0; i < kMapDots; ++i) {
    eng::Image& dot =
        art::image(map.object(), "dot", art::kTopLeft, {0, 0}, {8, 8}, {0.85f, 0.9f, 1.0f, 0.85f});
    dot.corner_radius = 4.0f;
    dot.object().get<eng::RectTransform>()->pivot = {0.5f, 0.5f};
    g.dots.push_back(dot.object().get<eng::RectTransform>());
  }
  eng::Text& me = art::text(map.object(), "bus_mark", "\u25B2", art::kTopLeft,
                            {kMapSize.x * 0.5f, kMapSize.y * 0.82f}, {24, 24}, 20.0f, kAmber);
  me.object().get<eng::RectTransform>()->pivot = {0.5f, 0.5f};
  eng::Image& halt = art::image(map.object(), "halt_mark", art::kTopLeft, {0, 0}, {26, 26}, kAmber);
  halt.corner_radius = 6.0f;
  halt.object().get<eng::RectTransform>()->pivot = {0.5f, 0.5f};
  g.halt = halt.object().get<eng::RectTransform>();
  g.halt_label = &bold(art::text(halt.object(), "label", "S", art::kCenter, {0, 0}, {26, 26}, 20.0f,
                                 art::color::text_dark));
  halt.object().set_active(false);
}

// Speed (the gear sits at the top right, added with the gear selector), then the next halt.
void speed_and_halt(eng::GameObject& d, driving::Guidance& g) {
  g.speed = &bold(art::text(d, "speed_txt", "0", art::kTopLeft, {136, 4}, {70, 54}, 44.0f,
                            art::color::white, eng::TextAlign::Left));
  art::text(d, "speed_unit", "km/h", art::kTopLeft, {138, 54}, {70, 18}, 15.0f, kMuted,
            eng::TextAlign::Left);
  g.target = &art::text(d, "halt_txt", "", art::kTopLeft, {136, 80}, {124, 24}, 19.0f, kAmber,
                        eng::TextAlign::Left);
  g.distance = &bold(art::text(d, "distance_txt", "", art::kTopLeft, {136, 104}, {124, 38}, 30.0f,
                               art::color::white, eng::TextAlign::Left));
  g.cue = &bold(art::text(d, "turn_cue", "", art::kTopLeft, {134, 82}, {132, 60}, 25.0f,
                          art::color::white, eng::TextAlign::Left));
}

// Under the display while passengers board: the seconds until the bus is free again.
void boarding_sign(eng::Engine& e, gameplay& gp, eng::GameObject& canvs) {
  eng::GameObject& holder = e.create("boarding_holder", &canvs);
  art::stretch(holder);
  eng::Image& sign =
      art::image(holder, "boarding_sign", art::kTop, {0, 182}, {kDisplaySize.x, 58}, kDisplay);
  sign.corner_radius = 16.0f;
  sign.outline = {1, 1, 1, 0.25f};
  auto& clock = holder.add<driving::BoardingClock>();
  clock.boarding = gp.way_p;
  clock.cycle_seconds = static_cast<float>(gameplay::kDoorSeconds + gameplay::kBoardingSeconds);
  clock.sign = &sign.object();
  clock.text = &bold(
      art::text(sign.object(), "boarding_txt", "", art::kTop, {0, 4}, {250, 34}, 24.0f, kAmber));
  art::image(sign.object(), "boarding_track", art::kBottomLeft, {14, -10}, {240, 8},
             {1, 1, 1, 0.15f})
      .corner_radius = 4.0f;
  eng::Image& bar =
      art::image(sign.object(), "boarding_bar", art::kBottomLeft, {14, -10}, {240, 8}, kAmber);
  bar.corner_radius = 4.0f;
  clock.bar = bar.object().get<eng::RectTransform>();
}

// The cab view's dashboard: a speedometer and the gear at the foot of the view, between the
// door and the gear lever, over the cab's own dashboard: higher, it hid the road just ahead.
void cab_dashboard(eng::GameObject& canvs, driving::Guidance& g) {
  eng::Image& dash = art::image(canvs, "cab_dash", art::kBottom, {0, -12}, {270, 150},
                                {0.05f, 0.05f, 0.06f, 0.85f});
  dash.corner_radius = 30.0f;
  dash.outline = {0.75f, 0.78f, 0.82f, 0.6f};
  eng::Image& dial =
      art::image(dash.object(), "speedo", art::kLeft, {14, 0}, {150, 122}, {0.1f, 0.11f, 0.13f, 1});
  dial.corner_radius = 60.0f;
  dial.outline = {1.0f, 0.6f, 0.15f, 0.8f};
  g.cab_speed = &bold(art::text(dial.object(), "cab_speed", "0", art::kCenter, {0, -10}, {140, 64},
                                54.0f, art::color::white));
  art::text(dial.object(), "unit", "km/h", art::kCenter, {0, 34}, {140, 24}, 18.0f, kMuted);
  eng::Image& gear =
      art::image(dash.object(), "gear", art::kRight, {-16, 0}, {76, 96}, {0.1f, 0.11f, 0.13f, 1});
  gear.corner_radius = 14.0f;
  gear.outline = {0.3f, 0.95f, 0.45f, 0.7f};
  g.cab_gear = &bold(art::text(gear.object(), "cab_gear", "N", art::kCenter, {0, -6}, {76, 60},
                               50.0f, {0.5f, 1.0f, 0.6f, 1}));
  art::text(gear.object(), "caption", "GEAR", art::kBottom, {0, -4}, {76, 20}, 14.0f, kMuted);
  dash.object().set_active(false);
  g.cab_dash = &dash.object();
}

}  // namespace

void build_drivers_display(eng::Engine& e, gameplay& gp, eng::GameObject& canvs) {
  eng::Image& bg = art::image(canvs, "drivers_display", art::kTop, {0, 16}, kDisplaySize, kDisplay);
  bg.corner_radius = 22.0f;
  bg.outline = {1, 1, 1, 0.25f};
  eng::GameObject& d = bg.object();
  auto& g = d.add<driving::Guidance>();
  g.gp = &gp;
  g.route = staged_route(e);
  g.parking = mainmanu::pk_levelno < 1 && mainmanu::pr_levelno >= 1;
  g.panel = &bg;
  g.metres_per_px = g.parking ? 0.45f : 1.5f;  // a yard is small; a route's next halt is far

  route_map(d, g);
  speed_and_halt(d, g);
  boarding_sign(e, gp, canvs);
  cab_dashboard(canvs, g);
}

void build_result_reports(eng::Engine& e, gameplay& gp) {
  if (!gp.myplayer) return;
  auto& record = gp.myplayer->add<driving::DriveRecord>();
  record.gp = &gp;
  const RouteInfo* route = staged_route(e);
  const bool parking = mainmanu::pk_levelno < 1 && mainmanu::pr_levelno >= 1;
  const int mode = parking ? 2 : 1;
  const int level = parking ? mainmanu::pr_levelno : mainmanu::pk_levelno;
  std::string next_title;
  if (level >= 1 && level < 10) {
    try {
      next_title = levels::load_level_file(
                       e.assets().path("levels/" + levels::level_file_name(mode, level + 1)))
                       .title;
    } catch (const std::exception&) {
      // The next level's file is checked when it is played; the panel just leaves its name out.
    }
  }

  auto report = [&](eng::GameObject* panel, bool won) {
    if (!panel) return;
    eng::GameObject& card = *panel->child("card");
    auto& rc = panel->add<driving::ResultCard>();
    rc.record = &record;
    rc.route = route;
    rc.parking = parking;
    rc.won = won;
    rc.mode = mode;
    rc.level = level;
    if (!won) {
      rc.reason_txt = &art::text(card, "reason", "", art::kTop, {0, 244}, {600, 64}, 24.0f, kMuted);
      return;
    }
    rc.coins = reward::grant;
    rc.next_title = next_title;
    eng::GameObject& row = e.create("stars", &card);
    art::place(row, art::kTop, {0, 124}, {300, 76});
    for (int i = 0; i < 3; ++i)
      rc.stars.push_back(&art::text(row, "star" + std::to_string(i + 1), "\u2605", art::kCenter,
                                    {(i - 1) * 92.0f, i == 1 ? -6.0f : 4.0f}, {90, 76},
                                    i == 1 ? 76.0f : 62.0f, kAmber));
    rc.time_txt = &art::text(card, "time", "", art::kTop, {0, 204}, {660, 36}, 28.0f);
    rc.next_txt = &art::text(card, "next_level", "", art::kTop, {0, 330}, {660, 34}, 24.0f, kMuted);
  };
  report(gp.pk_cmpltpanel, true);
  report(gp.pr_cmpltpanel, true);
  report(gp.pr_failpanel, false);
}

}  // namespace gp_scene

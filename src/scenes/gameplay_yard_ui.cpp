// A yard's parking aids: a marker on each corner of the painted bay that turns green when the
// bus's corner nearest it is in, a line under the driver's display saying what is still missing,
// and the top HUD fading while the bay lies under it.
#include <string>

#include "art/prefabs.h"
#include "art/ui_kit.h"
#include "driving/bay_hint.h"
#include "driving/gameplay.h"
#include "driving/guidance.h"
#include "driving/yard_hud.h"
#include "levels/bay_gate.h"
#include "levels/level_route.h"
#include "scenes/gameplay_scene_parts.h"

namespace gp_scene {

namespace {

constexpr eng::Vec4 kSign{0.06f, 0.08f, 0.12f, 0.8f};

// An L of paint on a bay corner, its arms along the bay's two sides: sx, sy pick the corner.
void corner_mark(eng::Engine& e, const levels::Box2& bay, float sx, float sy, eng::Material* m) {
  const eng::Vec2 r = levels::right_of(bay.heading), f = levels::forward_of(bay.heading);
  const eng::Vec2 at = bay.c + r * (bay.half.x * sx) + f * (bay.half.y * sy);
  eng::GameObject& root = e.create("bay_corner");
  root.transform().set_position(levels::to3(at, 0.0f));
  root.transform().set_rotation(glm::angleAxis(glm::radians(bay.heading), eng::Vec3(0, 1, 0)));
  constexpr float kArm = 1.4f, kWide = 0.3f, kUp = 0.04f;
  // Local axes of the root: x right, -z forward.
  art::box(e, &root, "arm_along", {-sx * kWide * 0.5f, kUp, sy * (kArm * 0.5f - kWide * 0.5f)},
           {kWide, 0.02f, kArm}, m);
  art::box(e, &root, "arm_across", {-sx * (kArm * 0.5f - kWide * 0.5f), kUp, sy * kWide * 0.5f},
           {kArm, 0.02f, kWide}, m);
}

}  // namespace

void build_yard_aids(eng::Engine& e, gameplay& gp) {
  const auto gates = e.find_components<levels::BayGate>(true);
  if (gates.empty() || !gp.canvs) return;
  const levels::Box2& bay = gates.front()->bay;

  auto& hint = e.create("bay_hint").add<driving::BayHint>();
  hint.gp = &gp;
  hint.bay = {bay.c, bay.half, bay.heading, gates.front()->slack};
  // Front-left, front-right, rear-right, rear-left of the bay, as BayFit counts them.
  const float sx[4] = {-1, 1, 1, -1}, sy[4] = {1, 1, -1, -1};
  for (int k = 0; k < 4; ++k) {
    eng::Material& m = art::color_material(e, "bay_corner_" + std::to_string(k), hint.out_color);
    m.unlit = true;
    corner_mark(e, bay, sx[k], sy[k], &m);
    hint.corner_marks[static_cast<std::size_t>(k)] = &m;
  }

  // At the bottom between the door and the gear selector; YardHud moves it under the driver's
  // display when the bay lies there.
  eng::GameObject& holder = e.create("bay_hint_holder", gp.canvs);
  art::stretch(holder);
  // Two lines high: the longest advice ("Straighten: steer right") wraps in the 280 that lie
  // free between the door and the gear selector on the narrowest screens.
  eng::Image& sign = art::image(holder, "bay_hint_sign", art::kBottom, {0, -16}, {280, 78}, kSign);
  sign.corner_radius = 16.0f;
  sign.outline = {1, 1, 1, 0.25f};
  eng::Text& line = art::text(sign.object(), "bay_hint_txt", "", art::kCenter, {0, 0}, {272, 72},
                              24.0f, {1.0f, 0.78f, 0.2f, 1.0f});
  line.bold = true;
  hint.sign = &sign.object();
  hint.text = &line;

  eng::GameObject* display = e.find("drivers_display", true);
  auto& fade = e.create("yard_hud").add<driving::YardHud>();
  fade.gp = &gp;
  fade.guidance = display ? display->get<driving::Guidance>() : nullptr;
  fade.hint = sign.object().get<eng::RectTransform>();
  fade.bay_centre = bay.c;
  for (const char* n : {"drivers_display", "left_indicator", "right_indicator"})
    if (eng::GameObject* o = e.find(n, true)) fade.parts.push_back(o);
  for (int k = 0; k < 4; ++k) {
    const eng::Vec2 at = bay.c + levels::right_of(bay.heading) * (bay.half.x * sx[k]) +
                         levels::forward_of(bay.heading) * (bay.half.y * sy[k]);
    fade.bay_corners[static_cast<std::size_t>(k)] = levels::to3(at, 0.0f);
  }
}

}  // namespace gp_scene

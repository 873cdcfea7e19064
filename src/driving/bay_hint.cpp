#include "driving/bay_hint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "driving/bus_size.h"
#include "driving/gameplay.h"
#include "platform/vehicle.h"

namespace driving {

namespace {

// Beyond this from the bay's centre a line of advice would only distract.
constexpr float kHintReach = 25.0f;
// The heading error under which a bus that does not fit sideways is off to one side, not askew.
constexpr float kStraightDegrees = 1.5f;
constexpr float kAskewDegrees = 6.0f;
// Lined up with the bay: this near its heading and its lines, else not yet advised.
constexpr float kLinedUpDegrees = 30.0f;
constexpr float kBesideMetres = 2.5f;
// Out past an end, lined up to drive in: told how far off to one side before the nose is in,
// while a fresh start is still cheap.
constexpr float kRunUpMetres = 8.0f;

eng::Vec2 forward_of(float heading) {
  const float h = glm::radians(heading);
  return {-std::sin(h), -std::cos(h)};
}
eng::Vec2 right_of(float heading) {
  const float h = glm::radians(heading);
  return {std::cos(h), -std::sin(h)};
}

std::string metres(const char* what, float m, const char* after = "") {
  char buf[48];
  // Up to the next 10 cm, so that doing what it says is enough.
  std::snprintf(buf, sizeof buf, "%s%.1f m%s", what, std::ceil(m * 10.0f - 0.01f) / 10.0f, after);
  return buf;
}

// Which way the wheel must go to bring the bus parallel to the bay's lines, either way round:
// the way of the turn going forward, the other way backing (moving at `kmh`, or in R at rest).
std::string straighten(float bus_heading, float bay_heading, float kmh, bool reverse) {
  // The bay's line nearest the bus's heading, and the turn to it (> 0: to the left).
  float turn = std::remainder(bay_heading - bus_heading, 180.0f);
  const bool backing = std::abs(kmh) > 0.5f ? kmh < 0.0f : reverse;
  if (backing) turn = -turn;
  return turn > 0.0f ? "Straighten: steer left" : "Straighten: steer right";
}

}  // namespace

BayFit bay_fit(eng::Vec2 bus, float bus_heading, float kmh, const BayArea& bay, bool reverse) {
  BayFit fit;
  const eng::Vec2 bf = forward_of(bus_heading), br = right_of(bus_heading);
  const eng::Vec2 ax = right_of(bay.heading), ay = forward_of(bay.heading);
  const float hw = kBusWidth * 0.5f, hl = kBusLength * 0.5f;
  std::array<eng::Vec2, 4> corners{};  // in the bay's frame: x right, y forward
  int i = 0;
  for (float sr : {-1.0f, 1.0f})
    for (float sf : {-1.0f, 1.0f}) {
      const eng::Vec2 w = bus + br * (hw * sr) + bf * (hl * sf) - bay.c;
      corners[static_cast<std::size_t>(i++)] = {glm::dot(w, ax), glm::dot(w, ay)};
    }
  const float lim_x = bay.half.x + bay.slack, lim_y = bay.half.y + bay.slack;
  auto inside = [&](eng::Vec2 p) { return std::abs(p.x) <= lim_x && std::abs(p.y) <= lim_y; };
  // Each bus corner stands for the bay corner it must come to: the same corner when the bus
  // faces the bay's way, the opposite one when it faces the other way.
  const bool same_way = glm::dot(bf, ay) >= 0.0f;
  const float bay_sx[4] = {-1, 1, 1, -1}, bay_sy[4] = {1, 1, -1, -1};
  i = 0;
  for (float sr : {-1.0f, 1.0f})
    for (float sf : {-1.0f, 1.0f}) {
      const float x = same_way ? sr : -sr, y = same_way ? sf : -sf;
      for (std::size_t k = 0; k < 4; ++k)
        if (bay_sx[k] == x && bay_sy[k] == y)
          fit.in[k] = inside(corners[static_cast<std::size_t>(i)]);
      ++i;
    }
  for (bool in : fit.in) fit.corners_in += in ? 1 : 0;
  if (glm::length(bus - bay.c) > kHintReach) return fit;

  float over_x = -1e9f, over_y = -1e9f;
  for (const eng::Vec2& c : corners) {
    over_x = std::max(over_x, std::abs(c.x) - lim_x);
    over_y = std::max(over_y, std::abs(c.y) - lim_y);
  }
  const eng::Vec2 off = bus - bay.c;
  const float cx = glm::dot(off, ax), cy = glm::dot(off, ay);
  // Askew: the angle between the bus and the bay's lines, either way round.
  float skew = std::fmod(std::abs(bus_heading - bay.heading), 180.0f);
  skew = std::min(skew, 180.0f - skew);
  // Still turning in, or off beside the bay: the display's distance and map guide it there; a
  // line of metres would only mislead.
  const bool lined_up = skew < kLinedUpDegrees && std::abs(cx) < bay.half.x + kBesideMetres &&
                        std::abs(cy) < bay.half.y + hl + kRunUpMetres;
  if (!lined_up) return fit;
  if (over_x <= 0.0f && over_y <= 0.0f) {
    fit.advice = std::abs(kmh) > 0.5f ? "Stop" : "Parked";
  } else if (over_x > 0.0f) {
    const bool fits_straight = std::abs(cx) + hw <= lim_x;
    // Askew, the offset at the centre says little of where the bus is going: straighten first.
    if (skew > kAskewDegrees || (skew > kStraightDegrees && fits_straight)) {
      fit.advice = straighten(bus_heading, bay.heading, kmh, reverse);
    } else {
      // Off to one side as the driver sits: pull out and come in again further over.
      const float side = glm::dot(ax * cx, br);
      const float by = std::max(std::abs(cx) + hw - lim_x, over_x);
      fit.advice = metres("", by, side > 0.0f ? " too far right" : " too far left");
    }
  } else {
    // Along the bay: towards its middle, forward or back as the bus faces.
    const eng::Vec2 to_middle = ay * (cy > 0.0f ? -1.0f : 1.0f);
    fit.advice = metres(glm::dot(to_middle, bf) > 0.0f ? "Forward " : "Back ", over_y);
  }
  return fit;
}

void BayHint::Start() {
  if (sign) sign->set_active(false);
}

void BayHint::LateUpdate() {
  if (!gp || !gp->myplayer) return;
  const eng::Transform& t = gp->myplayer->transform();
  const eng::Vec3 p = t.position(), f = t.forward();
  const float heading = glm::degrees(std::atan2(-f.x, -f.z));
  const float kmh = gp->carspeed ? gp->carspeed->forward_speed_kmh() : 0.0f;
  const bool reverse = gp->carspeed && gp->carspeed->reverse;
  fit_ = bay_fit({p.x, p.z}, heading, kmh, bay, reverse);
  const bool near = !fit_.advice.empty();
  for (std::size_t k = 0; k < 4; ++k)
    if (eng::Material* m = corner_marks[k]) {
      const eng::Vec4 c = near && fit_.in[k] ? in_color : out_color;
      m->color = c;
      m->emission = eng::Vec3(c) * 0.6f;
    }
  if (sign) sign->set_active(near);
  if (text) {
    text->text = fit_.advice;
    const bool done = fit_.advice == "Stop" || fit_.advice == "Parked";
    text->color = done ? in_color : eng::Vec4{1.0f, 0.78f, 0.2f, 1.0f};
  }
}

}  // namespace driving

/*
 * Times a drive and counts its bumps, then turns both into stars and the result panel's texts.
 * DriveRecord gathers the figures frame by frame and stops for good once canvs goes inactive.
 * ResultCard reads them in OnEnable, once per opening, so the figures should be final by then; its
 * Update only animates the coins. The scoring and text functions in between keep no state.
 */
#include "driving/result_card.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "driving/gameplay.h"
#include "driving/level_targets.h"

namespace driving {

namespace {

// Height of a collider's top above the ground, from its object's placement and scale.
float top_of(const eng::GameObject& o, const eng::Collider& c) {
  // The collider's centre and size are in local units, so the y scales of the object and its
  // parents are multiplied together. With a position of 0, centre 0.5, size 1 and scale 2, the top
  // is at 1 + 1 = 2.
  float scale = 1.0f;
  for (const eng::GameObject* p = &o; p; p = p->parent()) scale *= p->transform().local_scale.y;
  const float y = o.transform().position().y + c.center.y * scale;
  return y + c.size.y * scale * 0.5f;
}

// The kind of a marked parking obstacle ("cone"), from the object hit or one of its parents.
std::string obstacle_kind(const eng::GameObject& o) {
  for (const eng::GameObject* p = &o; p; p = p->parent()) {
    const std::string& n = p->name();
    if (n.rfind("obstacle_", 0) != 0) continue;
    // The prefix is 9 characters long: "obstacle_cone" gives "cone" and "obstacle_bus" gives
    // "parked bus". The nearest named object on the way up wins.
    const std::string kind = n.substr(9);
    return kind == "bus" || kind == "car" ? "parked " + kind : kind;
  }
  return "obstacle";
}

}  // namespace

void DriveRecord::Update() {
  if (finished) return;
  // Added before the check below, so the frame that finds canvs hidden still counts.
  seconds += static_cast<float>(engine().time().delta_time());
  // The outcomes hide the in-level UI and freeze the bus: the clock stops there.
  if (gp && gp->canvs && !gp->canvs->active_self()) finished = true;
}

void DriveRecord::OnCollisionEnter(eng::GameObject& other) {
  if (finished) return;
  // Tested before the collider and height checks, so a marked obstacle counts however low it is.
  if (other.tag == "parkingfail") {
    touched.push_back(obstacle_kind(other));
    ++bumps;
    return;
  }
  if (other.tag == "offroad") return;
  const eng::Collider* c = other.get<eng::Collider>();
  if (!c || c->is_trigger) return;
  // The road, kerbs and pavements are driven over; anything taller is a bump.
  const float ground = gp && gp->myplayer ? gp->myplayer->transform().position().y : 0.0f;
  // The limit is measured from the bus, so it rises with the road: at a bus height of 2, a top at
  // 2.4 is driven over and one at 2.5 is a bump.
  if (top_of(other, *c) > ground + 0.45f) ++bumps;
}

float par_seconds(const RouteInfo& r, bool parking) {
  if (parking) return 25.0f + r.length_m / 2.0f;
  // For example, 700 m with two stops, one crossing and one toll gives 12 + 100 + 36 + 24 + 8 =
  // 180 seconds.
  return 12.0f + r.length_m / 7.0f + 18.0f * static_cast<float>(r.stops.size()) +
         24.0f * static_cast<float>(r.crossing_zones.size()) +
         8.0f * static_cast<float>(r.toll_zones.size());
}

int stars_for(float seconds, float par, int bumps) {
  // Time and bumps each cost up to two stars. With par 100, 120 seconds and no bumps leave 2; 160
  // seconds and three bumps come to -1, raised to 1. Exactly par costs nothing.
  int s = 3;
  if (seconds > par) --s;
  if (seconds > par * 1.5f) --s;
  if (bumps > 0) --s;
  if (bumps > 2) --s;
  return std::max(s, 1);
}

std::string clock_text(float seconds) {
  // Rounded before the split into minutes, so 59.6 reads 1:00 and not 0:60.
  const int total = static_cast<int>(std::lround(std::max(seconds, 0.0f)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", total / 60, total % 60);
  return buf;
}

std::string obstacles_text(const std::vector<std::string>& kinds) {
  std::map<std::string, int> n;
  std::vector<std::string> order;
  // The map counts each kind while order keeps the sequence of first hits, which the map would
  // sort away.
  for (const std::string& k : kinds)
    if (n[k]++ == 0) order.push_back(k);
  std::string out;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const int c = n[order[i]];
    const std::string& k = order[i];
    // Gives "2 parked buses" but "2 cones". A name of just "obstacle_" yields an empty kind, on
    // which back() would be undefined.
    const bool es = !k.empty() && (k.back() == 's' || k.back() == 'x' || k.back() == 'h');
    std::string part = c == 1 ? "a " + k : std::to_string(c) + " " + k + (es ? "es" : "s");
    if (i > 0) out += i + 1 == order.size() ? " and " : ", ";
    out += part;
  }
  return out;
}

void ResultCard::OnEnable() {
  t_ = 0.0f;
  // The panel's reward display pays the coins; its "+N" is what counts up.
  if (!coins_txt && won)
    if (eng::GameObject* badge = object().child("reward_display"))
      if (eng::GameObject* grant = badge->child("grant")) coins_txt = grant->get<eng::Text>();
  // Without a record the drive counts as 0 seconds and no bumps; without a route par is 120.
  const float secs = record ? record->seconds : 0.0f;
  const int bumps = record ? record->bumps : 0;
  const float par = route ? par_seconds(*route, parking) : 120.0f;
  stars_ = stars_for(secs, par, bumps);
  if (time_txt) {
    std::string s = "Time " + clock_text(secs);
    if (bumps > 0)
      s += bumps == 1 ? "  \u00B7  1 bump" : "  \u00B7  " + std::to_string(bumps) + " bumps";
    time_txt->text = s;
  }
  for (std::size_t i = 0; i < stars.size(); ++i)
    if (stars[i])
      stars[i]->color = static_cast<int>(i) < stars_ ? eng::Vec4{1.0f, 0.8f, 0.15f, 1.0f}
                                                     : eng::Vec4{0.3f, 0.33f, 0.4f, 1.0f};
  if (next_txt) {
    if (level >= 10) {
      next_txt->text = "Next: back to the menu";
    } else {
      const std::string& t = next_title;
      next_txt->text =
          "Next: level " + std::to_string(level + 1) + (t.empty() ? "" : " \u2014 " + t);
    }
  }
  if (reason_txt) {
    std::string why = "The bus hit the marked obstacles three times.";
    if (record && !record->touched.empty())
      why = "The bus hit " + obstacles_text(record->touched) + ".";
    reason_txt->text = why;
  }
  if (coins_txt) coins_txt->text = "+0";
}

void ResultCard::Update() {
  if (!coins_txt) return;
  // Unscaled time keeps the count running while the game's time scale is zero.
  t_ += static_cast<float>(engine().time().unscaled_delta());
  const float k = std::clamp(t_ / std::max(count_seconds, 1e-3f), 0.0f, 1.0f);
  // Fast at first, slow at the end: halfway through, k = 0.5 gives 0.75, so 100 coins read +75. At
  // k = 1 the sum is exact.
  const float eased = 1.0f - (1.0f - k) * (1.0f - k);
  coins_txt->text = "+" + std::to_string(static_cast<int>(std::lround(coins * eased)));
}

}  // namespace driving

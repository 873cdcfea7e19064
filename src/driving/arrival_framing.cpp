/*
 * Picks the camera's starting angle when the component is enabled, then shortens its distance in
 * each late update if something blocks the view. Both steps use the same ray query, cast from a
 * focus point over the bus's position against the scene's box colliders. Without a bus, or an
 * OrbitCamera on the same object, neither step does anything.
 */
#include "driving/arrival_framing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/vehicle.h"

namespace driving {

namespace {

bool within(const eng::GameObject& o, const eng::GameObject* root) {
  for (const eng::GameObject* p = &o; p; p = p->parent())
    if (p == root) return true;
  return false;
}

// Entry distance of a ray into a box centred at the origin with half extents h (slab test).
float ray_box(eng::Vec3 o, eng::Vec3 d, eng::Vec3 h) {
  // Starting t0 at 0 makes an origin inside the box return 0, and a box wholly behind the ray
  // return -1, the value for a miss.
  float t0 = 0.0f, t1 = std::numeric_limits<float>::max();
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces never crosses them, and dividing by d[i] would blow up:
    // it misses if it starts outside them, else this axis sets no limit.
    if (std::abs(d[i]) < 1e-6f) {
      if (std::abs(o[i]) > h[i]) return -1.0f;
      continue;
    }
    float a = (-h[i] - o[i]) / d[i], b = (h[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return -1.0f;
  }
  return t0;
}

eng::Vec3 orbit_offset(float horizontal, float vertical) {
  const float h = glm::radians(horizontal), v = glm::radians(vertical);
  return {std::sin(h) * std::cos(v), std::sin(v), std::cos(h) * std::cos(v)};
}

}  // namespace

float ArrivalFraming::clear_distance(eng::Vec3 from, eng::Vec3 dir, float max) const {
  float best = max;
  const float ground = bus ? bus->transform().position().y : 0.0f;
  for (const eng::Collider* c : engine().find_components<eng::Collider>()) {
    if (c->is_trigger) continue;
    const eng::GameObject& o = c->object();
    if (bus && within(o, bus)) continue;
    eng::Vec3 scale(1.0f);
    for (const eng::GameObject* p = &o; p; p = p->parent()) scale *= p->transform().local_scale;
    // abs keeps the half extents positive when a parent mirrors the object with a negative scale.
    const eng::Vec3 half = glm::abs(c->size * scale) * 0.5f;
    const eng::Quat rot = o.transform().rotation();
    const eng::Vec3 centre = o.transform().position() + rot * (c->center * scale);
    // Poles, posts and trunks leave the bus in view; slabs and kerbs lie below it.
    if (std::max(half.x, half.z) < 0.5f || centre.y + half.y < ground + 1.2f) continue;
    // Turning the ray into the box's axes keeps its length, so t is still a world distance along
    // `dir`.
    const eng::Quat inv = glm::inverse(rot);
    const float t = ray_box(inv * (from - centre), inv * dir, half);
    if (t >= 0.0f && t < best) best = t;
  }
  return best;
}

void ArrivalFraming::OnEnable() {
  auto* orbit = object().get<veh::OrbitCamera>();
  if (!orbit || !bus) return;
  const eng::Vec3 f = bus->transform().rotation() * eng::Vec3(0, 0, -1);
  // The orbit angle straight behind the bus: facing -z gives 0, and orbit_offset(0, 0) points to
  // +z.
  const float behind = glm::degrees(std::atan2(-f.x, -f.z));
  const eng::Vec3 centre = bus->transform().position() + eng::Vec3(0, orbit->focus_height, 0);
  // The wanted view first, then others round the bus; the clearest if none is clear.
  const float tries[] = {from_behind,
                         from_behind + 35,
                         from_behind - 35,
                         -from_behind,
                         -from_behind - 35,
                         -from_behind + 35,
                         180,
                         0};
  float pick = from_behind, clearest = -1.0f;
  for (float t : tries) {
    const float d = clear_distance(
        centre, glm::normalize(orbit_offset(behind + t, orbit->vertical)), orbit->distance);
    // A later view must win by more than 0.5 m, so near ties keep the earlier one: after 8.0, 8.4
    // loses and 8.6 wins.
    if (d > clearest + 0.5f) {
      clearest = d;
      pick = t;
    }
    // clear_distance never returns more than the limit passed in, so reaching it means nothing is
    // in the way.
    if (d >= orbit->distance) break;
  }
  orbit->horizontal = behind + pick;
}

void ArrivalFraming::LateUpdate() {
  auto* orbit = object().get<veh::OrbitCamera>();
  if (!orbit || !bus) return;
  const eng::Vec3 centre = bus->transform().position() + eng::Vec3(0, orbit->focus_height, 0);
  const eng::Vec3 at = transform().position();
  const float len = glm::length(at - centre);
  if (len < 1e-3f) return;
  const eng::Vec3 dir = (at - centre) / len;
  const float clear = clear_distance(centre, dir, len);
  // The camera slides along its line to the focus point and stops 0.6 m before the obstacle: 9 m
  // clear gives 8.4. `nearest` is the floor, so 4 m clear gives 5 by default.
  if (clear < len) transform().set_position(centre + dir * std::max(clear - 0.6f, nearest));
}

}  // namespace driving

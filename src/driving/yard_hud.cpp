/*
 * Projects the painted bay onto the screen each frame and keeps the HUD out of its way. LateUpdate
 * drives it all: it collects the graphics once, asks for the bay's rectangle, then moves the hint
 * and steps one shared fade towards its goal.
 */
#include "driving/yard_hud.h"

#include <algorithm>

#include "driving/gameplay.h"
#include "driving/guidance.h"
#include "platform/ui_router.h"

namespace driving {

bool screen_bounds(const eng::Camera& cam, const eng::Vec3* points, int n, eng::Vec2 size,
                   eng::Vec4& out) {
  const eng::Transform& t = cam.transform();
  const eng::Mat4 view =
      glm::inverse(glm::translate(eng::Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()));
  const eng::Mat4 proj = glm::perspective(glm::radians(cam.fov), size.x / std::max(size.y, 1.0f),
                                          cam.near_clip, cam.far_clip);
  // Starts inside out, so the first point in front sets both corners. If there is none, the
  // rectangle stays meaningless and the false result says so.
  eng::Vec2 lo{1e9f}, hi{-1e9f};
  bool any = false;
  for (int i = 0; i < n; ++i) {
    const eng::Vec4 c = proj * view * eng::Vec4(points[i], 1.0f);
    // In this projection w is the distance ahead of the camera; dividing by zero or a negative w
    // would blow up or mirror the point.
    if (c.w <= 0.01f) continue;
    // Clip y points up and screen y down, hence the minus: 1 maps to 0, the top, and -1 to size.y.
    const eng::Vec2 s{(c.x / c.w * 0.5f + 0.5f) * size.x, (0.5f - c.y / c.w * 0.5f) * size.y};
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
    any = true;
  }
  out = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  return any;
}

void YardHud::collect() {
  collected_ = true;
  std::vector<eng::GameObject*> todo(parts.begin(), parts.end());
  while (!todo.empty()) {
    eng::GameObject* o = todo.back();
    todo.pop_back();
    if (!o) continue;
    for (auto& c : o->components()) {
      // The original colours are kept because the fade multiplies them afresh each frame;
      // multiplying the current alpha would compound. An alpha of 0.8 at fade 0.25 gives 0.2.
      if (auto* g = dynamic_cast<eng::Graphic*>(c.get())) base_.push_back({g, g->color});
      if (auto* b = dynamic_cast<eng::Button*>(c.get())) buttons_.emplace_back(b, b->normal_color);
    }
    for (eng::GameObject* child : o->children()) todo.push_back(child);
  }
}

bool YardHud::bay_on_screen(eng::Vec4& bay) {
  if (!gp || !gp->myplayer) return false;
  const eng::Vec3 bus = gp->myplayer->transform().position();
  // Measured over the ground only; height plays no part.
  if (glm::length(eng::Vec2(bus.x, bus.z) - bay_centre) > near_bay) return false;
  const eng::GameObject* cam_obj = nullptr;
  if (gp->rc_camera && gp->rc_camera->active_in_hierarchy())
    cam_obj = gp->camm;
  else if (gp->in_camera && gp->in_camera->active_in_hierarchy())
    cam_obj = gp->cammm;
  const eng::Camera* cam = cam_obj ? cam_obj->get<eng::Camera>() : nullptr;
  if (!cam) return false;
  return screen_bounds(*cam, bay_corners.data(), 4, engine().screen_size(), bay);
}

namespace {

bool overlaps(const eng::Vec4& b, const eng::Rect& r) {
  // The bay's z and w are its width and height. Edges that merely touch do not overlap.
  return b.x < r.x + r.w && b.x + b.z > r.x && b.y < r.y + r.h && b.y + b.w > r.y;
}

}  // namespace

void YardHud::place_hint(const eng::Vec4* bay) {
  if (!hint) return;
  // At the bottom unless the bay lies under it there; then under the driver's display.
  hint->anchor_min = hint->anchor_max = {0.5f, 1.0f};
  hint->pivot = {0.5f, 1.0f};
  hint->anchored_position = {0.0f, hint_low_y};
  // The hint is put back at the bottom before this test, even if it was at the top last frame.
  // Testing it at the top would make it jump back and forth.
  if (bay && overlaps(*bay, eng::ui_rect_of(hint->object()))) {
    hint->anchor_min = hint->anchor_max = {0.5f, 0.0f};
    hint->pivot = {0.5f, 0.0f};
    hint->anchored_position = {0.0f, hint_high_y};
  }
}

void YardHud::LateUpdate() {
  if (!collected_) collect();
  eng::Vec4 bay;
  // bay is filled in only when this is true, so each use below depends on seen.
  const bool seen = bay_on_screen(bay);
  covers_ = false;
  for (const eng::GameObject* o : parts)
    if (seen && o && o->active_in_hierarchy() && overlaps(bay, eng::ui_rect_of(*o))) covers_ = true;
  place_hint(seen ? &bay : nullptr);
  const float dt = static_cast<float>(engine().time().unscaled_delta());
  const float goal = covers_ ? faded : 1.0f;
  // Stops at the goal without overshooting: at rate 4, going from 1 to 0.25 takes about 0.19
  // seconds.
  fade_ = goal < fade_ ? std::max(goal, fade_ - rate * dt) : std::min(goal, fade_ + rate * dt);
  for (const Base& b : base_)
    if (!guidance || b.g != guidance->panel) b.g->color.a = b.color.a * fade_;
  for (auto& [b, c] : buttons_) b->normal_color.a = c.a * fade_;
  if (guidance) guidance->fade = fade_;
}

}  // namespace driving

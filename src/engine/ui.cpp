// UI layout and draw order; the touch routing is the UiRouter's (ui_router.cpp).
#include <algorithm>
#include <functional>

#include "platform/engine.h"
#include "platform/ui_router.h"

namespace eng {

namespace {

// Anchors are fractions of the parent, and size is added to the span between them. In a 1000 by
// 500 parent, with anchors and pivot at 0.5, size 200 by 100 and scale 2, the result is 400 by 200
// at (300, 150). With anchors 0 and 1, a size of -20 at scale 1 leaves a width of 980.
Rect layout(const RectTransform& rt, const Rect& parent, float scale) {
  const float ax0 = parent.x + rt.anchor_min.x * parent.w,
              ax1 = parent.x + rt.anchor_max.x * parent.w;
  const float ay0 = parent.y + rt.anchor_min.y * parent.h,
              ay1 = parent.y + rt.anchor_max.y * parent.h;
  Rect r;
  r.w = (ax1 - ax0) + rt.size.x * scale;
  r.h = (ay1 - ay0) + rt.size.y * scale;
  const float px = ax0 + (ax1 - ax0) * rt.pivot.x + rt.anchored_position.x * scale;
  const float py = ay0 + (ay1 - ay0) * rt.pivot.y + rt.anchored_position.y * scale;
  r.x = px - rt.pivot.x * r.w;
  r.y = py - rt.pivot.y * r.h;
  return r;
}

// Where an object is drawn, and the room its children are laid out in. The canvas's room is the
// safe area; an object that fills its parent exactly (a panel, a dimming tint) is drawn over
// the parent's whole extent, under the cut-out too, while its children keep to the parent's
// room: a backdrop reaches every edge, a control never sits behind a camera hole or a bar.
struct Frame {
  Rect drawn, room;
};

bool fills_parent(const RectTransform& rt) {
  return rt.anchor_min == Vec2(0.0f) && rt.anchor_max == Vec2(1.0f) && rt.size == Vec2(0.0f) &&
         rt.anchored_position == Vec2(0.0f);
}

Frame child_frame(const RectTransform& rt, const Frame& parent, float scale) {
  if (fills_parent(rt)) return parent;
  const Rect r = layout(rt, parent.room, scale);
  return {r, r};
}

Frame canvas_frame(const Engine& e) {
  const Vec2 s = e.screen_size();
  return {Rect{0, 0, s.x, s.y}, e.safe_rect()};
}

Frame frame_of(const GameObject& o, const Engine& e) {
  Frame parent = canvas_frame(e);
  if (const GameObject* p = o.parent()) {
    if (p->get<Canvas>() == nullptr) parent = frame_of(*p, e);
  }
  if (auto* rt = o.get<RectTransform>()) return child_frame(*rt, parent, e.ui_scale());
  return parent;
}

Rect rect_of(const GameObject& o, const Engine& e) {
  return frame_of(o, e).drawn;
}

}  // namespace

Rect RectTransform::screen_rect() const {
  return rect_of(object(), engine());
}

std::vector<UiElement> Engine::ui_elements() const {
  std::vector<Canvas*> canvases;
  for (auto* c : canvases_)
    if (c->active_and_enabled()) canvases.push_back(c);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
  std::vector<UiElement> out;
  const float scale = ui_scale();
  std::function<void(const GameObject&, const Frame&)> walk = [&](const GameObject& o,
                                                                  const Frame& pf) {
    if (!o.active_in_hierarchy()) return;
    Frame f = pf;
    if (auto* rt = o.get<RectTransform>(); rt && !o.get<Canvas>()) f = child_frame(*rt, pf, scale);
    for (auto& c : o.components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled())
        out.push_back({g, f.drawn, scale});
    for (auto* ch : o.children()) walk(*ch, f);
  };
  for (auto* c : canvases) walk(c->object(), canvas_frame(*this));
  return out;
}

// ------------------------------------------------------------------------------ touches

Rect Engine::safe_rect() const {
  const float l = std::clamp(safe_.left, 0.0f, screen_.x),
              t = std::clamp(safe_.top, 0.0f, screen_.y);
  const float r = std::clamp(safe_.right, 0.0f, screen_.x - l),
              b = std::clamp(safe_.bottom, 0.0f, screen_.y - t);
  return {l, t, screen_.x - l - r, screen_.y - t - b};
}

float Engine::ui_scale() const {
  const Rect r = safe_rect();
  return std::min(r.w / 1280.0f, r.h / 720.0f);
}

Rect ui_rect_of(const GameObject& o) {
  return rect_of(o, o.engine());
}

void Button::on_pointer_down(Vec2) {
  if (on_down) {
    // With on_click set, the release writes this trace instead, so one tap is not logged twice.
    if (!on_click) engine().trace("press " + op);
    on_down();
  }
}

void Button::on_pointer_up(Vec2, bool inside) {
  // Runs even when the finger has slid off, so what on_down began can be ended.
  if (on_up) on_up();
  // interactable is read at release, after on_up, so a button disabled during the press does not
  // click.
  if (inside && interactable && on_click) {
    engine().trace("press " + op);
    on_click();
  }
}

}  // namespace eng

// UI layout and draw order; the touch routing is the UiRouter's (ui_router.cpp).
#include <algorithm>
#include <functional>

#include "platform/engine.h"
#include "platform/ui_router.h"

namespace eng {

namespace {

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

Rect rect_of(const GameObject& o, const Engine& e) {
  Vec2 s = e.screen_size();
  Rect parent{0, 0, s.x, s.y};
  if (const GameObject* p = o.parent()) {
    if (p->get<Canvas>() == nullptr) parent = rect_of(*p, e);
  }
  if (auto* rt = o.get<RectTransform>()) return layout(*rt, parent, e.ui_scale());
  return parent;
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
  const Rect screen{0, 0, screen_.x, screen_.y};
  std::function<void(const GameObject&, const Rect&)> walk = [&](const GameObject& o,
                                                                 const Rect& pr) {
    if (!o.active_in_hierarchy()) return;
    Rect r = pr;
    if (auto* rt = o.get<RectTransform>(); rt && !o.get<Canvas>()) r = layout(*rt, pr, scale);
    for (auto& c : o.components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled())
        out.push_back({g, r, scale});
    for (auto* ch : o.children()) walk(*ch, r);
  };
  for (auto* c : canvases) walk(c->object(), screen);
  return out;
}

// ------------------------------------------------------------------------------ touches

Rect ui_rect_of(const GameObject& o) {
  return rect_of(o, o.engine());
}

void Button::on_pointer_down(Vec2) {
  if (on_down) {
    if (!on_click) engine().trace("press " + op);
    on_down();
  }
}

void Button::on_pointer_up(Vec2, bool inside) {
  if (on_up) on_up();
  if (inside && interactable && on_click) {
    engine().trace("press " + op);
    on_click();
  }
}

}  // namespace eng

// UI layout, draw order, touch routing and scripted presses.
#include <algorithm>
#include <functional>

#include "platform/engine.h"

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

void Engine::pointer_down(int finger, Vec2 p) {
  pointer_events_.push_back({0, finger, p});
}
void Engine::pointer_move(int finger, Vec2 p) {
  pointer_events_.push_back({1, finger, p});
}
void Engine::pointer_up(int finger, Vec2 p) {
  pointer_events_.push_back({2, finger, p});
}
void Engine::press_back() {
  pointer_events_.push_back({3, -1, {}});
}

void Engine::route_pointer(const PointerEvent& e) {
  if (e.kind == 3) {  // back key: the topmost shown back button, as if tapped
    Button* best = nullptr;
    for (auto& el : ui_elements())
      for (GameObject* o = &el.graphic->object(); o; o = o->parent())
        if (auto* b = o->get<Button>(); b && b->back_key && b->active_and_enabled()) {
          best = b;
          break;
        }
    if (best && best->interactable) {
      best->on_pointer_down({});
      best->on_pointer_up({}, true);
    }
    return;
  }
  if (e.kind == 0) {
    auto els = ui_elements();
    for (auto it = els.rbegin(); it != els.rend(); ++it) {
      if (!it->graphic->raycast_target || !it->rect.contains(e.pos)) continue;
      // The topmost graphic hit takes the touch; it bubbles up to the nearest handler.
      for (GameObject* o = &it->graphic->object(); o; o = o->parent()) {
        PointerHandler* h = nullptr;
        for (auto& c : o->components())
          if (auto* ph = dynamic_cast<PointerHandler*>(c.get()); ph && ph->active_and_enabled()) {
            h = ph;
            break;
          }
        if (!h) continue;
        if (h->interactable_now()) {
          h->held_ = true;
          pointer_owner_[e.finger] = h;
          h->on_pointer_down(e.pos);
        }
        return;
      }
      return;  // a graphic with no handler (a lock image, a panel) swallows the touch
    }
    // Nothing of the UI was hit: world-space handlers (the orbit camera) take it.
    for (auto* o : objects_)
      if (o->active_in_hierarchy() && !o->get<RectTransform>())
        for (auto& c : o->components())
          if (auto* ph = dynamic_cast<PointerHandler*>(c.get()); ph && ph->active_and_enabled()) {
            ph->held_ = true;
            pointer_owner_[e.finger] = ph;
            ph->on_pointer_down(e.pos);
            return;
          }
    return;
  }
  auto it = pointer_owner_.find(e.finger);
  if (it == pointer_owner_.end()) return;
  PointerHandler* h = it->second;
  if (e.kind == 1) {
    if (!h->destroyed_) h->on_pointer_drag(e.pos);
    return;
  }
  pointer_owner_.erase(it);
  if (h->destroyed_) return;
  h->held_ = false;
  bool inside = true;
  if (h->object().get<RectTransform>()) inside = rect_of(h->object(), *this).contains(e.pos);
  h->on_pointer_up(e.pos, inside && h->active_and_enabled());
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

// A key going down presses the topmost shown button that carries it, through the same routing as
// a finger on its centre (so a shield over it still takes the press); held while the key is.
void Engine::route_hotkeys() {
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    const bool now = input_.key(static_cast<Key>(k));
    const bool before = keys_before_[k];
    keys_before_[k] = now;
    if (now == before) continue;
    const int finger = 3000 + k;
    if (!now) {
      if (pointer_owner_.count(finger)) route_pointer({2, finger, {}});
      continue;
    }
    Button* target = nullptr;
    for (auto& el : ui_elements())
      if (auto* b = el.graphic->object().get<Button>();
          b && b->hotkey == k && b->active_and_enabled())
        target = b;
    if (!target) continue;
    const Vec2 c = rect_of(target->object(), *this).center();
    route_pointer({0, finger, c});
    if (!target->on_down || target->on_click) route_pointer({2, finger, c});
  }
}

Button* Engine::find_button(const std::string& op) const {
  Button* found = nullptr;
  for (auto& el : ui_elements()) {
    GameObject* o = &el.graphic->object();
    if (auto* b = o->get<Button>(); b && b->op == op && b->active_and_enabled()) found = b;
  }
  if (found) return found;
  // A button without a graphic of its own (graphics only on children).
  for (auto* b : find_components<Button>())
    if (b->op == op && b->active_and_enabled()) found = b;
  return found;
}

bool Engine::press_op(const std::string& op) {
  Button* b = find_button(op);
  if (!b) {
    trace("press " + op + ": no such button shown");
    return false;
  }
  Vec2 c = rect_of(b->object(), *this).center();
  pointer_down(1000, c);
  pointer_up(1000, c);
  return true;
}

bool Engine::hold_op(const std::string& op, bool down) {
  const int finger = 2000 + static_cast<int>(std::hash<std::string>{}(op) % 1000);
  if (!down) {
    auto it = pointer_owner_.find(finger);
    Vec2 c{};
    if (it != pointer_owner_.end() && !it->second->destroyed_)
      c = rect_of(it->second->object(), *this).center();
    pointer_up(finger, c);
    return true;
  }
  Button* b = find_button(op);
  PointerHandler* target = b;
  if (!target) {  // pedals and other hold controls are found by object name too
    if (GameObject* o = find(op))
      for (auto& c : o->components())
        if (auto* ph = dynamic_cast<PointerHandler*>(c.get())) target = ph;
  }
  if (!target) {
    trace("hold " + op + ": no such control shown");
    return false;
  }
  pointer_down(finger, rect_of(target->object(), *this).center());
  return true;
}

}  // namespace eng

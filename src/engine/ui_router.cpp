// Touch routing: queued pointer events, keys bound to buttons, the back key and scripted presses,
// all through one path so a shield or a lock image takes what it covers whoever touches.
#include "platform/ui_router.h"

#include <functional>

namespace eng {

void UiRouter::pointer_down(int finger, Vec2 p) {
  queued_.push_back({Event::Down, finger, p});
}
void UiRouter::pointer_move(int finger, Vec2 p) {
  queued_.push_back({Event::Move, finger, p});
}
void UiRouter::pointer_up(int finger, Vec2 p) {
  queued_.push_back({Event::Up, finger, p});
}
void UiRouter::press_back() {
  queued_.push_back({Event::Back, -1, {}});
}

void UiRouter::route_queued() {
  std::vector<Event> events;
  events.swap(queued_);
  for (const Event& ev : events) route(ev);
  route_keys();
}

void UiRouter::clear() {
  owner_.clear();
  shielded_.clear();
}

void UiRouter::forget_destroyed() {
  for (auto it = owner_.begin(); it != owner_.end();)
    it = it->second->destroyed_ ? owner_.erase(it) : std::next(it);
}

PointerHandler* UiRouter::target_at(Vec2 p) const {
  auto els = e_.ui_elements();
  for (auto it = els.rbegin(); it != els.rend(); ++it) {
    if (!it->graphic->raycast_target || !it->rect.contains(p)) continue;
    // The topmost graphic hit takes the touch; it bubbles up to the nearest handler.
    for (GameObject* o = &it->graphic->object(); o; o = o->parent())
      for (auto& c : o->components())
        if (auto* ph = dynamic_cast<PointerHandler*>(c.get()); ph && ph->active_and_enabled())
          return ph;
    return nullptr;  // a graphic with no handler (a lock image, a panel) swallows the touch
  }
  // Nothing of the UI was hit: world-space handlers (the orbit camera) take it.
  for (auto* o : e_.objects())
    if (o->active_in_hierarchy() && !o->get<RectTransform>())
      for (auto& c : o->components())
        if (auto* ph = dynamic_cast<PointerHandler*>(c.get()); ph && ph->active_and_enabled())
          return ph;
  return nullptr;
}

void UiRouter::route_back() {
  // The topmost shown back button, as if tapped: like a finger, it does not reach a button that a
  // panel, a lock or the ad shield covers (a loading panel over a hidden pause button).
  Button* best = nullptr;
  for (auto& el : e_.ui_elements())
    for (GameObject* o = &el.graphic->object(); o; o = o->parent())
      if (auto* b = o->get<Button>(); b && b->back_key && b->active_and_enabled()) {
        best = b;
        break;
      }
  if (!best || !touchable(*best)) return;
  best->on_pointer_down({});
  best->on_pointer_up({}, true);
}

void UiRouter::route(const Event& ev) {
  ++events_seen_;
  if (ev.kind == Event::Back) return route_back();
  if (ev.kind == Event::Down) {
    if (auto* shield = e_.service<TouchShield>();
        shield && shield->take_touch(e_.screen_size(), ev.pos)) {
      shielded_.insert(ev.finger);
      if (e_.tracing()) e_.trace("touch taken by the overlay");
      return;
    }
    PointerHandler* h = target_at(ev.pos);
    if (!h || !h->interactable_now()) return;
    h->held_ = true;
    owner_[ev.finger] = h;
    h->on_pointer_down(ev.pos);
    return;
  }
  if (shielded_.count(ev.finger)) {
    if (ev.kind == Event::Up) shielded_.erase(ev.finger);
    return;
  }
  auto it = owner_.find(ev.finger);
  if (it == owner_.end()) return;
  PointerHandler* h = it->second;
  if (ev.kind == Event::Move) {
    if (!h->destroyed_) h->on_pointer_drag(ev.pos);
    return;
  }
  owner_.erase(it);
  if (h->destroyed_) return;
  h->held_ = false;
  bool inside = true;
  if (h->object().get<RectTransform>()) inside = ui_rect_of(h->object()).contains(ev.pos);
  h->on_pointer_up(ev.pos, inside && h->active_and_enabled());
}

// A key going down presses the topmost shown button that carries it, through the same routing as
// a finger on its centre (so a shield over it still takes the press); held while the key is.
void UiRouter::route_keys() {
  const Input& in = e_.input();
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    const bool now = in.key(static_cast<Key>(k));
    const bool before = keys_before_[k];
    keys_before_[k] = now;
    if (now == before) continue;
    ++events_seen_;
    const int finger = 3000 + k;
    if (!now) {
      if (owner_.count(finger) || shielded_.count(finger)) route({Event::Up, finger, {}});
      continue;
    }
    Button* target = nullptr;
    for (auto& el : e_.ui_elements())
      if (auto* b = el.graphic->object().get<Button>();
          b && b->hotkey == k && b->active_and_enabled())
        target = b;
    if (!target) continue;
    const Vec2 c = ui_rect_of(target->object()).center();
    route({Event::Down, finger, c});
    if (!target->on_down || target->on_click) route({Event::Up, finger, c});
  }
}

Button* UiRouter::find_button(const std::string& op) const {
  Button* found = nullptr;
  for (auto& el : e_.ui_elements()) {
    GameObject* o = &el.graphic->object();
    if (auto* b = o->get<Button>(); b && b->op == op && b->active_and_enabled()) found = b;
  }
  if (found) return found;
  // A button without a graphic of its own (graphics only on children).
  for (auto* b : e_.find_components<Button>())
    if (b->op == op && b->active_and_enabled()) found = b;
  return found;
}

bool UiRouter::touchable(const Button& b) const {
  if (!b.active_and_enabled() || !b.interactable_now()) return false;
  const Vec2 c = ui_rect_of(b.object()).center();
  if (auto* shield = e_.service<TouchShield>(); shield && shield->covers(e_.screen_size(), c))
    return false;
  return target_at(c) == &b;
}

bool UiRouter::press_op(const std::string& op) {
  Button* b = find_button(op);
  if (!b) {
    e_.trace("press " + op + ": no such button shown");
    return false;
  }
  const Vec2 c = ui_rect_of(b->object()).center();
  pointer_down(1000, c);
  pointer_up(1000, c);
  return true;
}

bool UiRouter::hold_op(const std::string& op, bool down) {
  const int finger = 2000 + static_cast<int>(std::hash<std::string>{}(op) % 1000);
  if (!down) {
    auto it = owner_.find(finger);
    Vec2 c{};
    if (it != owner_.end() && !it->second->destroyed_)
      c = ui_rect_of(it->second->object()).center();
    pointer_up(finger, c);
    return true;
  }
  Button* b = find_button(op);
  PointerHandler* target = b;
  if (!target) {  // pedals and other hold controls are found by object name too
    if (GameObject* o = e_.find(op))
      for (auto& c : o->components())
        if (auto* ph = dynamic_cast<PointerHandler*>(c.get())) target = ph;
  }
  if (!target) {
    e_.trace("hold " + op + ": no such control shown");
    return false;
  }
  pointer_down(finger, ui_rect_of(target->object()).center());
  return true;
}

}  // namespace eng

// Touch routing: every way in to the UI (a finger or the mouse, a key bound to a button, the back
// key, a scripted press, the autopilot, a remote driver) goes through the engine's UiRouter, so
// all of them meet the same rules. A touch going down is offered first to the TouchShield
// service (what an ads SDK draws over the game), then to the topmost UI graphic under it that
// takes touches (it bubbles up to the nearest handler; a graphic without one, such as a lock
// image, swallows it), then to world-space handlers. Drags and the release go to whoever took
// the touch going down.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace eng {

// Something drawn over the whole UI that takes the touches landing on it. Provided as the
// service engine.service<TouchShield>(); called on the main thread.
class TouchShield {
 public:
  virtual ~TouchShield() = default;
  // A touch going down at p on a screen of that size: true when it lands on the shield (which
  // acts on it); its drag and release then never reach the game.
  virtual bool take_touch(Vec2 screen, Vec2 p) = 0;
  // Whether a touch going down at p would land on the shield (no side effect).
  virtual bool covers(Vec2 screen, Vec2 p) const = 0;
};

// The screen rectangle of a UI object (its rect transform laid out on its canvas).
Rect ui_rect_of(const GameObject& o);

class UiRouter {
 public:
  explicit UiRouter(Engine& engine) : e_(engine) {}

  // Queued; routed at step 4 of the next frame, in order.
  void pointer_down(int finger, Vec2 screen);
  void pointer_move(int finger, Vec2 screen);
  void pointer_up(int finger, Vec2 screen);
  void press_back();  // the Escape key
  // Step 4 of the frame: the queued events, then the keys that changed since the last frame.
  void route_queued();

  // Touches the centre of the topmost active button bound to `op`, as a finger would (down and
  // up in the same frame; a shield over it takes the touch). False if no such button is shown.
  bool press_op(const std::string& op);
  bool hold_op(const std::string& op, bool down);    // down/up on that button's centre
  Button* find_button(const std::string& op) const;  // topmost active button bound to op
  // Whether a touch going down on the centre of b now would reach b and b would take it: it is
  // shown, interactable, and neither a shield nor another graphic covers its centre.
  bool touchable(const Button& b) const;

  // Touches, key changes and back presses routed so far: a change means somebody is there.
  std::uint64_t events_seen() const { return events_seen_; }

  void forget_destroyed();  // handlers destroyed this frame let go of their fingers
  void clear();             // a scene load: every finger is let go

 private:
  struct Event {
    enum Kind { Down, Move, Up, Back } kind;
    int finger;
    Vec2 pos;
  };
  void route(const Event& ev);
  void route_back();
  void route_keys();
  // The handler a touch going down at p would go to, ignoring any shield: the nearest handler
  // of the topmost graphic hit, else a world-space handler; nullptr when a graphic without a
  // handler swallows it or nothing is there.
  PointerHandler* target_at(Vec2 p) const;

  Engine& e_;
  std::vector<Event> queued_;
  std::map<int, PointerHandler*> owner_;
  std::set<int> shielded_;  // fingers whose touch went down on the shield
  bool keys_before_[static_cast<int>(Key::Count)] = {};
  std::uint64_t events_seen_ = 0;
};

}  // namespace eng

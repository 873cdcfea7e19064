/*
 * Turns SDL events into pointer, key, mouse and accelerometer state in the engine. Each pointer
 * event goes through down, move or up, which keep held_at_ in step with what the engine was told,
 * so that release_all can end every press still open. Touches are first given small finger
 * numbers, with 0 kept for the mouse. Resizing and full screen are passed out through callbacks
 * the owner may leave unset.
 */
#include "sdl/input.h"

#include <algorithm>

#include "platform/ui_router.h"
#include "sdl/tilt.h"

namespace sdlfe {

using eng::Key;
using eng::Vec2;

// Scancodes name physical positions, so W, A, S and D stay in the same place on any keyboard
// layout. Keys without a mapping give nullopt, and handle ignores them.
std::optional<Key> key_for(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_W:
      return Key::W;
    case SDL_SCANCODE_A:
      return Key::A;
    case SDL_SCANCODE_S:
      return Key::S;
    case SDL_SCANCODE_D:
      return Key::D;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_AC_BACK:
      return Key::Escape;
    case SDL_SCANCODE_RETURN:
      return Key::Enter;
    case SDL_SCANCODE_KP_ENTER:
      return Key::Enter;
    case SDL_SCANCODE_H:
      return Key::H;
    case SDL_SCANCODE_B:
      return Key::B;
    case SDL_SCANCODE_E:
      return Key::E;
    case SDL_SCANCODE_L:
      return Key::L;
    case SDL_SCANCODE_C:
      return Key::C;
    case SDL_SCANCODE_R:
      return Key::R;
    case SDL_SCANCODE_P:
      return Key::P;
    case SDL_SCANCODE_Q:
      return Key::Q;
    case SDL_SCANCODE_F1:
      return Key::F1;
    case SDL_SCANCODE_F11:
      return Key::F11;
    case SDL_SCANCODE_Z:
      return Key::Z;
    case SDL_SCANCODE_X:
      return Key::X;
    case SDL_SCANCODE_M:
      return Key::M;
    case SDL_SCANCODE_F:
      return Key::F;
    case SDL_SCANCODE_T:
      return Key::T;
    case SDL_SCANCODE_N:
      return Key::N;
    default:
      return std::nullopt;
  }
}

// Touches on an ad are the engine's to refuse (its touch routing asks the overlay first).
void InputRouter::down(int finger, Vec2 p) {
  held_at_[finger] = p;
  engine_.ui().pointer_down(finger, p);
}

void InputRouter::move(int finger, Vec2 p) {
  // A move without a press, or after release_all, must not create an entry: it would look like a
  // held finger.
  if (auto it = held_at_.find(finger); it != held_at_.end()) it->second = p;
  engine_.ui().pointer_move(finger, p);
}

void InputRouter::up(int finger, Vec2 p) {
  held_at_.erase(finger);
  engine_.ui().pointer_up(finger, p);
}

void InputRouter::release_all() {
  // Relies on the Key values running from 0 up to Count without gaps.
  for (int k = 0; k < static_cast<int>(Key::Count); ++k)
    engine_.input().release_key(static_cast<Key>(k));
  // Iterates over a copy, because up() erases from held_at_ and would invalidate the iterator.
  const std::map<int, Vec2> held = held_at_;
  for (const auto& [finger, at] : held) up(finger, at);
  // With the mapping gone, a late motion or lift from one of these fingers finds no number and is
  // dropped, so the engine gets no second release.
  fingers_.clear();
  mouse_down_ = false;
}

// Gives a new finger the lowest free number: with 1 and 3 in use, the next gets 2. Without
// allocate, an unknown finger gives -1.
int InputRouter::finger_id(SDL_FingerID id, bool allocate) {
  auto it = fingers_.find(id);
  if (it != fingers_.end()) return it->second;
  if (!allocate) return -1;
  int n = 1;  // 0 is the mouse
  while (
      std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& kv) { return kv.second == n; }))
    ++n;
  fingers_[id] = n;
  return n;
}

bool InputRouter::handle(const SDL_Event& ev) {
  const Vec2 screen = engine_.screen_size();
  switch (ev.type) {
    case SDL_QUIT:
      return false;
    case SDL_MOUSEBUTTONDOWN:
      // SDL can also report a touch as a mouse event. Those copies are skipped, or one touch would
      // press twice, as a finger and as the mouse.
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      mouse_down_ = true;
      // With a ratio of 2, a click at point (100, 50) lands on pixel (200, 100).
      down(0, Vec2(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)) * ratio_);
      break;
    case SDL_MOUSEMOTION: {
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
      const Vec2 p =
          Vec2(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)) * ratio_;
      engine_.input().mouse = p;
      engine_.input().mouse_in_window = true;
      if (mouse_down_) move(0, p);
      break;
    }
    case SDL_MOUSEBUTTONUP:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      // The press was never seen, or release_all has already ended it.
      if (!mouse_down_) break;
      mouse_down_ = false;
      up(0, Vec2(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)) * ratio_);
      break;
    case SDL_FINGERDOWN:
      // SDL gives touches as fractions of the window, so they scale by the screen size and not by
      // ratio_: (0.5, 0.25) on 1280 x 720 is (640, 180).
      down(finger_id(ev.tfinger.fingerId, true), Vec2(ev.tfinger.x, ev.tfinger.y) * screen);
      break;
    case SDL_FINGERMOTION: {
      const int f = finger_id(ev.tfinger.fingerId, false);
      if (f >= 0) move(f, Vec2(ev.tfinger.x, ev.tfinger.y) * screen);
      break;
    }
    case SDL_FINGERUP: {
      const int f = finger_id(ev.tfinger.fingerId, false);
      if (f < 0) break;
      // Frees the number for the next touch; f still holds it for the release below.
      fingers_.erase(ev.tfinger.fingerId);
      up(f, Vec2(ev.tfinger.x, ev.tfinger.y) * screen);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool pressed = ev.type == SDL_KEYDOWN;
      const auto key = key_for(ev.key.keysym.scancode);
      if (!key) break;
      engine_.input().set_key(*key, pressed);
      // Auto-repeat keeps the key state pressed but must not fire the one-shot actions below, or
      // holding F11 would flip full screen over and over.
      if (!pressed || ev.key.repeat) break;
      if (*key == Key::Escape) engine_.ui().press_back();
      if (*key == Key::F11 && on_toggle_fullscreen) on_toggle_fullscreen();
      break;
    }
    case SDL_SENSORUPDATE: {
      // Phones: gravity in the axes of the picture as it is turned (tilt steering).
      SDL_Sensor* sensor = SDL_SensorFromInstanceID(ev.sensor.which);
      if (!sensor || SDL_SensorGetType(sensor) != SDL_SENSOR_ACCEL) break;
      engine_.input().accelerometer = screen_gravity(ev.sensor.data, SDL_GetDisplayOrientation(0));
      engine_.input().has_accelerometer = true;
      break;
    }
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          return false;
        // SDL can send both events for one resize, so on_resize must tolerate being called twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          if (on_resize) on_resize();
          break;
        case SDL_WINDOWEVENT_ENTER:
          engine_.input().mouse_in_window = true;
          break;
        case SDL_WINDOWEVENT_LEAVE:
          engine_.input().mouse_in_window = false;
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return true;
}

}  // namespace sdlfe

// SDL events into the engine: mouse and touch into pointer events (screen pixels of the
// drawable), keys into the engine's key state (arrows/WASD for driving, Space, H and the rest),
// Escape and the Android back key into the back button, window events into the screen size. The
// app's background and foreground are the lifecycle's (sdl/lifecycle.h). Whether a touch lands
// on an ad over the game is the engine's touch routing's to decide.
#pragma once

#include <SDL2/SDL.h>

#include <functional>
#include <map>
#include <optional>

#include "platform/engine.h"

namespace sdlfe {

std::optional<eng::Key> key_for(SDL_Scancode code);

class InputRouter {
 public:
  explicit InputRouter(eng::Engine& engine) : engine_(engine) {}

  // Window points to drawable pixels (HiDPI windows have more pixels than points).
  void set_pixel_ratio(eng::Vec2 r) { ratio_ = r; }
  // Returns false when the event asks the game to quit.
  bool handle(const SDL_Event& ev);

  std::function<void()> on_toggle_fullscreen;
  std::function<void()> on_resize;  // the drawable changed size; re-read it
  // Releases that happen while the game is away never arrive: lets go of every key, finger and
  // the mouse button, each finger where it was last seen (as a cancelled touch ends).
  void release_all();

 private:
  void down(int finger, eng::Vec2 p);
  void move(int finger, eng::Vec2 p);
  void up(int finger, eng::Vec2 p);
  int finger_id(SDL_FingerID id, bool allocate);

  eng::Engine& engine_;
  eng::Vec2 ratio_{1.0f, 1.0f};
  bool mouse_down_ = false;
  std::map<SDL_FingerID, int> fingers_;  // SDL finger -> our finger number (1, 2, ...)
  std::map<int, eng::Vec2> held_at_;     // fingers (0 = mouse) down, where last seen
};

}  // namespace sdlfe

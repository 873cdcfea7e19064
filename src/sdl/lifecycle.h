// The app's comings and goings, all in one place: the phone's background and foreground, the
// window minimised or restored, focus lost or gained, and a picture lost (the window exposed, the
// GL device reset). Going away lets go of every held key and finger and tells the ads network;
// the phone's background also stops the clock and pauses the level. Coming back, and any lost
// picture, owes the screen a frame: a paused level is a still picture, which the frame pacer
// alone would never draw again on the new surface.
#pragma once

#include <SDL2/SDL.h>

#include <functional>

#include "platform/engine.h"
#include "sdl/input.h"

namespace sdlfe {

class Lifecycle {
 public:
  Lifecycle(eng::Engine& engine, InputRouter& input) : engine_(engine), input_(input) {}

  // Acts on ev when it is one of the events above (others are left alone).
  void handle(const SDL_Event& ev);

  // In the phone's background: no time passes for the game and nothing is drawn.
  bool away() const { return away_; }
  // A frame is owed (see above); asking clears it.
  bool take_redraw() {
    const bool r = redraw_;
    redraw_ = false;
    return r;
  }

  std::function<void()> on_back;           // the phone's foreground: the clock restarts from now
  std::function<void()> on_context_reset;  // the GL device was reset: rebuild before drawing

 private:
  void set_foreground(bool fg);

  eng::Engine& engine_;
  InputRouter& input_;
  bool away_ = false;
  bool foreground_ = true;
  bool redraw_ = false;
};

}  // namespace sdlfe

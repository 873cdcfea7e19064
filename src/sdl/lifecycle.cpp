#include "sdl/lifecycle.h"

#include "platform/frontend.h"

namespace sdlfe {

void Lifecycle::set_foreground(bool fg) {
  if (!fg) input_.release_all();
  if (fg == foreground_) return;
  foreground_ = fg;
  if (auto* l = engine_.service<eng::ForegroundListener>()) l->set_app_foreground(fg);
}

void Lifecycle::handle(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_APP_WILLENTERBACKGROUND:
      // The last word before the phone freezes the process: the level pauses now.
      set_foreground(false);
      if (!away_) engine_.notify_app_pause(true);
      away_ = true;
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      // The surface is new: whatever was on it is gone.
      if (away_) {
        away_ = false;
        if (on_back) on_back();
        engine_.notify_app_pause(false);
      }
      set_foreground(true);
      redraw_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      if (on_context_reset) on_context_reset();
      redraw_ = true;  // the new context has no picture yet
      break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          set_foreground(false);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          set_foreground(true);
          redraw_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          // Without a compositor an uncovered window has lost its picture.
          redraw_ = true;
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

}  // namespace sdlfe

/*
 * Sets SDL's hints and picks the window flags, with the platform chosen at compile time.
 */
#include "sdl/platform_window.h"

namespace sdlfe {

void apply_platform_hints() {
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

Uint32 platform_window_flags(bool fullscreen) {
#ifdef __ANDROID__
  (void)fullscreen;
  return SDL_WINDOW_FULLSCREEN | SDL_WINDOW_ALLOW_HIGHDPI;
#else
  // The desktop kind of full screen keeps the current display mode instead of switching
  // resolution.
  return SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
         (fullscreen ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u);
#endif
}

}  // namespace sdlfe

// How the game's window opens on each platform: on Android full screen and landscape only (either
// way up, the accelerometer follows; see tilt.h); on the desktop a resizable window.
#pragma once

#include <SDL2/SDL.h>

namespace sdlfe {

// Hints to set before the window opens: landscape only, the back key kept for the game, and
// touches and mouse clicks kept apart (they would press twice).
void apply_platform_hints();
// The SDL_WindowFlags to open with; `fullscreen` asks for it on the desktop (--fullscreen).
Uint32 platform_window_flags(bool fullscreen);

}  // namespace sdlfe

// The accelerometer in the frame of the screen as the player sees it. SDL reports the device's
// own axes (x right, y up, z out of the screen, in its natural portrait orientation) and the
// reaction to gravity (+9.81 on the axis pointing up); they do not turn with the picture.
#pragma once

#include <SDL2/SDL.h>

#include "platform/engine.h"

namespace sdlfe {

// Gravity in screen axes (x to the picture's right, y to its top, z out of the screen): x is
// positive when the right edge of the picture is down, whichever way the device is turned.
eng::Vec3 screen_gravity(const float device[3], SDL_DisplayOrientation orientation);

}  // namespace sdlfe

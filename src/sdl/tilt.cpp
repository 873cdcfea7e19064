#include "sdl/tilt.h"

namespace sdlfe {

eng::Vec3 screen_gravity(const float device[3], SDL_DisplayOrientation orientation) {
  const float x = device[0], y = device[1], z = device[2];
  // The reaction to gravity in screen axes, by how far the device is turned from its natural
  // orientation; gravity is its opposite.
  eng::Vec3 up{x, y, z};
  switch (orientation) {
    case SDL_ORIENTATION_LANDSCAPE:  // turned a quarter anticlockwise: its right side up
      up = {-y, x, z};
      break;
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED:  // a quarter clockwise: its left side up
      up = {y, -x, z};
      break;
    case SDL_ORIENTATION_PORTRAIT_FLIPPED:
      up = {-x, -y, z};
      break;
    default:  // natural, or not known
      break;
  }
  return -up;
}

}  // namespace sdlfe

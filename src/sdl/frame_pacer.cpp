#include "sdl/frame_pacer.h"

namespace sdlfe {

bool FramePacer::should_draw(double now, std::uint64_t signature, double wanted, bool force,
                             bool panel) {
  bool draw = force || !drawn_;
  if (!draw && signature != last_signature_) {
    // Half a tick of slack: loop iterations land on 16.7 ms steps with some jitter, and a 30 fps
    // screen must take every second one, not every third.
    draw = now - last_draw_ >= interval(wanted, panel) - kTick * 0.5;
  }
  if (draw) {
    drawn_ = true;
    last_signature_ = signature;
    last_draw_ = now;
  }
  return draw;
}

}  // namespace sdlfe

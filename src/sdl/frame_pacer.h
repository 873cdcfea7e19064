// Frames by need. The loop runs every 16 ms whatever the display's rate (input is read that
// often), but a frame is drawn only when the picture would differ from the one on screen, and
// then at most at the screen's rate: 60 a second in a running level (30 with the battery saver),
// 30 on everything else (splash, menus, pause panels, the showroom's orbit), 15 under a loading
// panel that hides the whole screen. A screen with nothing moving is not drawn again at all.
#pragma once

#include <cstdint>

namespace sdlfe {

class FramePacer {
 public:
  static constexpr double kTick = 1.0 / 60.0;  // loop period: input is read this often

  // Whether to draw at `now` (seconds): `signature` digests what would be drawn; `level` is
  // true in a running level; `force` draws regardless (a screenshot is due, the window was
  // exposed). Remembers a drawn frame.
  // `panel`: the last frame was a full-screen panel (a loading panel: a bar filling, nothing
  // behind it), drawn at most 15 times a second.
  bool should_draw(double now, std::uint64_t signature, bool level, bool battery_saver, bool force,
                   bool panel = false);
  // The longest a frame may wait for its turn at the current rate, for tests and figures.
  static double interval(bool level, bool battery_saver, bool panel = false) {
    if (panel) return 1.0 / 15.0;
    return level && !battery_saver ? 1.0 / 60.0 : 1.0 / 30.0;
  }

 private:
  bool drawn_ = false;
  std::uint64_t last_signature_ = 0;
  double last_draw_ = 0;
};

}  // namespace sdlfe

// Frames by need. The loop runs every 16 ms whatever the display's rate (input is read that
// often), but a frame is drawn only when the picture would differ from the one on screen, and
// then at most at the rate the game asks for (eng::FramePolicy), and 15 a second under a loading
// panel that hides the whole screen. A screen with nothing moving is not drawn again at all.
#pragma once

#include <algorithm>
#include <cstdint>

namespace sdlfe {

class FramePacer {
 public:
  static constexpr double kTick = 1.0 / 60.0;  // loop period: input is read this often
  static constexpr double kPanel =
      1.0 / 15.0;  // a full-screen panel: a bar filling, nothing behind

  // Whether to draw at `now` (seconds): `signature` digests what would be drawn; `wanted` is the
  // game's shortest time between frames; `force` draws regardless (a screenshot is due, the
  // window was exposed or came back). `panel`: the last frame was a full-screen panel.
  // Remembers a drawn frame.
  bool should_draw(double now, std::uint64_t signature, double wanted, bool force,
                   bool panel = false);
  // The shortest time between two frames that differ.
  static double interval(double wanted, bool panel) {
    return panel ? std::max(wanted, kPanel) : wanted;
  }

 private:
  bool drawn_ = false;
  std::uint64_t last_signature_ = 0;
  double last_draw_ = 0;
};

}  // namespace sdlfe

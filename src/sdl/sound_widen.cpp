/*
 * Writes factor interpolated frames for each input frame, matching the channel count as samples
 * are read.
 */
#include "sdl/sound_widen.h"

namespace sdlfe {

void widen_s16(const std::int16_t* in, std::size_t frames, int from_channels, int to_channels,
               int factor, std::int16_t* out) {
  const auto at = [&](std::size_t frame, int ch) -> int {
    const std::int16_t* f = in + frame * static_cast<std::size_t>(from_channels);
    if (from_channels == to_channels) return f[ch];
    if (from_channels == 1) return f[0];
    return (f[0] + f[1]) / 2;
  };
  std::int16_t* o = out;
  for (std::size_t i = 0; i < frames; ++i) {
    // The last frame is its own neighbour, so nothing past the input is read.
    const std::size_t next = i + 1 < frames ? i + 1 : i;
    for (int k = 0; k < factor; ++k)
      for (int ch = 0; ch < to_channels; ++ch) {
        // For a = 100, b = 200 and factor 4: 100, 125, 150, 175.
        const int a = at(i, ch), b = at(next, ch);
        *o++ = static_cast<std::int16_t>(a + (b - a) * k / factor);
      }
  }
}

}  // namespace sdlfe

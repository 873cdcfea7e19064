// Brings a clip's 16-bit samples to the mixer's output: mono or stereo to mono or stereo, and an
// integer ratio of sample rates by linear interpolation. SDL's own converter runs a windowed-sinc
// resampler that takes tens of milliseconds for a few seconds of sound, which shows as a hitch
// on the frame a level starts its ambient bed; this takes well under one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sdlfe {

// `frames` frames of `from_channels` samples each become frames * factor frames of `to_channels`
// samples in `out` (room for frames * factor * to_channels). Channels are 1 or 2, factor >= 1.
// Stereo to mono averages; mono to stereo copies. Between two input frames the output runs in a
// straight line; after the last one it holds.
void widen_s16(const std::int16_t* in, std::size_t frames, int from_channels, int to_channels,
               int factor, std::int16_t* out);

}  // namespace sdlfe

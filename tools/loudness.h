// Levels of the game's sound files: sample peak and programme loudness (ITU-R BS.1770 K-weighted,
// gated, in LUFS), so every clip can be brought to one loudness without clipping.
#pragma once

#include <string>
#include <vector>

namespace snd {

struct Clip {
  int rate = 0;
  int channels = 0;
  int bits = 0;
  std::vector<float> samples;  // mono mix, -1..1
};

// Reads a 16-bit PCM WAV; false (and *error) when it is not one.
bool read_wav(const std::string& path, Clip* clip, std::string* error);

struct Levels {
  double peak_dbfs = -200.0;  // highest sample, 0 = full scale
  double loudness_lufs = -200.0;
  double full_scale_share = 0.0;  // share of samples at or within 0.1 dB of full scale
};

// A clip shorter than one 400 ms block is measured as one block.
Levels measure(const Clip& clip);

}  // namespace snd

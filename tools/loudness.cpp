/*
 * Turns a WAV file into a mono float clip and measures its sample peak, its share of
 * near-full-scale samples and its gated loudness. Reading walks the file's chunks until the sound
 * data, averaging the channels of each frame. Measuring takes peak figures from the raw samples,
 * then runs them through two filters in series, squares the result, averages it over overlapping
 * blocks and gates those averages twice. Silence is reported as -200 instead of minus infinity.
 */
#include "loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace snd {

namespace {

// Little-endian, last byte first into the high bits: bytes 44 AC give 0xAC44 = 44100. n may be at
// most 4.
std::uint32_t le(const unsigned char* p, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// Second-order filter with coefficients already divided by a0. z1 and z2 carry over between calls,
// so samples must arrive in order and each clip needs a fresh instance; z1 has to be updated
// before z2 because it uses the old z2.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double z1 = 0, z2 = 0;
  double run(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two K-weighting stages, designed for the clip's own rate.
Biquad shelf(double fs) {
  const double gain_db = 3.999843853973347, f0 = 1681.974450955533, q = 0.7071752369554196;
  const double k = std::tan(M_PI * f0 / fs);
  const double vh = std::pow(10.0, gain_db / 20.0), vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1.0 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// The numerator 1, -2, 1 sums to zero, so a constant offset in the clip adds nothing lasting to
// the loudness.
Biquad highpass(double fs) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(M_PI * f0 / fs);
  const double a0 = 1.0 + k / q + k * k;
  return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double lufs(double mean_square) {
  return mean_square > 0 ? -0.691 + 10.0 * std::log10(mean_square) : -200.0;
}

}  // namespace

bool read_wav(const std::string& path, Clip* clip, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  unsigned char hdr[12];
  if (!f.read(reinterpret_cast<char*>(hdr), 12) ||
      std::string(reinterpret_cast<char*>(hdr), 4) != "RIFF" ||
      std::string(reinterpret_cast<char*>(hdr) + 8, 4) != "WAVE") {
    *error = path + ": not a WAV file";
    return false;
  }
  unsigned char ch[8];
  int format = 0;
  while (f.read(reinterpret_cast<char*>(ch), 8)) {
    const std::string id(reinterpret_cast<char*>(ch), 4);
    const std::uint32_t size = le(ch + 4, 4);
    std::string body(size, '\0');
    if (!f.read(body.data(), size)) break;
    // Odd-sized chunks are followed by a pad byte; without skipping it the next header would be
    // read one byte off.
    if (size & 1) f.ignore(1);
    const auto* b = reinterpret_cast<const unsigned char*>(body.data());
    if (id == "fmt " && size >= 16) {
      format = static_cast<int>(le(b, 2));
      clip->channels = static_cast<int>(le(b + 2, 2));
      clip->rate = static_cast<int>(le(b + 4, 4));
      clip->bits = static_cast<int>(le(b + 14, 2));
    } else if (id == "data") {
      // format is still 0 if no fmt chunk came first, so that order is refused too. The checks
      // also protect the divisions by channels below.
      if (format != 1 || clip->bits != 16 || clip->channels < 1 || clip->rate <= 0) {
        *error = path + ": not 16-bit PCM";
        return false;
      }
      // Rounds down, dropping an incomplete last frame: 10 bytes of stereo make 2 frames.
      const std::size_t frames = size / 2 / static_cast<std::size_t>(clip->channels);
      clip->samples.assign(frames, 0.0f);
      for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < clip->channels; ++c) {
          const auto s = static_cast<std::int16_t>(le(
              b + (i * static_cast<std::size_t>(clip->channels) + static_cast<std::size_t>(c)) * 2,
              2));
          sum += static_cast<float>(s) / 32768.0f;
        }
        clip->samples[i] = sum / static_cast<float>(clip->channels);
      }
      return true;
    }
  }
  *error = path + ": no sound data";
  return false;
}

Levels measure(const Clip& clip) {
  Levels out;
  if (clip.samples.empty() || clip.rate <= 0) return out;
  double peak = 0;
  std::size_t at_full = 0;
  const double full = std::pow(10.0, -0.1 / 20.0);
  for (float s : clip.samples) {
    const double a = std::abs(static_cast<double>(s));
    peak = std::max(peak, a);
    if (a >= full) ++at_full;
  }
  out.peak_dbfs = peak > 0 ? 20.0 * std::log10(peak) : -200.0;
  out.full_scale_share = static_cast<double>(at_full) / static_cast<double>(clip.samples.size());

  Biquad s1 = shelf(clip.rate), s2 = highpass(clip.rate);
  std::vector<double> sq(clip.samples.size());
  for (std::size_t i = 0; i < sq.size(); ++i) {
    const double y = s2.run(s1.run(clip.samples[i]));
    sq[i] = y * y;
  }
  // Blocks of 400 ms every 100 ms; a short clip is one block.
  const std::size_t block = static_cast<std::size_t>(0.4 * clip.rate);
  // At 48000 Hz a block is 19200 samples and the hop 4800, so one second gives 7 blocks.
  const std::size_t hop = static_cast<std::size_t>(0.1 * clip.rate);
  std::vector<double> blocks;
  if (sq.size() <= block) {
    double sum = 0;
    for (double v : sq) sum += v;
    blocks.push_back(sum / static_cast<double>(sq.size()));
  } else {
    for (std::size_t start = 0; start + block <= sq.size(); start += hop) {
      double sum = 0;
      for (std::size_t i = start; i < start + block; ++i) sum += sq[i];
      blocks.push_back(sum / static_cast<double>(block));
    }
  }
  // Averages mean squares, not decibels. With one block at -20 LUFS and one at -40, the first pass
  // gives about -23, the second gate sits near -33, the quiet block drops out and the result is
  // -20.
  auto gated_mean = [&](double gate) {
    double sum = 0;
    int n = 0;
    for (double b : blocks)
      if (lufs(b) > gate) {
        sum += b;
        ++n;
      }
    return n ? sum / n : 0.0;
  };
  const double absolute = gated_mean(-70.0);
  out.loudness_lufs = lufs(gated_mean(lufs(absolute) - 10.0));
  return out;
}

}  // namespace snd

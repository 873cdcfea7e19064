// The game's sounds are files of the project: every clip the game plays is there, in the one
// format the game ships (mono, 22050 Hz, 16-bit PCM), not empty, and levelled: no peak above
// -1 dBFS and every clip at one loudness, so no cue drowns another and a few at once do not clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "loudness.h"

namespace {

// Bare clip names; the first test adds the folder and ".wav". That test checks just the names in
// this list, while the loudness test walks the folder itself, so a clip added to the folder but
// not here gets its levels checked and not its format or length.
const char* kClips[] = {"click",
                        "engine_start",
                        "engine_loop",
                        "horn",
                        "turn_left",
                        "turn_right",
                        "beep",
                        "door",
                        "gear",
                        "reverse_beep",
                        "belt_chime",
                        "indicator",
                        "brake",
                        "announcement",
                        "please",
                        "please_door",
                        "drive_safe",
                        "arrival",
                        "alarm",
                        "parking_success",
                        "train",
                        "toll_door",
                        "purchase",
                        "no_coins",
                        "rock_bump",
                        "fireworks",
                        "engine_mid",
                        "engine_high",
                        "tyre_roll",
                        "air_hiss",
                        "brake_squeal_loop",
                        "city_bed",
                        "country_bed"};

// Every field starts at zero, so a file whose data chunk comes before any "fmt " chunk fails the
// format checks instead of passing on leftover values. The peak is the largest sample magnitude in
// 16-bit units, 0 to 32768.
struct Wav {
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::uint32_t data_bytes = 0;
  std::int64_t peak = 0;
};

// Reads n little-endian bytes, going from the last byte down so that the highest ends up on top:
// bytes 0x22 0x56 give 0x56, then 0x5622, which is 22050. The result holds 32 bits, so n must not
// exceed 4.
std::uint32_t le(const unsigned char* p, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// Walks the RIFF chunks after the 12-byte header until it meets "data". A short read, a wrong
// header or a file that ends without a data chunk gives false, and whatever was already stored in
// w stays there.
bool read_wav(const std::string& path, Wav* w) {
  std::ifstream f(path, std::ios::binary);
  unsigned char hdr[12];
  if (!f.read(reinterpret_cast<char*>(hdr), 12)) return false;
  if (std::string(reinterpret_cast<char*>(hdr), 4) != "RIFF" ||
      std::string(reinterpret_cast<char*>(hdr) + 8, 4) != "WAVE")
    return false;
  unsigned char ch[8];
  while (f.read(reinterpret_cast<char*>(ch), 8)) {
    const std::string id(reinterpret_cast<char*>(ch), 4);
    const std::uint32_t size = le(ch + 4, 4);
    // The body is read even for a chunk id that is not used, which leaves the stream at the next
    // chunk.
    std::string body(size, '\0');
    if (!f.read(body.data(), size)) return false;
    // RIFF pads a chunk of odd size with one byte that its size does not count. Without this skip
    // the next chunk header would be read one byte off.
    if (size & 1) f.ignore(1);
    const auto* b = reinterpret_cast<const unsigned char*>(body.data());
    // The last field read ends at byte 15, so a shorter chunk is passed over.
    if (id == "fmt " && size >= 16) {
      w->format = static_cast<int>(le(b, 2));
      w->channels = static_cast<int>(le(b + 2, 2));
      w->rate = static_cast<int>(le(b + 4, 4));
      w->bits = static_cast<int>(le(b + 14, 2));
    } else if (id == "data") {
      w->data_bytes = size;
      // Samples are taken as 16-bit whatever the format chunk said; the test checks the bit depth
      // apart. A lone last byte is left out: size 5 reads at 0 and 2.
      for (std::uint32_t i = 0; i + 1 < size; i += 2) {
        const auto s = static_cast<std::int16_t>(le(b + i, 2));
        // The magnitude of -32768 is 32768, one more than int16_t can hold, hence the wider type.
        w->peak = std::max<std::int64_t>(w->peak, s < 0 ? -static_cast<std::int64_t>(s) : s);
      }
      return true;
    }
  }
  return false;
}

TEST(RenderSounds, EveryClipIsAShortMonoWavWithSound) {
  for (const char* clip : kClips) {
    const std::string path = std::string(BUS_SOURCE_DIR) + "/assets/sounds/" + clip + ".wav";
    Wav w;
    // A failed ASSERT ends the test, so clips after the first unreadable one are not looked at.
    // The EXPECT checks below let the loop go on.
    ASSERT_TRUE(read_wav(path, &w)) << path << " missing or not a WAV file";
    EXPECT_EQ(w.format, 1) << clip << ": PCM";
    EXPECT_EQ(w.channels, 1) << clip;
    EXPECT_EQ(w.rate, 22050) << clip;
    EXPECT_EQ(w.bits, 16) << clip;
    EXPECT_GT(w.data_bytes, 400u) << clip;
    // One second is 22050 samples of 2 bytes, so 8 s is 352800 bytes. The lower bound of 400 bytes
    // is 200 samples, about 9 ms.
    EXPECT_LT(w.data_bytes, 22050u * 2 * 8) << clip << ": longer than 8 s";
    EXPECT_GT(w.peak, 2000) << clip << ": nearly silent";
  }
}

// Every file of the folder, the ones no code names yet included.
TEST(RenderSounds, EveryClipPeaksBelowFullScaleAtOneLoudness) {
  // Both start beyond the levels expected of a clip, so the first file sets both: a first clip at
  // -16 LUFS makes quietest and loudest -16.
  double quietest = 0, loudest = -200;
  std::string quiet_name, loud_name;
  int files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(BUS_SOURCE_DIR) + "/assets/sounds")) {
    if (entry.path().extension() != ".wav") continue;
    snd::Clip clip;
    std::string error;
    ASSERT_TRUE(snd::read_wav(entry.path().string(), &clip, &error)) << error;
    const snd::Levels l = snd::measure(clip);
    const std::string name = entry.path().filename().string();
    EXPECT_LE(l.peak_dbfs, -0.99) << name;
    EXPECT_EQ(l.full_scale_share, 0.0) << name;
    if (l.loudness_lufs < quietest) quietest = l.loudness_lufs, quiet_name = name;
    if (l.loudness_lufs > loudest) loudest = l.loudness_lufs, loud_name = name;
    ++files;
  }
  // An empty folder would leave the spread at -200 - 0, which passes the check below, so at least
  // one file is required.
  ASSERT_GT(files, 0);
  EXPECT_LE(loudest - quietest, 3.0)
      << loud_name << " at " << loudest << " LUFS, " << quiet_name << " at " << quietest << " LUFS";
}

// The meter itself: a full-scale 1 kHz sine reads about -3 LUFS (K-weighting is near flat there)
// and 0 dBFS peak; 20 dB down reads 20 LU lower.
TEST(RenderSounds, MeterReadsAKnownSine) {
  // For 0.1, 20 * log10(0.1) is -20, so the meter should read a peak of -20 dBFS and a loudness of
  // -23 LUFS.
  for (double amp : {1.0, 0.1}) {
    snd::Clip clip;
    clip.rate = 22050;
    clip.channels = 1;
    clip.samples.resize(22050 * 2);
    for (std::size_t i = 0; i < clip.samples.size(); ++i)
      clip.samples[i] = static_cast<float>(amp * std::sin(2 * M_PI * 1000.0 * i / 22050.0));
    const snd::Levels l = snd::measure(clip);
    EXPECT_NEAR(l.peak_dbfs, 20 * std::log10(amp), 0.05);
    EXPECT_NEAR(l.loudness_lufs, -3.0 + 20 * std::log10(amp), 0.4);
  }
}

}  // namespace

// The game's sounds are files of the project: every clip the game plays is there, in the one
// format the game ships (mono, 22050 Hz, 16-bit PCM), and not empty.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

const char* kClips[] = {"click",      "engine_start", "engine_loop", "horn",
                        "turn_left",  "turn_right",   "beep",        "door",
                        "gear",       "reverse_beep", "belt_chime",  "indicator",
                        "brake",      "announcement", "please",      "please_door",
                        "drive_safe", "arrival",      "alarm",       "parking_success",
                        "train",      "toll_door",    "purchase",    "no_coins",
                        "rock_bump",  "fireworks"};

struct Wav {
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::uint32_t data_bytes = 0;
  std::int64_t peak = 0;
};

std::uint32_t le(const unsigned char* p, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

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
    std::string body(size, '\0');
    if (!f.read(body.data(), size)) return false;
    if (size & 1) f.ignore(1);
    const auto* b = reinterpret_cast<const unsigned char*>(body.data());
    if (id == "fmt " && size >= 16) {
      w->format = static_cast<int>(le(b, 2));
      w->channels = static_cast<int>(le(b + 2, 2));
      w->rate = static_cast<int>(le(b + 4, 4));
      w->bits = static_cast<int>(le(b + 14, 2));
    } else if (id == "data") {
      w->data_bytes = size;
      for (std::uint32_t i = 0; i + 1 < size; i += 2) {
        const auto s = static_cast<std::int16_t>(le(b + i, 2));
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
    ASSERT_TRUE(read_wav(path, &w)) << path << " missing or not a WAV file";
    EXPECT_EQ(w.format, 1) << clip << ": PCM";
    EXPECT_EQ(w.channels, 1) << clip;
    EXPECT_EQ(w.rate, 22050) << clip;
    EXPECT_EQ(w.bits, 16) << clip;
    EXPECT_GT(w.data_bytes, 400u) << clip;
    EXPECT_LT(w.data_bytes, 22050u * 2 * 8) << clip << ": longer than 8 s";
    EXPECT_GT(w.peak, 8000) << clip << ": nearly silent";
  }
}

}  // namespace

// The sound model and its headless backend (no device: a sound "plays" for its clip's length).
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <unordered_map>

#include "platform/engine.h"

namespace eng {

// Playing again while a sound runs counts as a new play and resets started_at, which is on the
// unscaled clock.
void AudioSource::play() {
  ++play_count_;
  started_at = engine().unscaled_now();
  engine().audio().play(*this);
}
void AudioSource::stop() {
  engine().audio().stop(*this);
}
bool AudioSource::is_playing() const {
  return engine().audio().is_playing(*this);
}
void AudioSource::OnEnable() {
  if (play_on_enable) play();
}
// The headless backend keys its table by the component's address, so a source has to be taken out
// before its memory goes; a new one at the same address could otherwise seem to be playing.
// Stopping twice does no harm there.
void AudioSource::OnDisable() {
  stop();
}
void AudioSource::OnDestroy() {
  stop();
}

namespace {

// Length of a PCM WAV file from its header, or 1 s when it cannot be read.
double wav_seconds(const std::optional<std::string>& bytes) {
  if (!bytes) return 1.0;
  std::istringstream f(*bytes, std::ios::binary);
  char hdr[12];
  if (!f.read(hdr, 12) || std::string(hdr, 4) != "RIFF" || std::string(hdr + 8, 4) != "WAVE")
    return 1.0;
  std::uint32_t byte_rate = 0;
  while (f) {
    char id[4];
    std::uint32_t size = 0;
    // The size is read straight into an integer, which relies on a little-endian machine, as WAV
    // sizes are little-endian.
    if (!f.read(id, 4) || !f.read(reinterpret_cast<char*>(&size), 4)) break;
    std::string chunk(id, 4);
    if (chunk == "fmt ") {
      // Bytes 8 to 11 of the format chunk hold the bytes per second. The zero fill makes a
      // truncated chunk give defined values.
      char fmt[16] = {};
      f.read(fmt, std::min<std::uint32_t>(size, 16));
      byte_rate = static_cast<std::uint8_t>(fmt[8]) | (static_cast<std::uint8_t>(fmt[9]) << 8) |
                  (static_cast<std::uint8_t>(fmt[10]) << 16) |
                  (static_cast<std::uint8_t>(fmt[11]) << 24);
      if (size > 16) f.seekg(size - 16, std::ios::cur);
    } else if (chunk == "data") {
      // The format chunk must have come first. At 176400 bytes per second, 352800 bytes of data
      // give 2 s.
      return byte_rate ? static_cast<double>(size) / byte_rate : 1.0;
    } else {
      // Chunks are padded to an even length, so one of 5 bytes is skipped as 6.
      f.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return 1.0;
}

class HeadlessAudio : public AudioBackend {
 public:
  explicit HeadlessAudio(Engine& e) : e_(e) {}
  void play(AudioSource& s) override {
    // A loop gets an end time so far off that it plays until stopped. A finished sound keeps its
    // entry; is_playing just compares times.
    ends_[&s] = s.loop ? 1e300 : e_.unscaled_now() + length(s.clip);
  }
  void stop(AudioSource& s) override { ends_.erase(&s); }
  bool is_playing(const AudioSource& s) const override {
    auto it = ends_.find(&s);
    return it != ends_.end() && e_.unscaled_now() < it->second;
  }
  void set_master_volume(float) override {}

 private:
  // The result is kept per clip, the 1 s fallback included, so each file is read at most once.
  double length(const std::string& clip) {
    auto it = lengths_.find(clip);
    if (it != lengths_.end()) return it->second;
    double l = wav_seconds(e_.assets().read("sounds/" + clip + ".wav"));
    lengths_[clip] = l;
    return l;
  }
  Engine& e_;
  std::unordered_map<const AudioSource*, double> ends_;
  std::unordered_map<std::string, double> lengths_;
};

}  // namespace

std::unique_ptr<AudioBackend> make_headless_audio(Engine& e) {
  return std::make_unique<HeadlessAudio>(e);
}

}  // namespace eng

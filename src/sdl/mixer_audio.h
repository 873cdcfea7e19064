// The engine's sound model on SDL2_mixer: a sound source plays its clip (assets/sounds/NAME.wav)
// on a free channel, once or looping, at its own volume; the engine's master volume goes to
// Mix_MasterVolume. A channel remembers which source owns it, so a source whose channel was
// reused by another sound no longer counts as playing. A clip is loaded on its first play; one
// whose rate divides the mixer's is widened by sdl/sound_widen.h rather than SDL's converter.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine.h"

struct Mix_Chunk;

namespace sdlfe {

class MixerAudio : public eng::AudioBackend {
 public:
  // nullptr (and *error) when no audio device can be opened.
  static std::unique_ptr<MixerAudio> open(eng::Engine& engine, std::string* error);
  ~MixerAudio() override;

  void play(eng::AudioSource& s) override;
  void stop(eng::AudioSource& s) override;
  bool is_playing(const eng::AudioSource& s) const override;
  void set_master_volume(float v) override;

  // Follows volume changes of playing sources (an engine's pitch of revs); once a frame.
  void refresh_volumes();
  // Stops every sound and closes the device; later calls do nothing.
  void shutdown();
  int channels() const { return static_cast<int>(owners_.size()); }

 private:
  explicit MixerAudio(eng::Engine& engine);
  Mix_Chunk* chunk(const std::string& clip);
  bool owns(const eng::AudioSource& s) const;

  eng::Engine& engine_;
  bool open_ = false;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  std::unordered_set<std::string> missing_;
  std::vector<eng::AudioSource*> owners_;  // per channel
};

}  // namespace sdlfe

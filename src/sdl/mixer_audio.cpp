#include "sdl/mixer_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "sdl/sound_widen.h"

namespace sdlfe {

namespace {

constexpr int kChannels = 32;

int mix_volume(float v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// A 16-bit clip whose rate divides the mixer's, brought to the mixer's format by widen_s16;
// nullptr for anything else (SDL's converter takes those).
Mix_Chunk* load_widened(const std::string& path) {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&freq, &format, &channels) || format != AUDIO_S16SYS || channels < 1 ||
      channels > 2)
    return nullptr;
  SDL_AudioSpec clip;
  Uint8* wav = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &clip, &wav, &len)) return nullptr;
  Mix_Chunk* c = nullptr;
  if (clip.format == AUDIO_S16SYS && clip.channels >= 1 && clip.channels <= 2 && clip.freq > 0 &&
      freq % clip.freq == 0) {
    const int factor = freq / clip.freq;
    const size_t frames = len / (2u * clip.channels);
    const size_t bytes = frames * static_cast<size_t>(factor) * static_cast<size_t>(channels) * 2;
    auto* out = static_cast<Uint8*>(SDL_malloc(std::max<size_t>(bytes, 2)));
    if (out) {
      widen_s16(reinterpret_cast<const std::int16_t*>(wav), frames, clip.channels, channels, factor,
                reinterpret_cast<std::int16_t*>(out));
      c = Mix_QuickLoad_RAW(out, static_cast<Uint32>(bytes));
      if (c)
        c->allocated = 1;  // Mix_FreeChunk frees the samples with the chunk
      else
        SDL_free(out);
    }
  }
  SDL_FreeWAV(wav);
  return c;
}

}  // namespace

MixerAudio::MixerAudio(eng::Engine& engine) : engine_(engine) {}

std::unique_ptr<MixerAudio> MixerAudio::open(eng::Engine& engine, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  // Mixed in the sounds' own format (22.05 kHz mono, no panning): loaded clips are kept as they
  // are instead of widened four times to 44.1 kHz stereo, and SDL converts the mix for the
  // device. 512 frames keep the latency of 1024 at 44.1 kHz.
  if (Mix_OpenAudioDevice(22050, AUDIO_S16SYS, 1, 512, nullptr, 0) != 0) {
    if (error) *error = std::string("SDL_mixer: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<MixerAudio> a(new MixerAudio(engine));
  a->open_ = true;
  a->owners_.assign(static_cast<size_t>(Mix_AllocateChannels(kChannels)), nullptr);
  a->set_master_volume(engine.master_volume());
  return a;
}

MixerAudio::~MixerAudio() {
  shutdown();
}

void MixerAudio::shutdown() {
  if (!open_) return;
  open_ = false;
  Mix_HaltChannel(-1);
  for (auto& [name, c] : chunks_) Mix_FreeChunk(c);
  chunks_.clear();
  for (auto*& o : owners_)
    if (o) {
      o->channel = -1;
      o = nullptr;
    }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::chunk(const std::string& clip) {
  auto it = chunks_.find(clip);
  if (it != chunks_.end()) return it->second;
  if (missing_.count(clip)) return nullptr;
  // Clip names are plain file names; anything with a path in it is refused.
  const bool plain = !clip.empty() && clip.find_first_of("/\\") == std::string::npos &&
                     clip.find("..") == std::string::npos;
  Mix_Chunk* c = nullptr;
  if (plain) {
    const std::string path = engine_.assets().path("sounds/" + clip + ".wav");
    c = load_widened(path);
    if (!c) c = Mix_LoadWAV(path.c_str());
  }
  if (!c) {
    missing_.insert(clip);
    engine_.log("sound: cannot load sounds/" + clip + ".wav");
    return nullptr;
  }
  // SDL's converter's buffer is sized for its worst case (many times the sound when it resamples
  // and widens to stereo); give the slack back.
  if (c->allocated && c->alen > 0)
    if (void* fit = SDL_realloc(c->abuf, c->alen)) c->abuf = static_cast<Uint8*>(fit);
  chunks_[clip] = c;
  return c;
}

bool MixerAudio::owns(const eng::AudioSource& s) const {
  return s.channel >= 0 && s.channel < static_cast<int>(owners_.size()) &&
         owners_[static_cast<size_t>(s.channel)] == &s;
}

void MixerAudio::play(eng::AudioSource& s) {
  if (!open_) return;
  if (owns(s)) stop(s);  // play restarts from the start
  Mix_Chunk* c = chunk(s.clip);
  if (!c) return;
  const int ch = Mix_PlayChannel(-1, c, s.loop ? -1 : 0);
  if (ch < 0 || ch >= static_cast<int>(owners_.size())) return;  // every channel busy
  if (eng::AudioSource* prev = owners_[static_cast<size_t>(ch)]) prev->channel = -1;
  Mix_Volume(ch, mix_volume(s.volume));
  owners_[static_cast<size_t>(ch)] = &s;
  s.channel = ch;
}

void MixerAudio::stop(eng::AudioSource& s) {
  if (!open_ || !owns(s)) return;
  Mix_HaltChannel(s.channel);
  owners_[static_cast<size_t>(s.channel)] = nullptr;
  s.channel = -1;
}

bool MixerAudio::is_playing(const eng::AudioSource& s) const {
  return open_ && owns(s) && Mix_Playing(s.channel) != 0;
}

void MixerAudio::set_master_volume(float v) {
  if (open_) Mix_MasterVolume(mix_volume(v));
}

void MixerAudio::refresh_volumes() {
  if (!open_) return;
  for (size_t ch = 0; ch < owners_.size(); ++ch) {
    eng::AudioSource* o = owners_[ch];
    if (!o) continue;
    if (!Mix_Playing(static_cast<int>(ch))) {
      o->channel = -1;
      owners_[ch] = nullptr;
      continue;
    }
    Mix_Volume(static_cast<int>(ch), mix_volume(o->volume));
  }
}

}  // namespace sdlfe

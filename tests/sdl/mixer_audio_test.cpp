// The SDL2_mixer backend on SDL's dummy audio driver (no sound card needed).
#include "sdl/mixer_audio.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sdl/sound_widen.h"
#include "support/log_recorder.h"

namespace {

// Gives each test an engine with a MixerAudio backend on the dummy driver. The engine owns the
// backend; audio_ is a plain pointer to it and is good only while engine_ keeps that backend. log_
// is declared after engine_, so it is destroyed before the engine it records.
class RenderMixer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before open(), since SDL picks its driver when audio starts.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::EngineConfig cfg;
    cfg.echo_log = false;
    engine_ = std::make_unique<eng::Engine>(cfg);
    log_ = std::make_unique<bt::LogRecorder>(*engine_);
    std::string err;
    auto a = sdlfe::MixerAudio::open(*engine_, &err);
    ASSERT_TRUE(a) << err;
    // Taken before the move below, which leaves a empty.
    audio_ = a.get();
    engine_->set_audio_backend(std::move(a));
  }
  // The final false keeps the source silent until play() is called.
  eng::AudioSource& source(const std::string& clip, bool loop) {
    eng::GameObject& o = engine_->create(clip);
    return o.add<eng::AudioSource>(clip, loop, false);
  }
  std::unique_ptr<eng::Engine> engine_;
  std::unique_ptr<bt::LogRecorder> log_;
  sdlfe::MixerAudio* audio_ = nullptr;
};

// Samples in between are interpolated and the last frame is held: mono {0, 100} at factor 2
// becomes 0, 50, 100, 100, each written to both sides. Stereo to mono takes the mean, (10 + 20) /
// 2 = 15. The full-scale case has a step of 65535, too large for 16 bits, so the sums need a wider
// type.
TEST(SoundWiden, ChannelsAndRatesAsTheMixerWantsThem) {
  struct Case {
    const char* what;
    std::vector<std::int16_t> in;
    int from, to, factor;
    std::vector<std::int16_t> out;
  };
  const Case cases[] = {
      {"mono to stereo at twice the rate", {0, 100}, 1, 2, 2, {0, 0, 50, 50, 100, 100, 100, 100}},
      {"as it is", {5, -7, 9}, 1, 1, 1, {5, -7, 9}},
      {"stereo to mono averages", {10, 20, -30, -10}, 2, 1, 1, {15, -20}},
      {"stereo keeps its sides", {0, 1000, 100, 0}, 2, 2, 2, {0, 1000, 50, 500, 100, 0, 100, 0}},
      {"full scale does not wrap", {32767, -32768}, 1, 1, 2, {32767, 0, -32768, -32768}},
      {"four times", {0, 400}, 1, 1, 4, {0, 100, 200, 300, 400, 400, 400, 400}},
  };
  for (const Case& c : cases) {
    const size_t frames = c.in.size() / static_cast<size_t>(c.from);
    // Filled with 1234, so that a sample widen_s16 fails to write shows up as a mismatch.
    std::vector<std::int16_t> out(frames * static_cast<size_t>(c.factor * c.to), 1234);
    sdlfe::widen_s16(c.in.data(), frames, c.from, c.to, c.factor, out.data());
    EXPECT_EQ(out, c.out) << c.what;
  }
}

TEST_F(RenderMixer, AClipKeepsItsLengthAndSamplesAtTheMixersRate) {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_TRUE(Mix_QuerySpec(&freq, &format, &channels));
  SDL_AudioSpec clip;
  Uint8* wav = nullptr;
  Uint32 len = 0;
  ASSERT_TRUE(
      SDL_LoadWAV(engine_->assets().path("sounds/city_bed.wav").c_str(), &clip, &wav, &len));
  eng::AudioSource& bed = source("city_bed", true);
  bed.play();
  ASSERT_TRUE(bed.is_playing());
  const Mix_Chunk* c = Mix_GetChunk(bed.channel);
  ASSERT_NE(c, nullptr);
  // factor is a whole-number division, so any remainder would make every length below wrong.
  ASSERT_EQ(freq % clip.freq, 0) << "the mixer runs at a multiple of the clips' rate";
  const int factor = freq / clip.freq;
  // Two bytes per sample and one sample per channel make a frame.
  const size_t frames = len / (2u * clip.channels);
  EXPECT_EQ(c->alen, frames * static_cast<size_t>(factor * channels) * 2u) << "seconds of sound";
  std::vector<std::int16_t> want(frames * static_cast<size_t>(factor * channels));
  sdlfe::widen_s16(reinterpret_cast<const std::int16_t*>(wav), frames, clip.channels, channels,
                   factor, want.data());
  // The length check above lets the test go on when it fails, so the shorter length keeps memcmp
  // inside both buffers.
  EXPECT_EQ(std::memcmp(c->abuf, want.data(), std::min<size_t>(c->alen, want.size() * 2)), 0);
  SDL_FreeWAV(wav);
}

TEST_F(RenderMixer, PlayStopAndRestart) {
  eng::AudioSource& loop = source("engine_loop", true);
  EXPECT_FALSE(loop.is_playing());
  loop.play();
  EXPECT_TRUE(loop.is_playing());
  const int first = loop.channel;
  loop.play();  // from the start again, still one channel
  EXPECT_TRUE(loop.is_playing());
  int busy = 0;
  // Counts over all the channels, because loop.channel alone would not reveal an earlier one left
  // playing.
  for (int c = 0; c < audio_->channels(); ++c) busy += Mix_Playing(c) ? 1 : 0;
  EXPECT_EQ(busy, 1);
  (void)first;
  loop.stop();
  EXPECT_FALSE(loop.is_playing());
  // -1 means no channel. SDL_mixer takes -1 as all channels in calls such as Mix_HaltChannel, so
  // it must not be passed on unchecked.
  EXPECT_EQ(loop.channel, -1);
}

TEST_F(RenderMixer, AReusedChannelBelongsToItsNewSource) {
  eng::AudioSource& a = source("horn", true);
  eng::AudioSource& b = source("beep", true);
  a.play();
  const int ch = a.channel;
  Mix_HaltChannel(ch);  // the sound ran out on its own
  b.play();
  ASSERT_EQ(b.channel, ch) << "the free channel is reused";
  // The channel is busy here, but with b's sound, so asking the mixer about the number alone would
  // wrongly give true for a.
  EXPECT_FALSE(a.is_playing());
  a.stop();  // must not stop b
  EXPECT_TRUE(b.is_playing());
}

TEST_F(RenderMixer, SoundObjectsPlayWhileActive) {
  eng::GameObject& o = engine_->create("alarm_object");
  // Inactive before the source is added, so its play flag has nothing to start until the object is
  // activated.
  o.set_active(false);
  eng::AudioSource& s = o.add<eng::AudioSource>("alarm", true, true);
  o.set_active(true);
  EXPECT_TRUE(s.is_playing());
  o.set_active(false);
  EXPECT_FALSE(s.is_playing());
}

TEST_F(RenderMixer, MissingOrPathLikeClipsAreRefusedOnce) {
  eng::AudioSource& missing = source("no_such_clip", false);
  missing.play();
  missing.play();
  EXPECT_FALSE(missing.is_playing());
  // Two plays but one log line: a failed load is not reported again on each call.
  EXPECT_EQ(log_->count("sound: cannot load sounds/no_such_clip.wav"), 1);
  // Joined to the sounds folder, this name would lead out of it.
  eng::AudioSource& sneaky = source("../levels/pickup_1", false);
  sneaky.play();
  EXPECT_FALSE(sneaky.is_playing());
}

TEST_F(RenderMixer, MasterVolumeScalesEverything) {
  engine_->set_master_volume(0.5f);
  // A volume of -1 asks for the current value without changing it.
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
  engine_->set_master_volume(0.0f);
  EXPECT_EQ(Mix_MasterVolume(-1), 0);
  engine_->set_master_volume(1.0f);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
}

TEST_F(RenderMixer, SourceVolumeIsFollowedWhilePlaying) {
  eng::AudioSource& s = source("engine_loop", true);
  s.volume = 0.25f;
  s.play();
  // 0.25 of MIX_MAX_VOLUME, which is 128, is 32.
  EXPECT_EQ(Mix_Volume(s.channel, -1), 32);
  s.volume = 1.0f;
  // Carries the changed volume to a channel that is already playing.
  audio_->refresh_volumes();
  EXPECT_EQ(Mix_Volume(s.channel, -1), MIX_MAX_VOLUME);
}

TEST_F(RenderMixer, ShutdownSilencesAndLaterCallsAreHarmless) {
  eng::AudioSource& s = source("engine_loop", true);
  s.play();
  // The engine still owns the backend after this, so the play and stop below still have a live
  // object to reach.
  audio_->shutdown();
  EXPECT_FALSE(s.is_playing());
  s.play();
  s.stop();
  EXPECT_FALSE(s.is_playing());
}

}  // namespace

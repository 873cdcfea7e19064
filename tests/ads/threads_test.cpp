// The ads network's reports racing the main thread, as in the window (no per-frame barrier).
// These are the cases the thread sanitizer run is for.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "ads/GoogleAdMobController.h"
#include "menu/mainmanu.h"
#include "state/game_state.h"
#include "state/keys.h"
#include "state/settings.h"
#include "support/ads_fixture.h"
#include "support/log_recorder.h"

namespace {

// Runs the game's ad controller against the simulated ads network while the network's worker
// thread runs freely, so a report can arrive at any point of a main-thread frame. The fixture
// builds an engine with an in-memory store and a network that doesn't hold frames back. Tests
// start an action on the main thread, then keep running frames through frames_until until its
// effect shows. Results that come from the worker are therefore awaited, not expected after a
// fixed number of frames.
constexpr double kFrame = 1.0 / 60.0;

class Concurrent : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static counters such as r_count outlive a fixture, so the reset runs before and after each
    // test.
    reset_game_wide_state();
    eng::EngineConfig cfg;
    cfg.echo_log = false;
    engine_ = std::make_unique<eng::Engine>(cfg);
    log_ = std::make_unique<bt::LogRecorder>(*engine_);
    engine_->set_store(eng::make_memory_store());
    settings_ = load_game_settings(engine_->assets().path("settings.json"));
    engine_->provide<GameSettings>(&settings_);
    adsdk::NetworkConfig nc;
    nc.headless = false;  // the window's way: frames never wait for the worker
    nc.load_latency = 0;
    nc.init_delay = 0;
    nc.interstitial_seconds = 5;
    net_ = std::make_unique<adsdk::Network>(*engine_, nc);
    adt::register_controller_scenes(*engine_);
    engine_->start();
    engine_->run_frame(0);
  }
  void TearDown() override {
    // The network was built on a reference to the engine, so it is destroyed first.
    net_.reset();
    engine_.reset();
    reset_game_wide_state();
  }
  // Runs frames until `done` holds; the generous bound only stops a broken run.
  bool frames_until(const std::function<bool()>& done) {
    // With 200 microseconds of sleep in each turn, the bound comes to at least 20 seconds. The
    // condition is checked once more after the last frame, so an effect of that frame still
    // counts.
    for (int i = 0; i < 100000; ++i) {
      if (done()) return true;
      engine_->run_frame(kFrame);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }
  GoogleAdMobController& ads() { return *GoogleAdMobController::instance; }

  GameSettings settings_;
  std::unique_ptr<eng::Engine> engine_;
  std::unique_ptr<bt::LogRecorder> log_;
  std::unique_ptr<adsdk::Network> net_;
};

TEST_F(Concurrent, RewardReportsFromTheAdsThreadAreAppliedOnTheMainThread) {
  ads().RequestAndLoadRewardedAd();
  ASSERT_TRUE(frames_until([&] { return ads().rewardedAd->is_loaded(); }));
  for (int i = 1; i <= 25; ++i) {
    mainmanu::reward_coins_count = 2;
    // Setting the counter back to 1 in every round makes the change to 2 a fresh signal that this
    // round's reward was applied. The balance isn't reset, so it grows by 500 a round and reaches
    // 12500 after 25.
    GoogleAdMobController::r_count = 1;
    net_->fire_reward_from_worker("coins", 10);
    // Meanwhile the main thread keeps the network busy.
    ads().RequestBannerAdleft();
    ads().RequestAndLoadInterstitialAd();
    ASSERT_TRUE(frames_until([&] { return GoogleAdMobController::r_count == 2; }));
    EXPECT_EQ(engine_->store().get_int(keys::coins), 500 * i);
    EXPECT_EQ(mainmanu::reward_coins_count, 1);
  }
  EXPECT_TRUE(net_->initialized());
  EXPECT_EQ(log_->count("Initialization complete."), 1);
}

TEST_F(Concurrent, InTheWindowAnInterstitialStaysUntilTouched) {
  ads().RequestAndLoadInterstitialAd();
  ASSERT_TRUE(frames_until([&] { return ads().interstitialAd->is_loaded(); }));
  ads().ShowInterstitialAd();
  ASSERT_TRUE(frames_until([&] { return net_->overlay().fullscreen.has_value(); }));
  auto card = *net_->overlay().fullscreen;
  EXPECT_EQ(card.kind, adsdk::OverlayFullscreen::Interstitial);
  EXPECT_GT(card.seconds_left, 4.0);
  net_->touch_fullscreen();
  ASSERT_TRUE(frames_until([&] { return !net_->overlay().fullscreen.has_value(); }));
  EXPECT_EQ(log_->count("Interstitial ad received a paid event. (currency: USD, value: 45000"), 1);
}

TEST_F(Concurrent, AppStateChangesRaceNothing) {
  for (int i = 0; i < 20; ++i) {
    // Even turns go to the background and odd ones return, so 20 calls make 20 real changes, ten
    // of each kind.
    net_->set_app_foreground(i % 2 == 1);
    engine_->run_frame(kFrame);
  }
  ASSERT_TRUE(frames_until([&] { return log_->count("App State is Foreground") == 10; }));
  EXPECT_EQ(log_->count("App State is Background"), 10);
}

TEST_F(Concurrent, TheControllerCanGoWhileReportsAreOnTheirWay) {
  ads().RequestAndLoadRewardedAd();
  ASSERT_TRUE(frames_until([&] { return ads().rewardedAd->is_loaded(); }));
  // The network lives on after the controller is destroyed. The rewards and state changes fired
  // below must neither reach the dead object nor move r_count from 1.
  engine_->destroy(ads().object());
  engine_->run_frame(kFrame);
  for (int i = 0; i < 50; ++i) {
    net_->fire_reward_from_worker("coins", 1);
    net_->set_app_foreground(i % 2 == 0);
    engine_->run_frame(kFrame);
  }
  EXPECT_EQ(GoogleAdMobController::instance, nullptr);
  EXPECT_EQ(GoogleAdMobController::r_count, 1);
}

}  // namespace

// Boot: the first scene's timeline, the splash, and the shared loading sequence.
#include <gtest/gtest.h>

#include <algorithm>

#include "state/game_state.h"
#include "state/loading.h"
#include "state/settings.h"
#include "support/ads_fixture.h"
#include "support/log_recorder.h"

namespace {

using adt::AdsTest;

// Steps headless engines through boot and the shared loading sequence, and judges them by the
// active scene, the objects present and the times of log lines. Checks come in pairs: one frame
// before a deadline nothing has changed, one frame later it has. Tests on the fixture must call
// boot() or bare() first, since that is what sets up the harness the accessors reach. The loading
// tests start from bare(), so no boot timeline runs beside the sequence they measure.
constexpr double kFrame = 1.0 / 60.0;

// Each size is asserted before its elements are read. A failed assertion returns from this helper
// only, so the calling test goes on with its remaining checks.
void expect_boot_timeline(const std::vector<double>& rewarded,
                          const std::vector<double>& interstitial,
                          const std::vector<double>& banners) {
  ASSERT_EQ(rewarded.size(), 1u);
  EXPECT_NEAR(rewarded[0], 0.0, 1e-9);
  ASSERT_EQ(interstitial.size(), 1u);
  EXPECT_NEAR(interstitial[0], 0.0, 1e-9);
  ASSERT_EQ(banners.size(), 2u);
  EXPECT_NEAR(banners[0], 2.0, 1e-6);
  EXPECT_NEAR(banners[1], 2.0, 1e-6);
}

// The parameter is the offline flag handed to net_opts: false runs with a reachable network, true
// without one.
class BootTimeline : public AdsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BootTimeline, ReachesTheMenuThreeSecondsAfterStartWhateverTheNetworkDoes) {
  boot(adt::net_opts(0.3, GetParam(), 1.0));
  EXPECT_EQ(e().scenes().active_name(), "boot");
  ASSERT_NE(GoogleAdMobController::instance, nullptr);
  h().advance(3.0 - kFrame);
  EXPECT_EQ(e().scenes().active_name(), "boot");
  h().frames(1);
  EXPECT_EQ(e().scenes().active_name(), "mainmanu");
  EXPECT_NE(e().find("menu_placeholder"), nullptr);
  EXPECT_EQ(e().find("startgamee", true), nullptr);       // the boot scene is gone...
  EXPECT_NE(e().find("GoogleAdMobController"), nullptr);  // ...but for the ad controller

  expect_boot_timeline(times_of("Requesting Rewarded ad."), times_of("Requesting Interstitial ad."),
                       times_of("Requesting Banner ad."));
  EXPECT_EQ(count("Initialization complete."), 1);
  // Rewarded before interstitial, both before the banners.
  auto l = lines();
  // A text that was not logged gives the index one past the end, so the last comparison would hold
  // with no banner line at all. The counts checked in expect_boot_timeline cover that case.
  auto pos = [&](const std::string& s) { return std::find(l.begin(), l.end(), s) - l.begin(); };
  EXPECT_LT(pos("Requesting Rewarded ad."), pos("Requesting Interstitial ad."));
  EXPECT_LT(pos("Requesting Interstitial ad."), pos("Requesting Banner ad."));

  auto ov = net().overlay();
  EXPECT_EQ(ov.banners.size(), GetParam() ? 0u : 2u);
  EXPECT_EQ(GoogleAdMobController::instance->interstitialAd->is_loaded(), !GetParam());
}

INSTANTIATE_TEST_SUITE_P(OnlineAndOffline, BootTimeline, ::testing::Values(false, true));

TEST_F(AdsTest, BootAsksForTheBannersOfBothCorners) {
  boot(adt::net_opts(0.1, false, 1.0));
  h().advance(2.5);
  auto reqs = net().requests();
  // By 2.5 s the banners of second 2 have been asked for and the menu of second 3 is not yet
  // loaded: one rewarded, one interstitial and two banners. Fatal, because the four entries are
  // indexed next.
  ASSERT_EQ(reqs.size(), 4u);
  EXPECT_EQ(reqs[0].format, "rewarded");
  EXPECT_EQ(reqs[1].format, "interstitial");
  EXPECT_EQ(reqs[2].unit, settings().leftbannerid);
  EXPECT_EQ(reqs[3].unit, settings().rightbannerid);
}

TEST_F(AdsTest, TheSplashPictureIsHiddenTwoSecondsAfterStart) {
  boot();
  ASSERT_NE(h().obj("start_pic"), nullptr);
  EXPECT_TRUE(h().active("start_pic"));
  // Stops at 119 of the 120 frames that make two seconds; the single frame after it has to hide
  // the picture.
  h().advance(2.0 - kFrame);
  EXPECT_TRUE(h().active("start_pic"));
  h().frames(1);
  EXPECT_FALSE(h().active("start_pic"));
  EXPECT_EQ(e().scenes().active_name(), "boot");
}

TEST_F(AdsTest, TheSplashShowsTheGamesTitleOverAPicture) {
  boot();
  auto* pic = h().obj("start_pic");
  ASSERT_NE(pic, nullptr);
  auto* img = pic->get<eng::Image>();
  ASSERT_NE(img, nullptr);
  ASSERT_NE(img->sprite, nullptr);
  EXPECT_GT(img->sprite->width, 0);
  auto* title = pic->get_in_children<eng::Text>();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, "City Bus Driver");
}

TEST_F(AdsTest, BootWaitsInGameTime) {
  boot();
  // Five frozen seconds exceed the whole three-second boot, so a wait on unscaled time would have
  // reached the menu here.
  e().time().time_scale = 0;
  h().advance(5);
  EXPECT_EQ(e().scenes().active_name(), "boot");
  EXPECT_EQ(count("Requesting Banner ad."), 0);
  e().time().time_scale = 1;
  // The full three seconds are still to be waited, as none passed while frozen; 0.1 s is margin.
  h().advance(3.1);
  EXPECT_EQ(e().scenes().active_name(), "mainmanu");
}

// With no ads network at all (and no settings handed over) the boot still reaches the menu on
// time, the controller reading its settings from the game's settings file.
TEST(BootWithoutNetwork, ReachesTheMenuOnTime) {
  // This test builds its own engine without the fixture, so it clears the static state itself,
  // before and after. The inner block destroys the engine before the second reset.
  reset_game_wide_state();
  {
    eng::EngineConfig cfg;
    cfg.echo_log = false;
    eng::Engine e(cfg);
    bt::LogRecorder log(e);
    e.set_store(eng::make_memory_store());
    adt::register_boot_scenes(e);
    e.start();
    e.run_frame(0);
    ASSERT_NE(GoogleAdMobController::instance, nullptr);
    EXPECT_EQ(GoogleAdMobController::instance->rewardadid,
              load_game_settings(e.assets().path("settings.json")).rewardadid);
    // 180 frames of 1/60 s make exactly the three seconds of the boot; the frame of 0 s above
    // added no time.
    for (int i = 0; i < 180; ++i) e.run_frame(kFrame);
    EXPECT_EQ(e.scenes().active_name(), "mainmanu");
    EXPECT_EQ(log.count("Requesting Banner ad."), 2);
    EXPECT_EQ(log.count("Initialization complete."), 0);
  }
  reset_game_wide_state();
}

// A component standing for the menu's and driving scene's loaders.
class Loader : public eng::Component {
 public:
  double first = 1, second = 4;
  std::string target = "gameplay";
  // Both waits are read when this is called, but the target only when the load happens, because
  // the lambda captures the component and not the string.
  void go() {
    start_sequence(loading_sequence(first, second, [this] { engine().scenes().load(target); }));
  }
};

TEST_F(AdsTest, TheLoadingSequenceWaitsShowsAnInterstitialWaitsAndLoads) {
  bare(adt::net_opts(0.1, false, 1.0));
  e().scenes().load("mainmanu");
  h().frames(1);
  ads().RequestAndLoadInterstitialAd();
  auto& loader = e().create("loader").add<Loader>();
  h().frames(1);
  const double t0 = e().time().unscaled_time();
  loader.go();
  h().advance(1.0 - kFrame);
  // The request made before go() had a latency of 0.1 s and certain fill, so the ad is ready well
  // within the first wait.
  EXPECT_EQ(ads().interstitialAd->is_loaded(), true);
  h().frames(1);
  EXPECT_FALSE(ads().interstitialAd->is_loaded());  // shown at 1 s
  auto paid = times_of("Interstitial ad received a paid event. (currency: USD, value: 45000");
  h().frames(1);
  paid = times_of("Interstitial ad received a paid event. (currency: USD, value: 45000");
  ASSERT_EQ(paid.size(), 1u);
  // The ad is shown at 1 s and its paid event is logged one frame later.
  EXPECT_NEAR(paid[0] - t0, 1.0 + kFrame, 1e-6);
  // One frame after the show has already run, so this stops at 1 + 1/60 + 4 - 2/60 = 5 - 1/60 s,
  // and the next frame completes the two waits.
  h().advance(4.0 - 2 * kFrame);
  EXPECT_EQ(e().scenes().active_name(), "mainmanu");
  h().frames(1);
  EXPECT_EQ(e().scenes().active_name(), "gameplay");
}

TEST_F(AdsTest, TheLoadingSequenceGoesOnWithoutAnAd) {
  bare();
  e().scenes().load("mainmanu");
  h().frames(1);
  auto& loader = e().create("loader").add<Loader>();
  loader.first = 5;
  loader.second = 2;
  // The target is the scene already running, so its name cannot prove a reload; the loader having
  // vanished does.
  loader.target = "mainmanu";
  h().frames(1);
  loader.go();
  h().advance(5.0);
  EXPECT_EQ(count("Interstitial ad is not ready yet."), 1);
  h().advance(2.0);
  EXPECT_EQ(e().scenes().active_name(), "mainmanu");
  EXPECT_EQ(e().find("loader"), nullptr);  // a fresh menu
}

// A pause that slips in under a loading panel (the time scale at 0) must not strand it.
TEST_F(AdsTest, TheLoadingSequenceEndsWhateverTheTimeScale) {
  bare();
  e().scenes().load("mainmanu");
  h().frames(1);
  auto& loader = e().create("loader").add<Loader>();
  loader.target = "mainmanu";
  h().frames(1);
  loader.go();
  e().time().time_scale = 0.0;
  // The default waits add up to 1 + 4 = 5 s, which leaves half a second of margin. Unlike the
  // boot, this sequence must count unscaled time.
  h().advance(5.5);
  EXPECT_EQ(e().scenes().active_name(), "mainmanu");
  EXPECT_EQ(e().find("loader"), nullptr) << "the loading sequence stood still";
}

}  // namespace

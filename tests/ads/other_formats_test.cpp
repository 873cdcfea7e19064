// The formats no play path reaches: rewarded interstitials, app-open ads, the inspector.
#include <gtest/gtest.h>

#include "support/ads_fixture.h"

namespace {

using adt::AdsTest;
using Clock = std::chrono::system_clock;

// No app-open ad was ever requested here, so the return to the foreground must log its state and
// do nothing more. The frame between the two changes lets the background state be handled first.
TEST_F(AdsTest, ABackgroundAndForegroundRoundTripWritesBothStatesAndShowsNoAd) {
  bare();
  net().set_app_foreground(false);
  h().frames(1);
  net().set_app_foreground(true);
  h().frames(2);
  // One copy of the log is searched for both lines, since iterators can be compared for order only
  // within the same container.
  auto l = lines();
  auto bg = std::find(l.begin(), l.end(), "App State is Background");
  auto fg = std::find(l.begin(), l.end(), "App State is Foreground");
  ASSERT_NE(bg, l.end());
  ASSERT_NE(fg, l.end());
  EXPECT_LT(bg, fg);
  EXPECT_EQ(count("App State is Background"), 1);
  EXPECT_EQ(count("App State is Foreground"), 1);
  EXPECT_FALSE(net().overlay().fullscreen.has_value());
  EXPECT_EQ(count("App Open ad opened."), 0);
  EXPECT_FALSE(ads().isShowingAppOpenAd);
}

TEST_F(AdsTest, ShowRewardedInterstitialWithNothingLoadedIsNotReady) {
  bare();
  ads().ShowRewardedInterstitialAd();
  EXPECT_EQ(count("Rewarded Interstitial ad is not ready yet."), 1);
}

// Loads an app-open ad under a clock the tests control. Moving `now` ages the ad by hours without
// advancing the harness, so the tests can stand one second on either side of the four-hour
// timeout.
class AppOpen : public AdsTest {
 protected:
  void SetUp() override {
    bare(adt::net_opts(0.1, false, 1.0));
    // Set before the request, so that the load and the later availability check read the same
    // clock.
    ads().local_clock = [this] { return now; };
    ads().RequestAndLoadAppOpenAd();
    h().advance(0.3);
    ASSERT_EQ(count("App Open ad loaded. Please background the app and return."), 1);
    ASSERT_NE(ads().appOpenAd, nullptr);
  }
  // Sends the app away and brings it back. The frames in between let the background state be
  // processed before the foreground one, and the three at the end leave room for an ad to open and
  // close.
  void round_trip() {
    net().set_app_foreground(false);
    h().frames(1);
    net().set_app_foreground(true);
    h().frames(3);
  }
  Clock::time_point now = Clock::time_point() + std::chrono::hours(1000);
};

// One second past the four hours: the ad object still exists but counts as unavailable, so the
// return to the foreground is logged and nothing opens.
TEST_F(AppOpen, LoadedMoreThanTheTimeoutAgoIsNotShown) {
  EXPECT_EQ(count("Requesting App Open ad."), 1);
  now += std::chrono::hours(4) + std::chrono::seconds(1);
  EXPECT_FALSE(ads().IsAppOpenAdAvailable());
  round_trip();
  EXPECT_EQ(count("App State is Foreground"), 1);
  EXPECT_EQ(count("App Open ad opened."), 0);
  EXPECT_FALSE(ads().isShowingAppOpenAd);
}

// One second short of four hours, so the ad is still valid. The whole life of the ad must be
// logged once, after which the field is empty and a second round trip finds nothing to open.
TEST_F(AppOpen, WithinTheTimeoutItIsShownOnReturnAndThenDestroyed) {
  now += std::chrono::hours(4) - std::chrono::seconds(1);
  EXPECT_TRUE(ads().IsAppOpenAdAvailable());
  round_trip();
  for (const char* line : {"App Open ad opened.", "App Open ad recorded an impression.",
                           "App Open ad received a paid event. (currency: USD, value: 30000",
                           "App Open ad dismissed."})
    EXPECT_EQ(count(line), 1) << line;
  EXPECT_EQ(ads().appOpenAd, nullptr);
  EXPECT_FALSE(ads().isShowingAppOpenAd);
  round_trip();  // nothing left to show
  EXPECT_EQ(count("App Open ad opened."), 1);
}

TEST_F(AdsTest, AnAppOpenLoadThatFailsIsLogged) {
  bare(adt::net_opts(0.1, true, 1.0));
  ads().RequestAndLoadAppOpenAd();
  h().advance(0.3);
  EXPECT_EQ(ads().appOpenAd, nullptr);
  int failed = 0;
  // Matches the start of the line, leaving the error details after the brace free to vary.
  for (const auto& l : lines())
    if (l.rfind("App Open ad failed to load with error: {", 0) == 0) ++failed;
  EXPECT_EQ(failed, 1);
}

// Follows one ad from request to dismissal. The show uses it up, so the field is null afterwards
// and a second show is refused. Its reward of 10 is logged but does not touch r_count, unlike that
// of a plain rewarded ad.
TEST_F(AdsTest, ARewardedInterstitialLoadsShowsRewardsAndIsGone) {
  bare(adt::net_opts(0.1, false, 1.0));
  ads().RequestAndLoadRewardedInterstitialAd();
  EXPECT_EQ(count("Requesting Rewarded Interstitial ad."), 1);
  EXPECT_EQ(net().requests().back().unit, settings().rewarded_interstitial_unit_id);
  h().advance(0.3);
  EXPECT_EQ(count("Rewarded Interstitial ad loaded."), 1);
  ASSERT_NE(ads().rewardedInterstitialAd, nullptr);
  ads().ShowRewardedInterstitialAd();
  h().frames(1);
  for (const char* line :
       {"Rewarded Interstitial ad presented.", "Rewarded Interstitial ad recorded an impression.",
        "Rewarded Interstitial ad received a paid event. (currency: USD, "
        "value: 90000"})
    EXPECT_EQ(count(line), 1) << line;
  // Long enough for the countdown to finish and the ad to close.
  h().advance(8.2);
  EXPECT_EQ(count("Rewarded Interstitial ad Rewarded : 10"), 1);
  EXPECT_EQ(count("Rewarded Interstitial ad dismissed."), 1);
  EXPECT_EQ(ads().rewardedInterstitialAd, nullptr);
  EXPECT_EQ(GoogleAdMobController::r_count, 1);  // grants nothing else
  ads().ShowRewardedInterstitialAd();
  EXPECT_EQ(count("Rewarded Interstitial ad is not ready yet."), 1);
}

TEST_F(AdsTest, ARewardedInterstitialThatCannotShowSaysWhyAndIsEmptied) {
  bare(adt::net_opts(0.1, false, 1.0));
  ads().RequestAndLoadRewardedInterstitialAd();
  h().advance(0.3);
  auto ad = ads().rewardedInterstitialAd;
  ASSERT_NE(ad, nullptr);
  // Destroyed behind the controller's back: its field is still set, so the show gets past the null
  // case and fails inside the ad. The controller must log the reason and then clear the field.
  ad->destroy();
  ads().ShowRewardedInterstitialAd();
  h().frames(3);
  EXPECT_EQ(count("Rewarded Interstitial ad failed to present with error: The ad has been "
                  "destroyed."),
            1);
  EXPECT_EQ(ads().rewardedInterstitialAd, nullptr);
}

TEST_F(AdsTest, ARewardedInterstitialLoadFailureIsLoggedWithTheError) {
  // With 0.0 as the last option the load ends in a "No fill." error.
  bare(adt::net_opts(0.3, false, 0.0));
  ads().RequestAndLoadRewardedInterstitialAd();
  h().advance(1);
  int failed = 0;
  // Checks the start of the line and the reason separately, so other details of the error may
  // change.
  for (const auto& l : lines())
    if (l.rfind("Rewarded Interstitial ad load failed with error: {", 0) == 0 &&
        l.find("No fill.") != std::string::npos)
      ++failed;
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(ads().rewardedInterstitialAd, nullptr);
}

TEST_F(AdsTest, TheInspectorOpensOnlineAndSaysWhyNotOffline) {
  bare();
  ads().OpenAdInspector();
  h().frames(1);
  EXPECT_EQ(count("Open ad Inspector."), 1);
  EXPECT_EQ(count("Ad Inspector opened successfully."), 1);
  EXPECT_TRUE(net().overlay().inspector_open);
  // Closed before going offline; otherwise the inspector left open by the first call would make
  // the final overlay check fail.
  net().close_inspector();
  net().set_offline(true);
  ads().OpenAdInspector();
  h().frames(1);
  int failed = 0;
  for (const auto& l : lines())
    if (l.rfind("ad Inspector failed to open with error: ", 0) == 0) ++failed;
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(net().overlay().inspector_open);
}

// Whole numbers must come out without a decimal point, and 1000000 without an exponent; a default
// C++ stream would print 1e+06 for it.
TEST(DefaultDoubleText, MatchesTheDefaultTextForm) {
  const std::pair<double, const char*> table[] = {{10, "10"}, {2.5, "2.5"},         {0, "0"},
                                                  {-3, "-3"}, {1000000, "1000000"}, {0.1, "0.1"}};
  for (auto [v, s] : table) EXPECT_EQ(default_double_text(v), s);
}

}  // namespace

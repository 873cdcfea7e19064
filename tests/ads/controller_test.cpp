// The ad controller: waking, starting, banners, interstitials, rewarded ads and their rewards.
#include <gtest/gtest.h>

#include "menu/mainmanu.h"
#include "state/keys.h"
#include "state/settings.h"
#include "support/ads_fixture.h"

namespace {

using adt::AdsTest;

// The survival flag alone would not prove much, so a real scene load follows: afterwards the
// static pointer must be unchanged and the object must still be found by name.
TEST_F(AdsTest, WakingMakesTheOneLiveControllerThatSurvivesLoads) {
  bare();
  auto* first = GoogleAdMobController::instance;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GoogleAdMobController::r_count, 1);
  EXPECT_TRUE(first->object().survives_load());
  e().scenes().load("mainmanu");
  h().frames(2);
  EXPECT_EQ(GoogleAdMobController::instance, first);
  EXPECT_NE(e().find("GoogleAdMobController"), nullptr);
}

// The first controller is given two banners and a loaded interstitial before the second one wakes,
// so any teardown or new request caused by the duplicate would show in the comparisons below.
TEST_F(AdsTest, ADuplicateResetsRCountAndDestroysItselfLeavingTheFirstUntouched) {
  boot(adt::net_opts(0.1, false, 1.0));
  // The menu of this test carries a second controller.
  e().scenes().register_scene("with_duplicate", [](eng::Engine& en) {
    en.create("duplicate").add<GoogleAdMobController>().apply_settings(*en.service<GameSettings>());
  });
  h().advance(2.5);  // both banners and the interstitial have loaded
  auto* first = GoogleAdMobController::instance;
  auto interstitial = first->interstitialAd;
  auto left = first->bannerViewleft;
  ASSERT_TRUE(interstitial && interstitial->is_loaded());
  const auto requests_before = net().requests().size();
  // Moved off 1 on purpose: without this, the reset to 1 by the duplicate could not be told from
  // no change at all.
  GoogleAdMobController::r_count = 2;

  e().scenes().load("with_duplicate");
  h().frames(3);

  EXPECT_EQ(GoogleAdMobController::r_count, 1);
  EXPECT_EQ(GoogleAdMobController::instance, first);
  EXPECT_EQ(e().find("duplicate", true), nullptr);
  EXPECT_EQ(first->interstitialAd, interstitial);
  EXPECT_TRUE(interstitial->is_loaded());
  EXPECT_EQ(first->bannerViewleft, left);
  EXPECT_EQ(net().overlay().banners.size(), 2u);
  EXPECT_EQ(net().requests().size(), requests_before);
  // Initialisation takes up to half a second in these tests, so a full second would let a second
  // one, started by the duplicate, finish and log its line.
  h().advance(1);
  EXPECT_EQ(count("Initialization complete."), 1);
}

// Checks two moments. The configuration must already be in place while the SDK is still
// uninitialised, and half a second later initialisation must have completed once, with no ad
// requested along the way.
TEST_F(AdsTest, StartingConfiguresAndInitialisesTheSdkWithoutRequestingAds) {
  bare();
  EXPECT_TRUE(net().pause_on_background());
  auto cfg = net().request_configuration();
  EXPECT_EQ(cfg.tag_for_child_directed_treatment, ads::TagForChildDirectedTreatment::Unspecified);
  // Vector equality also fixes the order: the simulator entry first, then gameid.
  EXPECT_EQ(cfg.test_device_ids, (std::vector<std::string>{"SIMULATOR", settings().gameid}));
  EXPECT_FALSE(net().initialized());
  EXPECT_EQ(count("Initialization complete."), 0);
  h().advance(0.5);
  EXPECT_TRUE(net().initialized());
  EXPECT_EQ(count("Initialization complete."), 1);
  EXPECT_TRUE(net().requests().empty());
}

TEST_F(AdsTest, SettingsComeFromTheSettingsFile) {
  bare();
  const GameSettings& s = settings();
  EXPECT_EQ(ads().gameid, s.gameid);
  EXPECT_EQ(ads().leftbannerid, s.leftbannerid);
  EXPECT_EQ(ads().rightbannerid, s.rightbannerid);
  EXPECT_EQ(ads().Interstitial_id, s.Interstitial_id);
  EXPECT_EQ(ads().rewardadid, s.rewardadid);
  EXPECT_EQ(ads().ad_request_keyword, s.ad_request_keyword);
  EXPECT_EQ(ads().app_open_unit_id, s.app_open_unit_id);
  EXPECT_EQ(ads().rewarded_interstitial_unit_id, s.rewarded_interstitial_unit_id);
  // GameSettings has no field for these two; they are the controller's own starting values.
  EXPECT_EQ(ads().APPOPEN_TIMEOUT, std::chrono::hours(4));
  EXPECT_FALSE(ads().isShowingAppOpenAd);
}

// No time passes between the four calls and the check, so a request has to be recorded when it is
// made, not when its ad arrives. The records keep call order, which lets the expected table be
// matched by index.
TEST_F(AdsTest, EveryRequestCarriesOnlyTheKeywordForItsUnit) {
  bare();
  EXPECT_EQ(ads().CreateAdRequest().keywords(),
            (std::vector<std::string>{settings().ad_request_keyword}));
  ads().RequestBannerAdleft();
  ads().RequestBannerAdright();
  ads().RequestAndLoadInterstitialAd();
  ads().RequestAndLoadRewardedAd();
  auto reqs = net().requests();
  // Must stop the test on a mismatch, because the loop below indexes a table of four entries by
  // the position of the request.
  ASSERT_EQ(reqs.size(), 4u);
  const std::pair<std::string, std::string> expected[] = {
      {"banner", settings().leftbannerid},
      {"banner", settings().rightbannerid},
      {"interstitial", settings().Interstitial_id},
      {"rewarded", settings().rewardadid}};
  for (std::size_t i = 0; i < reqs.size(); ++i) {
    EXPECT_EQ(reqs[i].format, expected[i].first);
    EXPECT_EQ(reqs[i].unit, expected[i].second);
    EXPECT_EQ(reqs[i].keywords, (std::vector<std::string>{settings().ad_request_keyword}));
  }
}

// The first banner has had time to load before the second request, so this covers replacing a
// banner already on screen. The log counts both requests while the overlay holds one banner.
TEST_F(AdsTest, RequestingTheLeftBannerTwiceLeavesOneBanner) {
  bare(adt::net_opts(0.1, false, 1.0));
  ads().RequestBannerAdleft();
  h().advance(0.2);
  ads().RequestBannerAdleft();
  h().advance(0.2);
  auto ov = net().overlay();
  ASSERT_EQ(ov.banners.size(), 1u);
  EXPECT_FALSE(ov.banners[0].top_right);
  EXPECT_EQ(ov.banners[0].unit, settings().leftbannerid);
  EXPECT_EQ(count("Requesting Banner ad."), 2);
}

TEST_F(AdsTest, BannersSitInTheirCornersAndOutliveSceneLoads) {
  bare(adt::net_opts(0.1, false, 1.0));
  ads().RequestBannerAdleft();
  ads().RequestBannerAdright();
  h().advance(0.2);
  e().scenes().load("gameplay");
  h().frames(2);
  auto ov = net().overlay();
  ASSERT_EQ(ov.banners.size(), 2u);
  // Compares the two corners with each other, so the test does not depend on the order in which
  // the overlay lists its banners.
  EXPECT_NE(ov.banners[0].top_right, ov.banners[1].top_right);
}

// Walks the right banner through its states: never requested, shown, destroyed, destroyed again,
// replaced. The field goes from null to a reference that outlives the destruction, so a non-null
// field does not mean that a banner is on screen.
TEST_F(AdsTest, DestroyingTheRightBannerNeverRequestedOrTwiceDoesNothing) {
  bare(adt::net_opts(0.1, false, 1.0));
  const auto before = lines();
  ads().DestroyBannerAdright();  // none ever requested
  ads().DestroyBannerAdleft();
  EXPECT_EQ(ads().bannerViewright, nullptr);
  ads().RequestBannerAdright();
  h().advance(0.2);
  ASSERT_EQ(net().overlay().banners.size(), 1u);
  ads().DestroyBannerAdright();
  EXPECT_TRUE(net().overlay().banners.empty());
  EXPECT_NE(ads().bannerViewright, nullptr);  // the field keeps its reference
  ads().DestroyBannerAdright();
  ads().RequestBannerAdright();  // replacing an already destroyed banner is fine too
  h().advance(0.2);
  EXPECT_EQ(net().overlay().banners.size(), 1u);
  EXPECT_EQ(count("Requesting Banner ad."), 2);
}

// One load pays for one show. The "not ready" count traces it: 0 after the first show, 1 after the
// second, 2 after the third, and still 2 once a new request has loaded and been shown.
TEST_F(AdsTest, ASecondShowInterstitialAfterOneLoadIsNotReady) {
  bare(adt::net_opts(0.1, false, 1.0));
  ads().RequestAndLoadInterstitialAd();
  h().advance(0.2);
  ads().ShowInterstitialAd();
  EXPECT_EQ(count("Interstitial ad is not ready yet."), 0);
  ads().ShowInterstitialAd();
  EXPECT_EQ(count("Interstitial ad is not ready yet."), 1);
  // The paid event is looked for after a frame has run. Its count of 1 also confirms that the
  // refused second show earned nothing.
  h().frames(1);
  EXPECT_EQ(count("Interstitial ad received a paid event. (currency: USD, value: 45000"), 1);
  ads().ShowInterstitialAd();
  EXPECT_EQ(count("Interstitial ad is not ready yet."), 2);
  // Only a new request makes one ready again.
  ads().RequestAndLoadInterstitialAd();
  h().advance(0.2);
  ads().ShowInterstitialAd();
  EXPECT_EQ(count("Interstitial ad is not ready yet."), 2);
}

// A show that comes too early is refused, not queued. Loading takes 0.3 here and the show follows
// at once; two seconds later the ad is loaded, yet nothing is on screen and no paid line was
// written.
TEST_F(AdsTest, AnInterstitialShownWhileLoadingIsNotReadyAndNotShownLater) {
  bare(adt::net_opts(0.3, false, 1.0));
  ads().RequestAndLoadInterstitialAd();
  ads().ShowInterstitialAd();
  EXPECT_EQ(count("Interstitial ad is not ready yet."), 1);
  h().advance(2);
  EXPECT_TRUE(ads().interstitialAd->is_loaded());
  EXPECT_FALSE(net().overlay().fullscreen.has_value());
  for (const auto& l : lines()) EXPECT_EQ(l.find("paid event"), std::string::npos) << l;
  ads().DestroyInterstitialAd();
  // Destroying leaves the field pointing at the ad, which then reports itself as not loaded; a
  // null test alone would not tell the two apart.
  EXPECT_FALSE(ads().interstitialAd->is_loaded());
}

TEST_F(AdsTest, ARequestDestroysThePreviousInterstitial) {
  bare(adt::net_opts(0.1, false, 1.0));
  ads().RequestAndLoadInterstitialAd();
  h().advance(0.2);
  // Kept aside because the field is about to point at the new ad, and the old one must still be
  // asked whether it was destroyed.
  auto old = ads().interstitialAd;
  ads().RequestAndLoadInterstitialAd();
  EXPECT_FALSE(old->is_loaded());
  EXPECT_NE(ads().interstitialAd, old);
  EXPECT_EQ(count("Requesting Interstitial ad."), 2);
}

// With no rewarded ad object at all, the call logs and leaves need_request alone. The next test
// covers the other case, an ad that exists but is still loading, where the flag is set and nothing
// is logged.
TEST_F(AdsTest, ShowRewardedBeforeAnyRequestIsNotReadyAndLeavesNeedRequest) {
  bare();
  ads().ShowRewardedAd();
  EXPECT_EQ(count("Rewarded ad is not ready yet."), 1);
  EXPECT_FALSE(GoogleAdMobController::need_request);
}

TEST_F(AdsTest, ShowRewardedStillLoadingSetsNeedRequestAndRewardsNothing) {
  bare(adt::net_opts(0.5, false, 1.0));
  ads().RequestAndLoadRewardedAd();
  EXPECT_FALSE(GoogleAdMobController::need_request);
  ads().ShowRewardedAd();
  EXPECT_TRUE(GoogleAdMobController::need_request);
  EXPECT_EQ(count("Rewarded ad is not ready yet."), 0);
  // At 2 an earned reward would pay coins, so the zero balance below shows that no reward came,
  // not that one came and was ignored.
  mainmanu::reward_coins_count = 2;
  // Longer than the 0.5 load plus the countdown of about 8 seconds, so an ad shown late would have
  // raised r_count by now.
  h().advance(10);
  EXPECT_EQ(GoogleAdMobController::r_count, 1);
  EXPECT_EQ(h().key(keys::coins), 0);
  // The re-request clears the flag again.
  ads().RequestAndLoadRewardedAd();
  EXPECT_FALSE(GoogleAdMobController::need_request);
  EXPECT_EQ(count("Requesting Rewarded ad."), 2);
}

// A report from the ads thread is applied on the main thread at the next frame.
TEST_F(AdsTest, EarnedRewardsGrant500CoinsOnlyForTheCoinButtonWhateverTheAmount) {
  // One row per case: the state before the reward, the amount the network reports, and the state
  // expected after it. Rows differ in amount to show that the grant stays at 500 whatever is
  // reported.
  struct Case {
    int reward_coins_count;
    double amount;
    int coins_before;  // -1: key absent
    int coins_after;
    int reward_coins_count_after;
  };
  // A starting count of 2 pays and drops to 1: with 1200 coins the balance becomes 1200 + 500 =
  // 1700. Counts of 1 and 0 pay nothing and stay as they are. In the first row the key is absent
  // and reads back as 0.
  const Case cases[] = {
      {1, 10, -1, 0, 1},     {2, 10, -1, 500, 1},  {2, 500, 1200, 1700, 1},
      {2, 0.25, 40, 540, 1}, {2, 7000, 0, 500, 1}, {0, 10, 300, 300, 0},
  };
  for (const auto& c : cases) {
    // A load delay of 0 lets the ad be ready after the single frame run below.
    bare(adt::net_opts(0, false, 1.0));
    ads().RequestAndLoadRewardedAd();
    h().frames(1);
    if (c.coins_before >= 0) h().set_key(keys::coins, c.coins_before);
    mainmanu::reward_coins_count = c.reward_coins_count;
    net().fire_reward_from_worker("coins", c.amount);
    EXPECT_EQ(GoogleAdMobController::r_count, 1);  // not before the hand-over
    h().frames(1);
    EXPECT_EQ(GoogleAdMobController::r_count, 2);
    EXPECT_EQ(h().key(keys::coins), c.coins_after) << c.amount;
    EXPECT_EQ(mainmanu::reward_coins_count, c.reward_coins_count_after);
    // A second report for the same ad only raises r_count again.
    GoogleAdMobController::r_count = 1;
    net().fire_reward_from_worker("coins", c.amount);
    h().frames(1);
    EXPECT_EQ(GoogleAdMobController::r_count, 2);
    // The balance holds because the first report left reward_coins_count at 1, and a count of 1
    // pays nothing.
    EXPECT_EQ(h().key(keys::coins), c.coins_after);
    // Drops the harness before the next bare(), so no row inherits the coins or the ad of the row
    // before it.
    h_.reset();
  }
}

// Brackets the countdown from both sides: 7.9 seconds and one frame after the show there is no
// reward yet, and 0.2 seconds later it has arrived. The paid line does not wait for it and is
// there after the first frame.
TEST_F(AdsTest, AWatchedRewardedAdRewardsAfterItsCountdownWithItsPaidLine) {
  bare(adt::net_opts(0.1, false, 1.0));
  ads().RequestAndLoadRewardedAd();
  h().advance(0.2);
  mainmanu::reward_coins_count = 2;
  ads().ShowRewardedAd();
  h().frames(1);
  EXPECT_EQ(count("Rewarded ad received a paid event. (currency: USD, value: 120000"), 1);
  h().advance(7.9);
  EXPECT_EQ(GoogleAdMobController::r_count, 1);
  h().advance(0.2);
  EXPECT_EQ(GoogleAdMobController::r_count, 2);
  EXPECT_EQ(h().key(keys::coins), 500);
  EXPECT_EQ(mainmanu::reward_coins_count, 1);
}

// Requesting a new rewarded ad replaces the controller's reference while the old ad is still on
// screen. The old countdown runs on, and 8.5 seconds is enough for its reward to reach the
// controller.
TEST_F(AdsTest, ARewardStillReportedByThePreviousAdIsHandled) {
  bare(adt::net_opts(0.1, false, 1.0));
  ads().RequestAndLoadRewardedAd();
  h().advance(0.2);
  ads().ShowRewardedAd();
  h().frames(1);
  ads().RequestAndLoadRewardedAd();  // the shown one is only dropped
  h().advance(8.5);
  EXPECT_EQ(GoogleAdMobController::r_count, 2);
}

TEST_F(AdsTest, PaidEventLineKeepsItsFormat) {
  ads::AdValue v;
  v.currency_code = "EUR";
  // Far above the 32-bit range, so narrowing the value anywhere on the way to the text would
  // change the digits.
  v.value = 1234567890123;
  EXPECT_EQ(paid_event_line("App Open ad received a paid event.", v),
            "App Open ad received a paid event. (currency: EUR, value: 1234567890123");
}

TEST_F(AdsTest, PrintStatusWritesTheMessageAsIs) {
  bare();
  // The spaces at both ends would be lost if the message were trimmed.
  ads().PrintStatus("  any text. ");
  EXPECT_EQ(count("  any text. "), 1);
}

TEST_F(AdsTest, WithoutAnSdkEveryCallOnlyLogs) {
  bare();
  // As if the ads network had gone: the controller keeps logging and makes nothing.
  e().provide<ads::MobileAds>(nullptr);
  ads().RequestBannerAdleft();
  ads().RequestAndLoadInterstitialAd();
  ads().ShowInterstitialAd();
  ads().RequestAndLoadRewardedAd();
  ads().ShowRewardedAd();
  // The requests logged but created no objects, so both show calls take the never-requested path:
  // they log "not ready", and need_request stays false.
  EXPECT_EQ(ads().bannerViewleft, nullptr);
  EXPECT_EQ(ads().rewardedAd, nullptr);
  EXPECT_EQ(count("Requesting Banner ad."), 1);
  EXPECT_EQ(count("Interstitial ad is not ready yet."), 1);
  EXPECT_EQ(count("Rewarded ad is not ready yet."), 1);
  EXPECT_FALSE(GoogleAdMobController::need_request);
  // Gives the engine its network back before the fixture is torn down.
  e().provide<ads::MobileAds>(&net());
}

}  // namespace

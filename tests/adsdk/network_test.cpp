// The simulated ads network on its own: loads, fill, formats, overlays, app state, inspector.
#include "adsdk/network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>

#include "support/ads_fixture.h"

namespace {

// Collects reports made on the network's thread.
struct Reports {
  // Guards the fields the handlers write, because handlers run on the network's thread while the
  // test reads on its own.
  std::mutex mu;
  std::vector<std::string> events;
  std::optional<ads::AdError> error;
  std::optional<ads::Reward> reward;
  std::optional<ads::AdValue> paid;
  // Starts true and drops to false at the first report made on the main thread. It also stays true
  // when nothing was reported, so it proves something only next to a check that events arrived.
  bool off_main_thread = true;
  // Taken when the struct is constructed, so a Reports has to be created on the test's own thread
  // for the comparison in add to mean anything.
  std::thread::id main = std::this_thread::get_id();

  void add(const std::string& e) {
    std::lock_guard lock(mu);
    events.push_back(e);
    if (std::this_thread::get_id() == main) off_main_thread = false;
  }
  // Returns a copy made under the lock, so a test can compare the list without holding the mutex.
  std::vector<std::string> get() {
    std::lock_guard lock(mu);
    return events;
  }
};

// Records the reports that loading and payment produce; tests subscribe to opening, closed and
// reward themselves when they need them. The handlers hold r by reference, so it must outlive any
// report the ad can still make.
template <class Ad>
void watch(Ad& ad, Reports& r) {
  ad.loaded.subscribe([&r] { r.add("loaded"); });
  ad.load_failed.subscribe([&r](const ads::AdError& e) {
    // add takes and releases the mutex itself, so it has to finish before the lock below.
    // std::mutex is not recursive, and calling add with the lock held would deadlock.
    r.add("load_failed");
    std::lock_guard lock(r.mu);
    r.error = e;
  });
  ad.paid.subscribe([&r](const ads::AdValue& v) {
    r.add("paid");
    std::lock_guard lock(r.mu);
    r.paid = v;
  });
}

class NetworkTest : public ::testing::Test {
 protected:
  // Boots a harness with one empty scene, so that only the network is at work. The assignment
  // builds the new harness before the old one is destroyed, which is why tests that call this
  // repeatedly reset h_ first.
  void make(bt::Options o = {}) {
    o.game_scenes = false;
    o.physics = false;
    h_ = std::make_unique<bt::Harness>(o);
    h_->e().scenes().register_scene("empty", [](eng::Engine&) {});
    h_->boot();
  }
  adsdk::Network& net() { return h_->ads(); }
  ads::AdRequest request(const std::string& kw = "bus") {
    ads::AdRequest r;
    r.add_keyword(kw);
    return r;
  }
  void TearDown() override { h_.reset(); }
  std::unique_ptr<bt::Harness> h_;
};

TEST_F(NetworkTest, ALoadTakesItsLatencyOnTheUnscaledClockEvenWhilePaused) {
  // The arguments are the load latency in seconds, whether the network is offline, and the fill
  // rate. With 0.3 here, the banner must be missing at 0.25 s and present at 0.35 s.
  make(adt::net_opts(0.3, false, 1.0));
  h_->e().time().time_scale = 0;  // the ads network does not follow game time
  auto banner = net().create_banner("u/left", ads::AdSize::banner(), ads::AdPosition::TopLeft);
  banner->load_ad(request());
  h_->advance(0.25);
  EXPECT_TRUE(net().overlay().banners.empty());
  h_->advance(0.1);
  auto ov = net().overlay();
  ASSERT_EQ(ov.banners.size(), 1u);
  EXPECT_FALSE(ov.banners[0].top_right);
  EXPECT_EQ(ov.banners[0].width, 320);
  EXPECT_EQ(ov.banners[0].height, 50);
  EXPECT_EQ(ov.banners[0].unit, "u/left");
}

TEST_F(NetworkTest, EveryRequestCarriesItsKeywords) {
  make();
  auto i = net().create_interstitial("u/int");
  i->load_ad(request("city bus"));
  auto r = net().create_rewarded("u/rew");
  r->load_ad(ads::AdRequest{});
  // No frame has run since the two loads, so a request is recorded by load_ad itself and not when
  // the load completes.
  auto reqs = net().requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].format, "interstitial");
  EXPECT_EQ(reqs[0].unit, "u/int");
  EXPECT_EQ(reqs[0].keywords, (std::vector<std::string>{"city bus"}));
  EXPECT_EQ(reqs[1].format, "rewarded");
  EXPECT_TRUE(reqs[1].keywords.empty());
}

// A long session makes thousands of requests; the network keeps only the recent ones.
TEST_F(NetworkTest, RequestHistoryStaysBounded) {
  make();
  // Each ad goes out of scope at the end of its turn, so the history can't depend on living ads.
  // When it is full the oldest entries have to go, because the last request, u/2999, must still be
  // there.
  for (int i = 0; i < 3000; ++i) {
    auto ad = net().create_interstitial("u/" + std::to_string(i));
    ad->load_ad(ads::AdRequest{});
  }
  auto reqs = net().requests();
  EXPECT_LE(reqs.size(), 256u);
  ASSERT_FALSE(reqs.empty());
  EXPECT_EQ(reqs.back().unit, "u/2999");
}

TEST_F(NetworkTest, LoadOutcomeFollowsReachabilityAndFill) {
  struct Case {
    bool offline;
    double fill;
    std::string unit;
    bool loads;
    int code;
  };
  // Each row after the first changes one condition of the row that loads, so a failure code can be
  // tied to a single cause. The 0 in the first row is not compared, since the code is checked only
  // for failed loads.
  const Case cases[] = {
      {false, 1.0, "u/i", true, 0},
      {true, 1.0, "u/i", false, ads::error_code::network},
      {false, 0.0, "u/i", false, ads::error_code::no_fill},
      {false, 1.0, "", false, ads::error_code::invalid_request},
  };
  for (const auto& c : cases) {
    make(adt::net_opts(0.1, c.offline, c.fill));
    Reports r;
    auto ad = net().create_interstitial(c.unit);
    watch(*ad, r);
    ad->load_ad(request());
    // Twice the 0.1 s latency, so the outcome is known by now. Exactly one event is expected,
    // which rules out a load that reports both success and failure.
    h_->advance(0.2);
    EXPECT_EQ(ad->is_loaded(), c.loads) << c.offline << " " << c.fill;
    auto ev = r.get();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0], c.loads ? "loaded" : "load_failed");
    EXPECT_TRUE(r.off_main_thread);
    if (!c.loads) {
      EXPECT_EQ(r.error->code, c.code);
      EXPECT_NE(r.error->to_string().find(r.error->message), std::string::npos);
    }
    h_.reset();
  }
}

TEST_F(NetworkTest, PartialFillIsTheSameOnEveryRun) {
  // Each run gets a fresh network and makes the same 40 requests in the same order, so equal
  // results mean that the choice of filled requests is repeatable.
  auto run = [&] {
    make(adt::net_opts(0, false, 0.5));
    std::vector<bool> loaded;
    std::vector<std::shared_ptr<ads::InterstitialAd>> list;
    for (int i = 0; i < 40; ++i) {
      list.push_back(net().create_interstitial("u/i"));
      list.back()->load_ad(request());
    }
    // Even with zero latency a load completes only when a frame runs, so one frame settles all 40.
    h_->frames(1);
    for (auto& a : list) loaded.push_back(a->is_loaded());
    h_.reset();
    return loaded;
  };
  auto a = run();
  auto b = run();
  EXPECT_EQ(a, b);
  int n = static_cast<int>(std::count(a.begin(), a.end(), true));
  // Half of 40 is 20. The wide band of 6 to 34 only rules out a rate that is treated as nearly all
  // or nearly nothing.
  EXPECT_GT(n, 5);
  EXPECT_LT(n, 35);
}

TEST_F(NetworkTest, SettersTakeEffectForLaterLoads) {
  make(adt::net_opts(0.1, false, 1.0));
  net().set_offline(true);
  auto a = net().create_interstitial("u/i");
  a->load_ad(request());
  h_->advance(0.2);
  EXPECT_FALSE(a->is_loaded());
  net().set_offline(false);
  net().set_latency(1.0);
  // The same ad object may try again after a failed load. This load uses the new latency of 1.0 s,
  // so it is still pending at 0.9 s and done at 1.1 s.
  a->load_ad(request());
  h_->advance(0.9);
  EXPECT_FALSE(a->is_loaded());
  h_->advance(0.2);
  EXPECT_TRUE(a->is_loaded());
  net().set_fill_rate(0.0);
  auto b = net().create_interstitial("u/i");
  b->load_ad(request());
  // The latency is still 1.0 s, so waiting 1.1 s makes sure the ad is missing for lack of fill and
  // not because its load is unfinished.
  h_->advance(1.1);
  EXPECT_FALSE(b->is_loaded());
}

TEST_F(NetworkTest, BannersAreDestroyedAndReplacedNotStacked) {
  make(adt::net_opts(0, false, 1.0));
  auto left1 = net().create_banner("u/l1", ads::AdSize::banner(), ads::AdPosition::TopLeft);
  left1->load_ad(request());
  auto right = net().create_banner("u/r", ads::AdSize::banner(), ads::AdPosition::TopRight);
  right->load_ad(request());
  h_->frames(1);
  EXPECT_EQ(net().overlay().banners.size(), 2u);
  // Destroying the old left banner takes it out of the list, and its replacement joins at the end.
  // That is why the right banner comes first in the checks below.
  left1->destroy();
  auto left2 = net().create_banner("u/l2", ads::AdSize::banner(), ads::AdPosition::TopLeft);
  left2->load_ad(request());
  h_->frames(1);
  auto ov = net().overlay();
  ASSERT_EQ(ov.banners.size(), 2u);
  EXPECT_EQ(ov.banners[0].unit, "u/r");
  EXPECT_TRUE(ov.banners[0].top_right);
  EXPECT_EQ(ov.banners[1].unit, "u/l2");
  // A destroyed banner stays destroyed, also when asked to load again.
  left1->destroy();
  left1->load_ad(request());
  h_->frames(1);
  EXPECT_EQ(net().overlay().banners.size(), 2u);
  // A banner destroyed while loading never appears.
  auto late = net().create_banner("u/late", ads::AdSize::banner(), ads::AdPosition::TopLeft);
  late->load_ad(request());
  late->destroy();
  h_->frames(2);
  EXPECT_EQ(net().overlay().banners.size(), 2u);
}

TEST_F(NetworkTest, AnInterstitialIsReadyOnlyLoadedAndUnshownAndClosesAtOnceHeadless) {
  make(adt::net_opts(0.1, false, 1.0));
  Reports r;
  auto ad = net().create_interstitial("u/i");
  watch(*ad, r);
  ad->opening.subscribe([&r] { r.add("opening"); });
  ad->closed.subscribe([&r] { r.add("closed"); });
  ad->show();  // not loaded: nothing
  EXPECT_FALSE(ad->is_loaded());
  ad->load_ad(request());
  h_->advance(0.2);
  ASSERT_TRUE(ad->is_loaded());
  ad->show();
  EXPECT_FALSE(ad->is_loaded());  // used up by the show itself
  // Headless, this single frame carries the whole showing: opening, payment and closing, in that
  // order.
  h_->frames(1);
  EXPECT_EQ(r.get(), (std::vector<std::string>{"loaded", "opening", "paid", "closed"}));
  EXPECT_FALSE(net().overlay().fullscreen.has_value());
  EXPECT_EQ(r.paid->currency_code, "USD");
  EXPECT_GT(r.paid->value, 0);
  // The ad was used up by the first show and has not been loaded again, so this call must add
  // nothing to the four events.
  ad->show();
  h_->frames(2);
  EXPECT_EQ(r.get().size(), 4u);
}

TEST_F(NetworkTest, ARewardedAdCountsDownThenRewardsAndCloses) {
  make(adt::net_opts(0.1, false, 1.0));
  Reports r;
  auto ad = net().create_rewarded("u/r");
  watch(*ad, r);
  ad->user_earned_reward.subscribe([&r](const ads::Reward& w) {
    r.add("reward");
    std::lock_guard lock(r.mu);
    r.reward = w;
  });
  ad->closed.subscribe([&r] { r.add("closed"); });
  ad->load_ad(request());
  h_->advance(0.2);
  ad->show();
  h_->frames(1);
  auto ov = net().overlay();
  ASSERT_TRUE(ov.fullscreen.has_value());
  EXPECT_EQ(ov.fullscreen->kind, adsdk::OverlayFullscreen::Rewarded);
  EXPECT_FALSE(ov.fullscreen->reward_earned);
  // A full countdown is 8 seconds; the tolerance leaves room for the frame that has already run.
  EXPECT_NEAR(ov.fullscreen->seconds_left, 8.0, 0.05);
  // The total stays just under 8 seconds, so there is a payment but no reward yet. The 0.2 s that
  // follows crosses the mark, and the reward must be reported before the close.
  h_->advance(7.9);
  EXPECT_EQ(r.get(), (std::vector<std::string>{"loaded", "paid"}));
  h_->advance(0.2);
  EXPECT_EQ(r.get(), (std::vector<std::string>{"loaded", "paid", "reward", "closed"}));
  EXPECT_EQ(r.reward->type, "coins");
  EXPECT_EQ(r.reward->amount, 10);
  EXPECT_TRUE(r.off_main_thread);
  EXPECT_FALSE(net().overlay().fullscreen.has_value());
}

TEST_F(NetworkTest, ARewardedAdClosedEarlyRewardsNothing) {
  make(adt::net_opts(0, false, 1.0));
  Reports r;
  auto ad = net().create_rewarded("u/r");
  ad->user_earned_reward.subscribe([&r](const ads::Reward&) { r.add("reward"); });
  ad->closed.subscribe([&r] { r.add("closed"); });
  ad->load_ad(request());
  h_->frames(1);
  ad->show();
  // Only 3 of the 8 seconds have passed when the touch closes the ad. The 10 seconds after it run
  // past the original end of the countdown, so a reward left pending would show up.
  h_->advance(3);
  net().touch_fullscreen();
  h_->advance(10);
  EXPECT_EQ(r.get(), (std::vector<std::string>{"closed"}));
}

TEST_F(NetworkTest, ARewardedAdShownBeforeItLoadedShowsNothing) {
  make(adt::net_opts(0.5, false, 1.0));
  Reports r;
  auto ad = net().create_rewarded("u/r");
  ad->user_earned_reward.subscribe([&r](const ads::Reward&) { r.add("reward"); });
  ad->opening.subscribe([&r] { r.add("opening"); });
  ad->load_ad(request());
  ad->show();
  // Long enough for the 0.5 s load and a full 8 s countdown. A show that had been queued instead
  // of dropped would have reported an opening and a reward by now.
  h_->advance(10);
  EXPECT_TRUE(r.get().empty());
  EXPECT_TRUE(ad->is_loaded());  // it did load; the early show was simply dropped
}

TEST_F(NetworkTest, TheTestHookRewardsTheLastLoadedRewardedAdFromTheWorker) {
  make(adt::net_opts(0, false, 1.0));
  Reports r;
  auto ad = net().create_rewarded("u/r");
  ad->user_earned_reward.subscribe([&r](const ads::Reward& w) {
    r.add("reward");
    std::lock_guard lock(r.mu);
    r.reward = w;
  });
  net().fire_reward_from_worker("gold", 3);  // nothing loaded yet: nobody to report for
  h_->frames(1);
  EXPECT_TRUE(r.get().empty());
  // Loading is enough to make this ad the hook's target; it is never shown in this test.
  ad->load_ad(request());
  h_->frames(1);
  net().fire_reward_from_worker("gold", 3);
  EXPECT_TRUE(r.get().empty());  // not before the next frame
  h_->frames(1);
  EXPECT_EQ(r.get(), (std::vector<std::string>{"reward"}));
  EXPECT_EQ(r.reward->type, "gold");
  EXPECT_EQ(r.reward->amount, 3);
  EXPECT_TRUE(r.off_main_thread);
}

TEST_F(NetworkTest, AppStateIsReportedOnChangesOnly) {
  make();
  std::vector<ads::AppState> seen;
  std::mutex mu;
  net().app_state_changed.subscribe([&](const ads::AppState& s) {
    std::lock_guard lock(mu);
    seen.push_back(s);
  });
  net().set_app_foreground(true);  // already in front
  // Of the four calls only this one and the last change the state. The first repeats the initial
  // foreground and the third repeats the background, so two reports are expected.
  net().set_app_foreground(false);
  h_->frames(1);
  net().set_app_foreground(false);
  net().set_app_foreground(true);
  h_->frames(1);
  std::lock_guard lock(mu);
  EXPECT_EQ(seen,
            (std::vector<ads::AppState>{ads::AppState::Background, ads::AppState::Foreground}));
  EXPECT_EQ(ads::to_string(ads::AppState::Background), "Background");
  EXPECT_EQ(ads::to_string(ads::AppState::Foreground), "Foreground");
}

TEST_F(NetworkTest, TheInspectorListsTheAdsItHolds) {
  make(adt::net_opts(0, false, 1.0));
  auto b = net().create_banner("u/l", ads::AdSize::banner(), ads::AdPosition::TopLeft);
  b->load_ad(request());
  auto i = net().create_interstitial("u/i");
  i->load_ad(request());
  auto gone = net().create_rewarded("u/r");
  // Destroyed before the inspector opens, so it must not be listed. The three lines expected below
  // are a first line, not compared here, and one for each of the two remaining ads.
  gone->destroy();
  std::optional<bool> opened;
  std::mutex mu;
  net().open_ad_inspector([&](const ads::AdError* err) {
    std::lock_guard lock(mu);
    // The callback gets a null error pointer on success. The optional tells a callback that never
    // came from one that reported a failure.
    opened = err == nullptr;
  });
  h_->frames(1);
  auto ov = net().overlay();
  {
    std::lock_guard lock(mu);
    ASSERT_TRUE(opened.has_value());
    EXPECT_TRUE(*opened);
  }
  EXPECT_TRUE(ov.inspector_open);
  ASSERT_EQ(ov.inspector_lines.size(), 3u);
  EXPECT_EQ(ov.inspector_lines[1], "banner u/l (top-left): loaded");
  EXPECT_EQ(ov.inspector_lines[2], "interstitial u/i: loaded");
  net().close_inspector();
  EXPECT_FALSE(net().overlay().inspector_open);
}

TEST_F(NetworkTest, ItProvidesItselfWhileItLives) {
  make();
  EXPECT_EQ(h_->e().service<adsdk::Network>(), &net());
  // The same object is provided under its concrete type and under the interface. The cast makes
  // the comparison use the interface part of the object, whose address may differ from that of the
  // whole.
  EXPECT_EQ(h_->e().service<ads::MobileAds>(), static_cast<ads::MobileAds*>(&net()));
}

}  // namespace

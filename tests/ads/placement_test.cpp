// Ad placements on panels and the rotating promotion buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "ads/AdOnOff.h"
#include "ads/GamesAdBtnz.h"
#include "ads/GoogleAdMobController.h"
#include "adsdk/network.h"
#include "support/props_fixture.h"

namespace {

// Puts an AdOnOff on a panel and drives it by activating and deactivating that panel. The tests
// read the effects from the log, the overlay and the recorded requests.
class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override { h = std::make_unique<bt::Harness>(pt::stage_options()); }

  // Builds the scene with or without a controller, and with the panel closed or already open. The
  // controller is added before the panel, so it exists by the time the placement is switched on.
  void stage(bool with_controller = true, bool panel_open = false) {
    pt::start_stage(*h, [this, with_controller, panel_open](eng::Engine& e) {
      if (with_controller) pt::add_ad_controller(e);
      panel = &e.create("exit_panel");
      placement = &panel->add<AdOnOff>();
      panel->set_active(panel_open);
    });
    // An almost empty scene, there so that a test can unload the stage and its panel.
    h->e().scenes().register_scene("elsewhere", [](eng::Engine& e) { e.create("nothing"); });
    h->advance(0.5);  // the SDK has initialised
  }

  GoogleAdMobController& ads() { return *GoogleAdMobController::instance; }
  bool interstitial_ready() { return ads().interstitialAd && ads().interstitialAd->is_loaded(); }
  // Counts just the top-right banners, the ones a placement asks for, so a left banner would not
  // disturb the result.
  int right_banners() const {
    auto o = h->ads().overlay();
    return static_cast<int>(std::count_if(o.banners.begin(), o.banners.end(),
                                          [](const auto& b) { return b.top_right; }));
  }
  // Index of the first log line since the last clear that equals `text`, or -1.
  int log_index(const std::string& text) const {
    auto lines = h->log().lines();
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].text == text) return static_cast<int>(i);
    return -1;
  }

  std::unique_ptr<bt::Harness> h;
  eng::GameObject* panel = nullptr;
  AdOnOff* placement = nullptr;
};

TEST_F(PlacementTest, OpeningRequestsTheBannerThenShowsTheLoadedInterstitial) {
  stage();
  ads().RequestAndLoadInterstitialAd();
  h->advance(1.0);
  ASSERT_TRUE(interstitial_ready());
  h->log().clear();
  panel->set_active(true);
  // The log was cleared just before, so index 0 means that the banner request is the first thing
  // opening does, ahead of the interstitial.
  EXPECT_EQ(log_index("Requesting Banner ad."), 0);
  EXPECT_FALSE(interstitial_ready()) << "shown, so used up";
  EXPECT_EQ(log_index("Interstitial ad is not ready yet."), -1);
  h->advance(1.0);
  EXPECT_EQ(right_banners(), 1);
}

// Closing prepares the next opening: the interstitial requested here is the one a later opening
// can show. The request must be the first line logged, and the banner is gone within two frames.
TEST_F(PlacementTest, ClosingRequestsAnInterstitialThenRemovesTheBanner) {
  stage();
  panel->set_active(true);
  h->advance(1.0);
  ASSERT_EQ(right_banners(), 1);
  h->log().clear();
  panel->set_active(false);
  EXPECT_EQ(log_index("Requesting Interstitial ad."), 0);
  h->frames(2);
  EXPECT_EQ(right_banners(), 0);
  h->advance(1.0);
  EXPECT_TRUE(interstitial_ready());
}

// How long the panel stays closed, and whether the interstitial requested on closing is ready to
// show at the next opening.
struct ReopenCase {
  const char* name;
  double wait_after_close;
  bool second_shows;
};

class PlacementReopenTest : public PlacementTest,
                            public ::testing::WithParamInterface<ReopenCase> {};

// Opens and closes the panel twice. Round 0 finds no interstitial, because none was requested yet.
// Round 1 finds the one requested at the end of round 0: after a wait of 1.0 it is shown, after
// 0.0 it is still loading and refused.
TEST_P(PlacementReopenTest, SecondOpeningShowsWhatTheFirstClosingRequested) {
  const ReopenCase& c = GetParam();
  stage();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    h->log().clear();
    panel->set_active(true);
    EXPECT_EQ(h->log().count("Requesting Banner ad."), 1);
    // Read from the absence of the "not ready" line, which the controller logs when it refuses to
    // show.
    const bool shown = h->log().count("Interstitial ad is not ready yet.") == 0;
    // Nothing was requested before the first opening; the second depends on the wait.
    EXPECT_EQ(shown, round == 1 && c.second_shows);
    h->advance(1.0);
    EXPECT_EQ(right_banners(), 1);
    panel->set_active(false);
    h->frames(1);
    EXPECT_EQ(right_banners(), 0);
    h->advance(c.wait_after_close);
  }
}

INSTANTIATE_TEST_SUITE_P(Waits, PlacementReopenTest,
                         ::testing::Values(ReopenCase{"loadedByThen", 1.0, true},
                                           ReopenCase{"stillLoading", 0.0, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// The screen ends with one banner although two were requested, so the opening replaced the earlier
// banner instead of keeping it.
TEST_F(PlacementTest, OpeningOverAShownBannerReplacesIt) {
  stage();
  ads().RequestBannerAdright();
  h->advance(1.0);
  ASSERT_EQ(right_banners(), 1);
  panel->set_active(true);
  h->advance(1.0);
  EXPECT_EQ(right_banners(), 1);
  int right_requests = 0;
  for (const auto& r : h->ads().requests())
    if (r.format == "banner" && r.unit == ads().rightbannerid) ++right_requests;
  EXPECT_EQ(right_requests, 2);
}

// The panel is never closed by hand. Unloading its scene must run the same steps as closing it,
// and they need the controller, which outlives the scene.
TEST_F(PlacementTest, OpenPanelUnloadedWithItsSceneRunsTheClosingSteps) {
  stage(true, true);
  h->advance(1.0);
  ASSERT_EQ(right_banners(), 1);
  h->log().clear();
  h->load("elsewhere");
  EXPECT_EQ(h->log().count("Requesting Interstitial ad."), 1);
  h->frames(2);
  EXPECT_EQ(right_banners(), 0);
  ASSERT_NE(GoogleAdMobController::instance, nullptr);  // the controller lives on
}

// The time scale is set to 0 before both openings. The first brings it back to 1; the second must
// leave it at 0, since that step runs once in the life of the placement.
TEST_F(PlacementTest, FirstOpeningSetsTheTimeScaleToOneOnlyTheFirstTime) {
  stage();
  h->e().time().time_scale = 0;
  panel->set_active(true);
  h->frames(1);
  EXPECT_EQ(h->e().time().time_scale, 1.0);
  panel->set_active(false);
  h->e().time().time_scale = 0;
  panel->set_active(true);
  h->frames(2);
  EXPECT_EQ(h->e().time().time_scale, 0.0);
}

// With the instance null, opening and closing must skip the ad calls altogether: an empty log
// shows that not even a "not ready" line was written.
TEST_F(PlacementTest, WithoutAControllerDoesNothingWithAds) {
  stage(false);
  ASSERT_EQ(GoogleAdMobController::instance, nullptr);
  h->log().clear();
  panel->set_active(true);
  h->frames(1);
  panel->set_active(false);
  h->frames(1);
  EXPECT_TRUE(h->log().lines().empty());
  EXPECT_TRUE(h->ads().requests().empty());
}

// ---------------------------------------------------------------------------------------------

class PromoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h = std::make_unique<bt::Harness>(pt::stage_options());
    pt::start_stage(*h, [this](eng::Engine& e) {
      group = &e.create("more_games");
      auto& r = group->add<GamesAdBtnz>();
      // Addresses of the five button fields, so that the loop can create and wire the buttons by
      // index.
      std::array<eng::GameObject**, 5> f = {&r.AD1, &r.AD2, &r.AD3, &r.AD4, &r.AD5};
      for (int i = 0; i < 5; ++i) {
        ads[i] = &e.create("AD" + std::to_string(i + 1), group);
        // Starts with AD1 alone visible, the state the rotation continues from.
        ads[i]->set_active(i == 0);
        *f[static_cast<std::size_t>(i)] = ads[i];
      }
    });
  }

  // The numbers (1..5) of the active buttons.
  std::vector<int> shown() const {
    std::vector<int> out;
    for (int i = 0; i < 5; ++i)
      if (ads[i]->active_self()) out.push_back(i + 1);
    return out;
  }
  // Takes a point on the unscaled clock, not a duration, so rounding does not add up over a
  // timeline; t must not lie in the past.
  void advance_to(double t) { h->advance(t - h->e().time().unscaled_time()); }

  std::unique_ptr<bt::Harness> h;
  eng::GameObject* group = nullptr;
  eng::GameObject* ads[5] = {};
};

TEST_F(PromoTest, ShowsEachButtonForOneAndAHalfSecondsInTurn) {
  struct At {
    double t;
    int shown;
  };
  // Samples sit 0.05 seconds from the switches, which fall at multiples of 1.5. A full turn takes
  // 5 * 1.5 = 7.5 seconds: at 14.95 nine switches have passed and button 5 shows, at 15.05 the
  // tenth has brought back button 1.
  const At timeline[] = {{0.1, 1},  {1.45, 1}, {1.55, 2}, {3.05, 3},  {4.55, 4},  {6.05, 5},
                         {7.45, 5}, {7.55, 1}, {9.05, 2}, {14.95, 5}, {15.05, 1}, {16.55, 2}};
  for (const At& a : timeline) {
    advance_to(a.t);
    SCOPED_TRACE(a.t);
    EXPECT_EQ(shown(), std::vector<int>{a.shown});
  }
}

// At 2.0 button 2 has used 0.5 of its 1.5 seconds. The ten seconds at scale 0 do not count, so one
// second remains: after 0.95 more it is still shown, after another 0.1 button 3 takes over.
TEST_F(PromoTest, StandsStillWhileTheTimeScaleIsZero) {
  advance_to(2.0);
  h->e().time().time_scale = 0;
  h->advance(10.0);
  EXPECT_EQ(shown(), std::vector<int>{2});
  h->e().time().time_scale = 1;
  h->advance(0.95);
  EXPECT_EQ(shown(), std::vector<int>{2});
  h->advance(0.1);
  EXPECT_EQ(shown(), std::vector<int>{3});
}

// Deactivating the group ends the rotation for good. Ten seconds after reactivation, time for
// several switches, button 2 is still the one shown.
TEST_F(PromoTest, StopsWithItsObjectAndDoesNotRestartOnReactivation) {
  advance_to(2.0);
  group->set_active(false);
  h->advance(1.0);
  group->set_active(true);
  h->advance(10.0);
  EXPECT_EQ(shown(), std::vector<int>{2});
}

// A step hides the button whose turn ends and shows the next, without clearing the rest. AD4,
// switched on by hand, therefore stays visible beside AD2, and by 4.55 the rotation has reached
// AD4 itself, leaving it alone.
TEST_F(PromoTest, EachStepTouchesOnlyItsTwoButtons) {
  ads[3]->set_active(true);  // AD4 shown out of turn
  advance_to(1.55);
  EXPECT_EQ(shown(), (std::vector<int>{2, 4}));
  advance_to(4.55);  // AD3 off, AD4 on (already on)
  EXPECT_EQ(shown(), std::vector<int>{4});
}

}  // namespace

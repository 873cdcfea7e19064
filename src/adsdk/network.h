// The simulated ads network: a stand-in for a mobile ads SDK that behaves like one, behind
// platform/ads.h. It runs its own worker thread; initialisation, loads, countdowns and every
// report happen there, timed on the engine's unscaled clock.
//
// Headless (cfg.headless) the network follows the virtual clock exactly: at the start of each
// frame it lets the worker run every task due by that frame's unscaled time and waits until it
// has, so a headless run gives the same timeline on every machine. Work asked for during a frame
// (a load, a show, a test's fire_reward_from_worker) is picked up at the start of the next one.
// In the window the frame never waits for the worker.
//
// Lifetime: make it after the engine and destroy it before the engine; it provides itself as
// engine.service<adsdk::Network>(), engine.service<ads::MobileAds>(),
// engine.service<ads::AdOverlay>() engine.service<eng::TouchShield>() and
// engine.service<eng::ForegroundListener>() while it lives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "adsdk/overlay.h"
#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/frontend.h"

namespace adsdk {

struct NetworkConfig {
  double init_delay = 0.25;           // unscaled seconds until initialisation completes
  double load_latency = 0.35;         // unscaled seconds a load takes
  double fill_rate = 1.0;             // share of loads that get an ad (0..1)
  bool offline = false;               // every load fails with a network error
  double interstitial_seconds = 5.0;  // in the window; headless an interstitial closes at once
  double rewarded_seconds = 8.0;      // countdown before a rewarded ad reports its reward
  bool headless = true;               // follow the virtual clock with a per-frame barrier
  unsigned seed = 1;                  // for the fill-rate draws
  std::string reward_type = "coins";  // what a rewarded ad reports
  double reward_amount = 10;
};

// The network's own test units, one per format (any non-empty unit works).
namespace test_unit {
inline constexpr const char* banner = "test-unit/banner";
inline constexpr const char* interstitial = "test-unit/interstitial";
inline constexpr const char* rewarded = "test-unit/rewarded";
inline constexpr const char* rewarded_interstitial = "test-unit/rewarded-interstitial";
inline constexpr const char* app_open = "test-unit/app-open";
}  // namespace test_unit

// One ad request the network received (for tests and the inspector).
struct RequestRecord {
  std::string format;  // "banner", "interstitial", "rewarded", "rewarded_interstitial", "app_open"
  std::string unit;
  std::vector<std::string> keywords;
  double at = 0;  // unscaled seconds
};

class Core;

class Network : public ads::MobileAds, public ads::AdOverlay, public eng::ForegroundListener {
 public:
  explicit Network(eng::Engine& engine, NetworkConfig cfg = {});
  ~Network() override;  // stops and joins the worker
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  void set_offline(bool offline);
  void set_fill_rate(double rate);
  void set_latency(double seconds);
  // App state notifications (window events); reported to app_state_changed on a change only.
  void set_app_foreground(bool foreground) override;

  // Test hook: reports an earned reward for the rewarded ad now shown (or the last one loaded),
  // from the worker thread.
  void fire_reward_from_worker(const std::string& type, double amount);

  OverlayState overlay() const override;  // what the renderer draws (thread-safe snapshot)
  bool fullscreen_shown() const override;
  void touch_fullscreen();  // a touch on the full-screen ad's close control
  void close_inspector();
  // ads::AdOverlay: a touch going down on a banner, the card or the inspector stays there.
  bool take_touch(eng::Vec2 screen, eng::Vec2 p) override;
  bool covers(eng::Vec2 screen, eng::Vec2 p) const override;

  // Read-only views for tests.
  std::vector<RequestRecord> requests() const;
  bool initialized() const;
  bool pause_on_background() const;
  ads::RequestConfiguration request_configuration() const;
  bool app_foreground() const;

  // ads::MobileAds
  void set_ios_app_pause_on_background(bool pause) override;
  void set_request_configuration(const ads::RequestConfiguration& config) override;
  void initialize(std::function<void(const ads::InitializationStatus&)> on_complete) override;
  std::shared_ptr<ads::BannerView> create_banner(const std::string& unit, ads::AdSize size,
                                                 ads::AdPosition position) override;
  std::shared_ptr<ads::InterstitialAd> create_interstitial(const std::string& unit) override;
  std::shared_ptr<ads::RewardedAd> create_rewarded(const std::string& unit) override;
  void load_rewarded_interstitial(const std::string& unit, const ads::AdRequest& request,
                                  ads::RewardedInterstitialLoadCallback done) override;
  void load_app_open(const std::string& unit, ads::ScreenOrientation orientation,
                     const ads::AdRequest& request, ads::AppOpenLoadCallback done) override;
  void open_ad_inspector(std::function<void(const ads::AdError*)> done) override;

 private:
  eng::Engine& engine_;
  std::shared_ptr<Core> core_;  // shared with the engine's frame hook, which outlives us
};

}  // namespace adsdk

// The game's one gateway to the ads SDK (see src/platform/ads.h). One controller lives in the
// boot scene, makes itself `instance` and survives every scene load; every caller reaches it
// through `GoogleAdMobController::instance` (null-checked).
//
// Every operation runs on the main thread. The SDK reports on its own thread: reports that only
// write a status line write it there; those that change fields or game-wide state are handed to
// the main thread and applied at the start of the next frame.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads.h"
#include "platform/engine.h"

struct GameSettings;

class GoogleAdMobController : public eng::Component {
 public:
  GoogleAdMobController();
  ~GoogleAdMobController() override;

  // Instance fields, in declaration order.
  std::chrono::hours APPOPEN_TIMEOUT;
  std::chrono::system_clock::time_point appOpenExpireTime{};
  std::shared_ptr<ads::AppOpenAd> appOpenAd;
  std::shared_ptr<ads::BannerView> bannerViewleft;
  std::shared_ptr<ads::BannerView> bannerViewright;
  std::shared_ptr<ads::InterstitialAd> interstitialAd;
  std::shared_ptr<ads::RewardedAd> rewardedAd;
  std::shared_ptr<ads::RewardedInterstitialAd> rewardedInterstitialAd;
  bool isShowingAppOpenAd = false;
  std::string gameid;
  std::string leftbannerid;
  std::string rightbannerid;
  std::string Interstitial_id;
  std::string rewardadid;
  // Settings built into the controller (filled from the game's settings file).
  std::string ad_request_keyword;
  std::string app_open_unit_id;
  std::string rewarded_interstitial_unit_id;

  // Game-wide state.
  static GoogleAdMobController* instance;
  static bool need_request;
  static std::int32_t r_count;

  // The local clock the app-open expiry is measured on (tests replace it).
  std::function<std::chrono::system_clock::time_point()> local_clock;

  // Copies the ad settings (unit identifiers, test device, keyword) from the settings file.
  void apply_settings(const GameSettings& settings);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void RequestBannerAdleft();
  void RequestBannerAdright();
  void DestroyBannerAdleft();
  void DestroyBannerAdright();
  void RequestAndLoadInterstitialAd();
  void ShowInterstitialAd();
  void DestroyInterstitialAd();
  void RequestAndLoadRewardedAd();
  void ShowRewardedAd();
  // Main thread; the SDK's report is handed over to it. The reward's type and amount are unused.
  void HandleUserEarnedReward(const ads::Reward& args = {});
  void RequestAndLoadRewardedInterstitialAd();
  void ShowRewardedInterstitialAd();
  void RequestAndLoadAppOpenAd();
  void OnAppOpenAdLoad(std::shared_ptr<ads::AppOpenAd> ad, const ads::AdError* error);
  void OnAppStateChanged(ads::AppState state);  // the SDK's thread
  bool IsAppOpenAdAvailable() const;
  void ShowAppOpenAd();
  void OpenAdInspector();
  ads::AdRequest CreateAdRequest() const;
  void PrintStatus(const std::string& message);

 private:
  struct Link;  // what the SDK-thread handlers hold instead of `this`
  void HandleInitCompleteAction(const ads::InitializationStatus& status);
  ads::MobileAds* sdk() const;
  void subscribe_paid(ads::Event<ads::AdValue>& paid, const std::string& kind_message);

  std::shared_ptr<Link> link_;
  bool duplicate_ = false;  // destroyed itself on waking
};

// The paid-event status line: "{0} (currency: {1}, value: {2}".
std::string paid_event_line(const std::string& kind_message, const ads::AdValue& value);
// A double in its default text form: integral values without a fraction ("10"), else shortest.
std::string default_double_text(double value);

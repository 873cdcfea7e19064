// The game's one gateway to the ads SDK (see src/platform/ads.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine.h"

namespace ads {
class AppOpenAd;
class BannerView;
class InterstitialAd;
class RewardedAd;
class RewardedInterstitialAd;
class AdRequest;
struct AdError;
struct Reward;
enum class AppState;
}  // namespace ads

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

  void Awake() override;
  void Start() override;

  void RequestBannerAdleft();
  void RequestBannerAdright();
  void DestroyBannerAdleft();
  void DestroyBannerAdright();
  void RequestAndLoadInterstitialAd();
  void ShowInterstitialAd();
  void DestroyInterstitialAd();
  void RequestAndLoadRewardedAd();
  void ShowRewardedAd();
  void HandleUserEarnedReward();
  void RequestAndLoadRewardedInterstitialAd();
  void ShowRewardedInterstitialAd();
  void RequestAndLoadAppOpenAd();
  void OnAppOpenAdLoad(std::shared_ptr<ads::AppOpenAd> ad, const ads::AdError* error);
  void OnAppStateChanged(ads::AppState state);
  bool IsAppOpenAdAvailable() const;
  void ShowAppOpenAd();
  void OpenAdInspector();
  ads::AdRequest CreateAdRequest() const;
  void PrintStatus(const std::string& message);
};

#include "ads/AdOnOff.h"

#include "ads/GoogleAdMobController.h"

// Order matters for the controller: banner before the interstitial on enable, interstitial
// before the banner on disable.
void AdOnOff::OnEnable() {
  GoogleAdMobController* ads = GoogleAdMobController::instance;
  if (!ads) return;
  ads->RequestBannerAdright();
  ads->ShowInterstitialAd();
}

void AdOnOff::OnDisable() {
  GoogleAdMobController* ads = GoogleAdMobController::instance;
  if (!ads) return;
  ads->RequestAndLoadInterstitialAd();
  ads->DestroyBannerAdright();
}

void AdOnOff::Start() {
  engine().time().time_scale = 1.0;
}

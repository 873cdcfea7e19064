/*
 * Settles an owed reward first, then requests ads and leaves the timed steps to coroutines.
 */
#include "state/boot.h"

#include "ads/GoogleAdMobController.h"
#include "ads/reward.h"

void startgamee::Start() {
  reward::pay_owed(engine().store());
  if (auto* ads = GoogleAdMobController::instance) {
    ads->RequestAndLoadRewardedAd();
    ads->RequestAndLoadInterstitialAd();
  }
  start_sequence(loadlevell());
}

eng::Sequence startgamee::loadlevell() {
  co_await eng::seconds(2);
  // Looked up afresh after the wait, so a controller set or cleared during those 2 s is seen as it
  // now stands.
  if (auto* ads = GoogleAdMobController::instance) {
    ads->RequestBannerAdleft();
    ads->RequestBannerAdright();
  }
  co_await eng::seconds(1);
  engine().scenes().load("mainmanu");
}

void starr::Start() {
  start_sequence(loadstart());
}

eng::Sequence starr::loadstart() {
  co_await eng::seconds(2);
  if (start_pic) start_pic->set_active(false);
}

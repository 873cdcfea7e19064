/*
 * Runs as a coroutine that looks up the ad controller after the first wait, so a missing one
 * merely skips the ad.
 */
#include "state/loading.h"

#include "ads/GoogleAdMobController.h"

eng::Sequence loading_sequence(double first, double second, std::function<void()> change_scene) {
  co_await eng::seconds(first);
  if (GoogleAdMobController::instance) GoogleAdMobController::instance->ShowInterstitialAd();
  co_await eng::seconds(second);
  change_scene();
}

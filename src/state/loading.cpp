#include "state/loading.h"

#include "ads/GoogleAdMobController.h"

// On the unscaled clock: the time scale is 1 whenever one starts (the menu never pauses and a
// level's transitions set it), so the times are the same, and a pause that slips in under the
// panel cannot strand it.
eng::Sequence loading_sequence(double first, double second, std::function<void()> change_scene) {
  co_await eng::unscaled_seconds(first);
  if (GoogleAdMobController::instance) GoogleAdMobController::instance->ShowInterstitialAd();
  co_await eng::unscaled_seconds(second);
  change_scene();
}

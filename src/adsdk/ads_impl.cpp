/*
 * Forwards the ad handles' calls to the shared core, passing the handle itself as a shared
 * pointer, so handles must be owned by one. Without a core, calls do nothing and is_loaded answers
 * false. Ad state and the stored reward callback are accessed here under the core's mutex.
 */
#include "adsdk/ads_impl.h"

namespace adsdk {

namespace {
bool state_is(const AdBase& ad, AdState s) {
  auto c = ad.core();
  if (!c) return false;
  std::lock_guard lock(c->mu);
  return ad.state == s;
}
}  // namespace

void SimBanner::load_ad(const ads::AdRequest& request) {
  if (auto c = core()) c->start_load(shared_from_this(), request);
}
void SimBanner::destroy() {
  if (auto c = core()) c->destroy(shared_from_this());
}

void SimInterstitial::load_ad(const ads::AdRequest& request) {
  if (auto c = core()) c->start_load(shared_from_this(), request);
}
bool SimInterstitial::is_loaded() const {
  return state_is(*this, AdState::Loaded);
}
void SimInterstitial::show() {
  if (auto c = core()) c->request_show(shared_from_this());
}
void SimInterstitial::destroy() {
  if (auto c = core()) c->destroy(shared_from_this());
}

void SimRewarded::load_ad(const ads::AdRequest& request) {
  if (auto c = core()) c->start_load(shared_from_this(), request);
}
bool SimRewarded::is_loaded() const {
  return state_is(*this, AdState::Loaded);
}
void SimRewarded::show() {
  if (auto c = core()) c->request_show(shared_from_this());
}
void SimRewarded::destroy() {
  if (auto c = core()) c->destroy(shared_from_this());
}

void SimRewardedInterstitial::show(std::function<void(const ads::Reward&)> on_reward) {
  auto c = core();
  if (!c) return;
  {
    std::lock_guard lock(c->mu);
    // Stored before the show is requested, so the callback is in place when a reward comes.
    on_show_reward = std::move(on_reward);
  }
  c->request_show(shared_from_this());
}

void SimRewardedInterstitial::emit_reward(const ads::Reward& r) {
  std::function<void(const ads::Reward&)> cb;
  if (auto c = core()) {
    std::lock_guard lock(c->mu);
    // Copied under the lock but called after its release, so the callback may use the ad again
    // without deadlocking.
    cb = on_show_reward;
  }
  if (cb) cb(r);
}

void SimAppOpen::show() {
  if (auto c = core()) c->request_show(shared_from_this());
}

}  // namespace adsdk

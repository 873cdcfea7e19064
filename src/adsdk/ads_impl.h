// The simulated ad handles: each format's SDK interface on top of the shared AdBase state.
#pragma once

#include "adsdk/core.h"

namespace adsdk {

// The emit overrides raise the events of the SDK interface, so code holding only an AdBase can
// report to subscribers without knowing the format. A banner reports loading and payment but
// overrides nothing for opening or closing.
class SimBanner final : public ads::BannerView, public AdBase {
 public:
  using AdBase::AdBase;
  void load_ad(const ads::AdRequest& request) override;
  void destroy() override;
  void emit_loaded() override { loaded.emit(); }
  void emit_load_failed(const ads::AdError& e) override { load_failed.emit(e); }
  void emit_paid(const ads::AdValue& v) override { paid.emit(v); }
};

// Adds a loaded test and a show step to what the banner has, along with the opening and closing
// reports.
class SimInterstitial final : public ads::InterstitialAd, public AdBase {
 public:
  using AdBase::AdBase;
  void load_ad(const ads::AdRequest& request) override;
  bool is_loaded() const override;
  void show() override;
  void destroy() override;
  void emit_loaded() override { loaded.emit(); }
  void emit_load_failed(const ads::AdError& e) override { load_failed.emit(e); }
  void emit_opened() override { opening.emit(); }
  void emit_closed() override { closed.emit(); }
  void emit_paid(const ads::AdValue& v) override { paid.emit(v); }
};

// Works like the interstitial, plus a reward that goes out as an event, so it reaches whoever
// subscribed before the ad was shown.
class SimRewarded final : public ads::RewardedAd, public AdBase {
 public:
  using AdBase::AdBase;
  void load_ad(const ads::AdRequest& request) override;
  bool is_loaded() const override;
  void show() override;
  void destroy() override;
  void emit_loaded() override { loaded.emit(); }
  void emit_load_failed(const ads::AdError& e) override { load_failed.emit(e); }
  void emit_opened() override { opening.emit(); }
  void emit_closed() override { closed.emit(); }
  void emit_paid(const ads::AdValue& v) override { paid.emit(v); }
  void emit_reward(const ads::Reward& r) override { user_earned_reward.emit(r); }
};

// Shared by the two formats that are handed over loaded.
template <class Interface>
class SimLoadedFullScreen : public Interface, public AdBase {
 public:
  using AdBase::AdBase;
  // Written once here for both formats, with the same forwarding as the other handles.
  void destroy() override {
    if (auto c = core()) c->destroy(shared_from_this());
  }
  // `this->` is required: the events belong to a base that depends on the template parameter,
  // where plain names aren't looked up.
  void emit_opened() override { this->presented.emit(); }
  void emit_impression() override { this->impression.emit(); }
  void emit_closed() override { this->dismissed.emit(); }
  void emit_failed_to_present(const ads::AdError& e) override { this->failed_to_present.emit(e); }
  void emit_paid(const ads::AdValue& v) override { this->paid.emit(v); }
};

// The reward goes to the callback passed to show(), not to an event, so emit_reward is overridden
// to call it.
class SimRewardedInterstitial final : public SimLoadedFullScreen<ads::RewardedInterstitialAd> {
 public:
  using SimLoadedFullScreen::SimLoadedFullScreen;
  void show(std::function<void(const ads::Reward&)> on_reward) override;
  void emit_reward(const ads::Reward& r) override;
};

// Doesn't override emit_reward, as this format's show() takes no reward callback.
class SimAppOpen final : public SimLoadedFullScreen<ads::AppOpenAd> {
 public:
  using SimLoadedFullScreen::SimLoadedFullScreen;
  void show() override;
};

}  // namespace adsdk

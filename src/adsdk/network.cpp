/*
 * Puts the ads interfaces in front of a Core that it shares with the engine's frame hook.
 * Settings, flags and read-only views go straight to the core's fields under its mutex, while
 * callbacks and events are posted to the worker and reach the caller on that thread, no sooner
 * than the next frame. The engine hands out this object under five service types until the
 * destructor detaches the core, stops the worker and takes the entries back.
 */
#include "adsdk/network.h"

#include <algorithm>

#include "adsdk/ads_impl.h"
#include "adsdk/core.h"

namespace adsdk {

Network::Network(eng::Engine& engine, NetworkConfig cfg)
    : engine_(engine), core_(std::make_shared<Core>(engine, cfg)) {
  // The hook keeps the core alive: the engine has no way to remove it.
  engine_.add_frame_hook([core = core_](double now) { core->on_frame(now); });
  engine_.provide<Network>(this);
  engine_.provide<ads::MobileAds>(this);
  engine_.provide<ads::AdOverlay>(this);
  engine_.provide<eng::TouchShield>(this);
  engine_.provide<eng::ForegroundListener>(this);
}

// The order matters: detach() turns later frames into no-ops, then stop() drops the queued tasks,
// some of which hold this, before the members go.
Network::~Network() {
  core_->detach();
  core_->worker.stop();
  // Another Network may have registered since; only entries still pointing here are cleared.
  if (engine_.service<Network>() == this) engine_.provide<Network>(nullptr);
  if (engine_.service<ads::MobileAds>() == this) engine_.provide<ads::MobileAds>(nullptr);
  if (engine_.service<ads::AdOverlay>() == this) engine_.provide<ads::AdOverlay>(nullptr);
  if (engine_.service<eng::TouchShield>() == this) engine_.provide<eng::TouchShield>(nullptr);
  if (engine_.service<eng::ForegroundListener>() == this)
    engine_.provide<eng::ForegroundListener>(nullptr);
}

// The flag is read when a load finishes, so loads already waiting are affected as well.
void Network::set_offline(bool offline) {
  std::lock_guard lock(core_->mu);
  core_->cfg.offline = offline;
}

void Network::set_fill_rate(double rate) {
  std::lock_guard lock(core_->mu);
  core_->cfg.fill_rate = std::clamp(rate, 0.0, 1.0);
}

// A load fixes its due time as it starts, so this applies to later loads only.
void Network::set_latency(double seconds) {
  std::lock_guard lock(core_->mu);
  core_->cfg.load_latency = std::max(0.0, seconds);
}

void Network::set_app_foreground(bool foreground) {
  {
    std::lock_guard lock(core_->mu);
    if (core_->foreground == foreground) return;  // focus events repeat; report changes only
    core_->foreground = foreground;
  }
  const auto state = foreground ? ads::AppState::Foreground : ads::AppState::Background;
  core_->worker.post(core_->main_now(), [this, state](double) { app_state_changed.emit(state); });
}

void Network::fire_reward_from_worker(const std::string& type, double amount) {
  core_->fire_reward(type, amount);
}

OverlayState Network::overlay() const {
  return core_->overlay();
}

bool Network::fullscreen_shown() const {
  return core_->fullscreen_shown();
}

void Network::touch_fullscreen() {
  core_->touch_fullscreen();
}

// Returns whether the overlay used the touch. Closing a full-screen ad is only queued, so further
// touches still land on the ad until the worker has run the task; the inspector closes at once.
bool Network::take_touch(eng::Vec2 screen, eng::Vec2 p) {
  switch (ads::hit_ad_overlay(overlay(), screen, p)) {
    case ads::AdTouch::None:
      return false;
    case ads::AdTouch::CloseFullscreen:
      touch_fullscreen();
      break;
    case ads::AdTouch::CloseInspector:
      close_inspector();
      break;
    case ads::AdTouch::Swallowed:
      break;
  }
  return true;
}

// The same hit test as take_touch(), without closing anything.
bool Network::covers(eng::Vec2 screen, eng::Vec2 p) const {
  return ads::hit_ad_overlay(overlay(), screen, p) != ads::AdTouch::None;
}

void Network::close_inspector() {
  std::lock_guard lock(core_->mu);
  core_->inspector_open = false;
}

std::vector<RequestRecord> Network::requests() const {
  std::lock_guard lock(core_->mu);
  return core_->requests;
}

bool Network::initialized() const {
  std::lock_guard lock(core_->mu);
  return core_->initialized;
}

bool Network::pause_on_background() const {
  std::lock_guard lock(core_->mu);
  return core_->pause_on_background;
}

ads::RequestConfiguration Network::request_configuration() const {
  std::lock_guard lock(core_->mu);
  return core_->request_config;
}

bool Network::app_foreground() const {
  std::lock_guard lock(core_->mu);
  return core_->foreground;
}

void Network::set_ios_app_pause_on_background(bool pause) {
  std::lock_guard lock(core_->mu);
  core_->pause_on_background = pause;
}

void Network::set_request_configuration(const ads::RequestConfiguration& config) {
  std::lock_guard lock(core_->mu);
  core_->request_config = config;
}

void Network::initialize(std::function<void(const ads::InitializationStatus&)> on_complete) {
  double delay = 0;
  {
    std::lock_guard lock(core_->mu);
    delay = std::max(0.0, core_->cfg.init_delay);
  }
  // A plain pointer is enough: the core owns the worker holding this task, so a shared one would
  // form a cycle while it waits.
  Core* core = core_.get();
  core->worker.post(core->main_now() + delay, [core, done = std::move(on_complete)](double) {
    {
      std::lock_guard lock(core->mu);
      core->initialized = true;
    }
    ads::InitializationStatus status;
    status.adapters.push_back({"adsdk.SimulatedNetwork", true, "Ready"});
    if (done) done(status);
  });
}

std::shared_ptr<ads::BannerView> Network::create_banner(const std::string& unit, ads::AdSize size,
                                                        ads::AdPosition position) {
  auto ad = core_->make_ad<SimBanner>(Format::Banner, unit);
  // make_ad() has already listed the banner, and overlay() may read these fields from another
  // thread, hence the lock.
  std::lock_guard lock(core_->mu);
  ad->size = size;
  ad->position = position;
  return ad;
}

std::shared_ptr<ads::InterstitialAd> Network::create_interstitial(const std::string& unit) {
  return core_->make_ad<SimInterstitial>(Format::Interstitial, unit);
}

std::shared_ptr<ads::RewardedAd> Network::create_rewarded(const std::string& unit) {
  return core_->make_ad<SimRewarded>(Format::Rewarded, unit);
}

// The caller gets no handle until the load succeeds: the closure keeps the ad alive meanwhile, and
// after a failure the ad goes with the task.
void Network::load_rewarded_interstitial(const std::string& unit, const ads::AdRequest& request,
                                         ads::RewardedInterstitialLoadCallback done) {
  auto ad = core_->make_ad<SimRewardedInterstitial>(Format::RewardedInterstitial, unit);
  core_->start_load(ad, request, [ad, done = std::move(done)](const ads::AdError* error) {
    if (!done) return;
    if (error)
      done(nullptr, error);
    else
      done(ad, nullptr);
  });
}

// Works like load_rewarded_interstitial(); the orientation has no effect.
void Network::load_app_open(const std::string& unit, ads::ScreenOrientation /*orientation*/,
                            const ads::AdRequest& request, ads::AppOpenLoadCallback done) {
  auto ad = core_->make_ad<SimAppOpen>(Format::AppOpen, unit);
  core_->start_load(ad, request, [ad, done = std::move(done)](const ads::AdError* error) {
    if (!done) return;
    if (error)
      done(nullptr, error);
    else
      done(ad, nullptr);
  });
}

// Being offline is judged when the task runs, and inspector_open is set before done is called with
// null. The error is local to the task, so done must copy it to keep it.
void Network::open_ad_inspector(std::function<void(const ads::AdError*)> done) {
  Core* core = core_.get();
  core->worker.post(core->main_now(), [core, done = std::move(done)](double) {
    std::optional<ads::AdError> err;
    {
      std::lock_guard lock(core->mu);
      if (core->cfg.offline)
        err = ads::AdError{ads::error_code::network, "adsdk",
                           "The inspector needs a network connection."};
      else
        core->inspector_open = true;
    }
    if (done) done(err ? &*err : nullptr);
  });
}

}  // namespace adsdk

/*
 * Moves simulated ads through their states and turns each step into a report on the worker thread.
 * start_load() and request_show() change the ad's state under mu at once, then post a task that
 * checks the state again, since a newer load or a destroy may have come in between. An ad's
 * load_token voids older loads, and the token in showing_ voids timers of an ad no longer on
 * screen. At most one full-screen ad is up at a time, passing through present(), countdown_over()
 * and close().
 */
#include "adsdk/core.h"

#include <algorithm>

namespace adsdk {

namespace {
constexpr const char* kDomain = "adsdk";
// How long the "reward earned" card stays in the window before it closes by itself.
constexpr double kRewardCardSeconds = 2.0;

bool rewarded_kind(Format f) {
  return f == Format::Rewarded || f == Format::RewardedInterstitial;
}
}  // namespace

const char* format_name(Format f) {
  switch (f) {
    case Format::Banner:
      return "banner";
    case Format::Interstitial:
      return "interstitial";
    case Format::Rewarded:
      return "rewarded";
    case Format::RewardedInterstitial:
      return "rewarded_interstitial";
    case Format::AppOpen:
      return "app_open";
  }
  return "unknown";
}

const char* state_name(AdState s) {
  switch (s) {
    case AdState::Created:
      return "created";
    case AdState::Loading:
      return "loading";
    case AdState::Loaded:
      return "loaded";
    case AdState::Failed:
      return "failed to load";
    case AdState::Showing:
      return "showing";
    case AdState::Shown:
      return "shown";
    case AdState::Destroyed:
      return "destroyed";
  }
  return "unknown";
}

Core::Core(eng::Engine& e, NetworkConfig c) : engine(e), worker(c.headless), cfg(c), rng_(c.seed) {}

// worker is declared ahead of mu, cfg and the ad lists, so it would be destroyed after them;
// stopping it here keeps a running task from using fields already gone.
Core::~Core() {
  worker.stop();
}

void Core::on_frame(double unscaled_now) {
  {
    // Released before advance(): when headless, advance() waits for tasks that take mu themselves,
    // and holding it would deadlock.
    std::lock_guard lock(mu);
    if (detached_) return;
  }
  worker.advance(unscaled_now);
}

void Core::detach() {
  std::lock_guard lock(mu);
  detached_ = true;
}

double Core::main_now() const {
  return engine.unscaled_now();
}

std::uint64_t Core::next_id() {
  std::lock_guard lock(mu);
  return ++ids_;
}

void Core::register_ad(std::shared_ptr<AdBase> ad) {
  std::lock_guard lock(mu);
  // The weak pointers do not keep ads alive, so entries whose ad is gone are dropped whenever a
  // new one comes in.
  std::erase_if(ads_, [](const std::weak_ptr<AdBase>& w) { return w.expired(); });
  ads_.push_back(ad);
}

std::optional<ads::AdError> Core::roll_outcome(const AdBase& ad) {
  if (ad.unit.empty())
    return ads::AdError{ads::error_code::invalid_request, kDomain,
                        "Invalid request: the ad unit is empty."};
  if (cfg.offline)
    return ads::AdError{ads::error_code::network, kDomain, "Network error: no connection."};
  // At a rate of 1 no number is drawn, so rng_ does not move. Draws lie in [0, 1): with 0.25, a
  // draw of 0.2 fills and 0.25 does not, and at 0 no draw fills.
  if (cfg.fill_rate < 1.0) {
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    if (!(draw(rng_) < cfg.fill_rate))
      return ads::AdError{ads::error_code::no_fill, kDomain, "No fill."};
  }
  return std::nullopt;
}

void Core::start_load(const std::shared_ptr<AdBase>& ad, const ads::AdRequest& request,
                      std::function<void(const ads::AdError*)> done) {
  const double now = main_now();
  double due = now;
  std::uint64_t token = 0;
  {
    std::lock_guard lock(mu);
    // An ad that is destroyed or being shown ignores the call: no request is recorded and done is
    // not run.
    if (ad->state == AdState::Destroyed || ad->state == AdState::Showing) return;
    ad->state = AdState::Loading;
    // Two loads in a row on a new ad take tokens 1 and 2; the first task then finds 2 and returns
    // without a report or a call to done.
    token = ++ad->load_token;
    // Only the recent requests are kept: a long session loads hundreds of levels.
    if (requests.size() >= kRequestsKept) requests.erase(requests.begin());
    requests.push_back(RequestRecord{format_name(ad->format), ad->unit, request.keywords(), now});
    due = now + std::max(0.0, cfg.load_latency);
  }
  worker.post(due, [this, ad, token, done = std::move(done)](double) {
    std::optional<ads::AdError> err;
    {
      std::lock_guard lock(mu);
      if (ad->load_token != token || ad->state != AdState::Loading) return;
      // The outcome is settled when the load falls due, not when it starts, so going offline
      // during the wait makes it fail.
      err = roll_outcome(*ad);
      ad->state = err ? AdState::Failed : AdState::Loaded;
      if (!err && ad->format == Format::Rewarded) last_loaded_rewarded_ = ad;
    }
    if (err) {
      ad->emit_load_failed(*err);
    } else {
      ad->emit_loaded();
      // A banner earns as it appears; full-screen formats when they are shown.
      if (ad->format == Format::Banner) ad->emit_paid(paid_value(ad->format));
    }
    if (done) done(err ? &*err : nullptr);
  });
}

void Core::request_show(const std::shared_ptr<AdBase>& ad) {
  bool ready = false;
  {
    // Used up at once: a second show in the same frame finds it not ready.
    std::lock_guard lock(mu);
    ready = ad->state == AdState::Loaded;
    if (ready) ad->state = AdState::Showing;
  }
  worker.post(main_now(), [this, ad, ready](double now) { present(ad, ready, now); });
}

void Core::present(const std::shared_ptr<AdBase>& ad, bool ready, double now) {
  // The formats handed over loaded tell why they did not show; the others show nothing.
  const bool tells = ad->format == Format::RewardedInterstitial || ad->format == Format::AppOpen;
  std::optional<ads::AdError> fail;
  std::uint64_t token = 0;
  double ends = now;
  {
    std::lock_guard lock(mu);
    // Either the ad was not Loaded when asked, or it was destroyed since. Showing with ready false
    // means an earlier request took the ad, hence already_shown.
    if (!ready || ad->state != AdState::Showing) {
      if (ad->state == AdState::Destroyed)
        fail = ads::AdError{ads::error_code::not_ready, kDomain, "The ad has been destroyed."};
      else if (ad->state == AdState::Shown || ad->state == AdState::Showing)
        fail =
            ads::AdError{ads::error_code::already_shown, kDomain, "The ad has already been shown."};
      else
        fail = ads::AdError{ads::error_code::not_ready, kDomain, "The ad is not ready."};
    } else if (showing_) {
      // The refused ad is used up too: it goes to Shown without opening and needs a new load.
      ad->state = AdState::Shown;
      fail = ads::AdError{ads::error_code::already_shown, kDomain,
                          "Another full-screen ad is already showing."};
    } else {
      double length = 0;
      switch (ad->format) {
        case Format::Interstitial:
        case Format::AppOpen:
          length = cfg.headless ? 0.0 : cfg.interstitial_seconds;
          break;
        case Format::Rewarded:
        case Format::RewardedInterstitial:
          length = cfg.rewarded_seconds;
          break;
        case Format::Banner:
          return;
      }
      token = ++show_tokens_;
      // now is the task's due time: a rewarded ad asked for at 2.0 with the default 8 seconds ends
      // at 10.0, whichever frame runs the task.
      ends = now + std::max(0.0, length);
      showing_ = Showing{ad, token, ends, false};
    }
  }
  if (fail) {
    if (tells) ad->emit_failed_to_present(*fail);
    return;
  }
  // mu is free here, so a handler may call back in, even to destroy the ad; the countdown posted
  // below then finds its token gone.
  ad->emit_opened();
  ad->emit_impression();
  ad->emit_paid(paid_value(ad->format));
  worker.post(ends, [this, token](double t) { countdown_over(token, t); });
}

// Runs when the countdown ends. An interstitial or app-open ad closes right away; a rewarded one
// reports its reward first and, in the window, stays up for the card: ending at 10.0, it closes at
// 12.0. Closing early empties showing_, so the countdown then reports no reward.
void Core::countdown_over(std::uint64_t token, double now) {
  std::shared_ptr<AdBase> ad;
  ads::Reward reward;
  double close_at = now;
  {
    std::lock_guard lock(mu);
    if (!showing_ || showing_->token != token) return;  // closed early
    ad = showing_->ad;
    if (rewarded_kind(ad->format)) {
      showing_->reward_earned = true;
      close_at = cfg.headless ? now : now + kRewardCardSeconds;
      showing_->ends_at = close_at;
      reward = ads::Reward{cfg.reward_type, cfg.reward_amount};
    }
  }
  if (!rewarded_kind(ad->format)) {
    close(token);
    return;
  }
  ad->emit_reward(reward);
  if (close_at <= now)
    close(token);
  else
    worker.post(close_at, [this, token](double) { close(token); });
}

// The countdown, the card timer and a touch can all ask for the same close; the token lets the
// first one through and the rest return.
void Core::close(std::uint64_t token) {
  std::shared_ptr<AdBase> ad;
  {
    std::lock_guard lock(mu);
    if (!showing_ || showing_->token != token) return;
    ad = showing_->ad;
    showing_.reset();
    // Set before emit_closed(), because start_load() refuses an ad that is still Showing and a
    // handler may load the next one.
    if (ad->state == AdState::Showing) ad->state = AdState::Shown;
  }
  ad->emit_closed();
}

void Core::destroy(const std::shared_ptr<AdBase>& ad) {
  std::lock_guard lock(mu);
  if (ad->state == AdState::Destroyed) return;
  ad->state = AdState::Destroyed;
  ++ad->load_token;  // a load still on its way lands nowhere
  // Frees the screen for another ad without emit_closed(); the pending timers find no matching
  // token and do nothing.
  if (showing_ && showing_->ad == ad) showing_.reset();
}

void Core::touch_fullscreen() {
  worker.post(main_now(), [this](double) {
    std::uint64_t token = 0;
    {
      std::lock_guard lock(mu);
      if (!showing_) return;
      token = showing_->token;
    }
    close(token);
  });
}

// Only reports: reward_earned and the countdown stay as they are, so a shown ad can still report
// its own reward later.
void Core::fire_reward(const std::string& type, double amount) {
  worker.post(main_now(), [this, reward = ads::Reward{type, amount}](double) {
    std::shared_ptr<AdBase> target;
    {
      std::lock_guard lock(mu);
      if (showing_ && rewarded_kind(showing_->ad->format))
        target = showing_->ad;
      else
        target = last_loaded_rewarded_.lock();
    }
    if (target) target->emit_reward(reward);
  });
}

ads::AdValue Core::paid_value(Format f) {
  ads::AdValue v;
  v.currency_code = "USD";
  v.precision = ads::AdValue::Precision::Estimated;
  switch (f) {
    case Format::Banner:
      v.value = 2500;
      break;
    case Format::Interstitial:
      v.value = 45000;
      break;
    case Format::Rewarded:
      v.value = 120000;
      break;
    case Format::RewardedInterstitial:
      v.value = 90000;
      break;
    case Format::AppOpen:
      v.value = 30000;
      break;
  }
  return v;
}

bool Core::fullscreen_shown() const {
  std::lock_guard lock(mu);
  return showing_.has_value();
}

OverlayState Core::overlay() const {
  OverlayState out;
  // Read before mu is taken, so the worker's own lock is not acquired while mu is held.
  const double now = worker.horizon();
  std::lock_guard lock(mu);
  int held = 0;
  std::vector<std::string> lines;
  for (const auto& w : ads_) {
    auto ad = w.lock();
    if (!ad || ad->state == AdState::Destroyed) continue;
    ++held;
    if (ad->format == Format::Banner && ad->state == AdState::Loaded) {
      out.banners.push_back(OverlayBanner{ad->position == ads::AdPosition::TopRight, ad->size.width,
                                          ad->size.height, ad->unit});
    }
    std::string line = std::string(format_name(ad->format)) + " " + ad->unit;
    if (ad->format == Format::Banner)
      line += ad->position == ads::AdPosition::TopRight ? " (top-right)" : " (top-left)";
    lines.push_back(line + ": " + state_name(ad->state));
  }
  if (showing_) {
    OverlayFullscreen f;
    switch (showing_->ad->format) {
      case Format::Interstitial:
        f.kind = OverlayFullscreen::Interstitial;
        break;
      case Format::Rewarded:
        f.kind = OverlayFullscreen::Rewarded;
        break;
      case Format::RewardedInterstitial:
        f.kind = OverlayFullscreen::RewardedInterstitial;
        break;
      case Format::AppOpen:
        f.kind = OverlayFullscreen::AppOpen;
        break;
      case Format::Banner:
        break;
    }
    // With ends_at 10.0 and the horizon at 7.5 this gives 2.5; past the end it stays at 0 until
    // the worker has closed the ad.
    f.seconds_left = std::max(0.0, showing_->ends_at - now);
    f.reward_earned = showing_->reward_earned;
    f.unit = showing_->ad->unit;
    out.fullscreen = f;
  }
  out.inspector_open = inspector_open;
  out.inspector_lines.push_back(std::string("Ads held: ") + std::to_string(held) + " (" +
                                (initialized ? "initialized" : "initializing") + ", " +
                                (cfg.offline ? "offline" : "online") + ")");
  out.inspector_lines.insert(out.inspector_lines.end(), lines.begin(), lines.end());
  return out;
}

}  // namespace adsdk

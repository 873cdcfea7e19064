/*
 * Requests, shows and drops ads of five formats through the SDK service and carries the SDK's
 * callbacks back to the game. Awake claims the shared instance and connects the link; Start then
 * configures the SDK and subscribes to app state. Callbacks capture the link: plain status lines
 * are logged under its mutex, while field changes and rewards are posted to the main thread, where
 * the controller is looked up again before the work runs. Banners, interstitials and rewarded ads
 * are created first and then loaded, whereas rewarded interstitials and app-open ads arrive
 * through a load callback.
 */
#include "ads/GoogleAdMobController.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <optional>

#include "menu/mainmanu.h"
#include "state/coins.h"
#include "state/keys.h"
#include "state/settings.h"

// The SDK's handlers run on its thread and may outlive the controller (the SDK keeps their ads).
// They hold this link, not the controller: `ctrl` is cleared under the lock when the controller
// goes, so a handler either finishes with a live controller or finds it gone.
struct GoogleAdMobController::Link : std::enable_shared_from_this<Link> {
  // Not recursive: code that runs with it held must use post_locked, because on_main or log would
  // lock it a second time.
  std::mutex mu;
  GoogleAdMobController* ctrl = nullptr;
  eng::Engine* engine = nullptr;

  // Writes a status line from the SDK's thread (the log is thread-safe).
  void log(const std::string& line) {
    // Held through the call, so OnDestroy and the destructor wait until the line is written.
    std::lock_guard lock(mu);
    if (ctrl) ctrl->PrintStatus(line);
  }
  // Runs `work` on the main thread at the start of the next frame, if the controller still lives.
  void on_main(std::function<void(GoogleAdMobController&)> work) {
    std::lock_guard lock(mu);
    if (!ctrl) return;
    post_locked(std::move(work));
  }
  // The same, for a caller that already holds `mu` with a live controller.
  void post_locked(std::function<void(GoogleAdMobController&)> work) {
    if (!engine) return;  // never woke as the live controller
    // `self` keeps the link alive until the work runs, even if the controller has gone by then.
    engine->post_to_main([self = shared_from_this(), work = std::move(work)] {
      GoogleAdMobController* c = nullptr;
      {
        // Covers only the read, so the work itself may reach handlers that take the lock. This
        // relies on the controller being torn down on the main thread too.
        std::lock_guard lock(self->mu);
        c = self->ctrl;
      }
      if (c) work(*c);
    });
  }
};

std::string paid_event_line(const std::string& kind_message, const ads::AdValue& value) {
  return kind_message + " (currency: " + value.currency_code +
         ", value: " + std::to_string(value.value);
}

std::string default_double_text(double value) {
  // 10.0 takes this path and gives "10"; 0.5 goes on to to_chars. The bound keeps the cast within
  // long long, and infinities and NaN are turned away before it.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

GoogleAdMobController::GoogleAdMobController()
    : APPOPEN_TIMEOUT(std::chrono::hours(4)),
      local_clock([] { return std::chrono::system_clock::now(); }),
      link_(std::make_shared<Link>()) {}

// Repeats the teardown of OnDestroy, so the link is cut even if the object is freed without that
// call.
GoogleAdMobController::~GoogleAdMobController() {
  {
    std::lock_guard lock(link_->mu);
    link_->ctrl = nullptr;
  }
  // A duplicate going away must leave the pointer to the live controller alone.
  if (instance == this) instance = nullptr;
}

void GoogleAdMobController::apply_settings(const GameSettings& s) {
  gameid = s.gameid;
  leftbannerid = s.leftbannerid;
  rightbannerid = s.rightbannerid;
  Interstitial_id = s.Interstitial_id;
  rewardadid = s.rewardadid;
  ad_request_keyword = s.ad_request_keyword;
  app_open_unit_id = s.app_open_unit_id;
  rewarded_interstitial_unit_id = s.rewarded_interstitial_unit_id;
}

// Looked up at each use and null when no SDK is registered, so callers test it before going on.
ads::MobileAds* GoogleAdMobController::sdk() const {
  return engine().service<ads::MobileAds>();
}

void GoogleAdMobController::PrintStatus(const std::string& message) {
  engine().log(message);
}

void GoogleAdMobController::Awake() {
  // Comes before the duplicate test, so a second controller waking also sets this game-wide count
  // back to 1.
  r_count = 1;
  if (instance != nullptr && instance != this) {
    // Makes Start return early, so a duplicate doesn't configure the SDK or subscribe to it. Its
    // link also stays unconnected.
    duplicate_ = true;
    engine().destroy(object());
    return;
  }
  instance = this;
  object().dont_destroy_on_load();
  std::lock_guard lock(link_->mu);
  link_->ctrl = this;
  link_->engine = &engine();
}

void GoogleAdMobController::Start() {
  if (duplicate_) return;
  ads::MobileAds* s = sdk();
  if (!s) return;
  s->set_ios_app_pause_on_background(true);
  std::vector<std::string> device_ids{"SIMULATOR", gameid};
  ads::RequestConfiguration config;
  config.tag_for_child_directed_treatment = ads::TagForChildDirectedTreatment::Unspecified;
  config.test_device_ids = device_ids;
  // Handed over before initialize, so the test devices are already set when the SDK starts up.
  s->set_request_configuration(config);
  // The link is locked for the whole call, here and in the app-state handler. The methods called
  // must therefore log through the engine and not through the link.
  s->initialize([link = link_](const ads::InitializationStatus& status) {
    std::lock_guard lock(link->mu);
    if (link->ctrl) link->ctrl->HandleInitCompleteAction(status);
  });
  s->app_state_changed.subscribe([link = link_](const ads::AppState& state) {
    std::lock_guard lock(link->mu);
    if (link->ctrl) link->ctrl->OnAppStateChanged(state);
  });
}

void GoogleAdMobController::OnDestroy() {
  {
    std::lock_guard lock(link_->mu);
    link_->ctrl = nullptr;
  }
  if (instance == this) instance = nullptr;
}

void GoogleAdMobController::HandleInitCompleteAction(const ads::InitializationStatus& /*status*/) {
  engine().log("Initialization complete.");
}

ads::AdRequest GoogleAdMobController::CreateAdRequest() const {
  ads::AdRequest request;
  request.add_keyword(ad_request_keyword);
  return request;
}

void GoogleAdMobController::subscribe_paid(ads::Event<ads::AdValue>& paid,
                                           const std::string& kind_message) {
  // The message is captured by value, as the handler outlives this call.
  paid.subscribe([link = link_, kind_message](const ads::AdValue& value) {
    link->log(paid_event_line(kind_message, value));
  });
}

// --- banners

void GoogleAdMobController::RequestBannerAdleft() {
  PrintStatus("Requesting Banner ad.");
  // The old banner goes before the SDK is looked up, so it is removed even when no new one can be
  // created.
  if (bannerViewleft) bannerViewleft->destroy();
  ads::MobileAds* s = sdk();
  if (!s) return;
  bannerViewleft = s->create_banner(leftbannerid, ads::AdSize::banner(), ads::AdPosition::TopLeft);
  bannerViewleft->load_ad(CreateAdRequest());
}

void GoogleAdMobController::RequestBannerAdright() {
  PrintStatus("Requesting Banner ad.");
  if (bannerViewright) bannerViewright->destroy();
  ads::MobileAds* s = sdk();
  if (!s) return;
  bannerViewright =
      s->create_banner(rightbannerid, ads::AdSize::banner(), ads::AdPosition::TopRight);
  bannerViewright->load_ad(CreateAdRequest());
}

void GoogleAdMobController::DestroyBannerAdleft() {
  // The handle stays in the field, so the next request calls destroy on it again.
  if (bannerViewleft) bannerViewleft->destroy();
}

void GoogleAdMobController::DestroyBannerAdright() {
  if (bannerViewright) bannerViewright->destroy();
}

// --- interstitials

void GoogleAdMobController::RequestAndLoadInterstitialAd() {
  PrintStatus("Requesting Interstitial ad.");
  if (interstitialAd) interstitialAd->destroy();
  ads::MobileAds* s = sdk();
  if (!s) return;
  interstitialAd = s->create_interstitial(Interstitial_id);
  // Subscribed before load_ad, so the handler is in place before the ad can report anything.
  subscribe_paid(interstitialAd->paid, "Interstitial ad received a paid event.");
  interstitialAd->load_ad(CreateAdRequest());
}

void GoogleAdMobController::ShowInterstitialAd() {
  if (interstitialAd && interstitialAd->is_loaded()) {
    interstitialAd->show();
    return;
  }
  PrintStatus("Interstitial ad is not ready yet.");
}

void GoogleAdMobController::DestroyInterstitialAd() {
  if (interstitialAd) interstitialAd->destroy();
}

// --- rewarded ads

void GoogleAdMobController::RequestAndLoadRewardedAd() {
  PrintStatus("Requesting Rewarded ad.");
  // Cleared when a request is made, not when an ad arrives; ShowRewardedAd raises it again.
  need_request = false;
  ads::MobileAds* s = sdk();
  if (!s) return;
  // The previous ad is only dropped: a reward it still reports is handled like any other.
  rewardedAd = s->create_rewarded(rewardadid);
  // The reward changes game-wide state and stored coins, so it is posted to the main thread, with
  // its own copy of the reward.
  rewardedAd->user_earned_reward.subscribe([link = link_](const ads::Reward& reward) {
    link->on_main([reward](GoogleAdMobController& c) { c.HandleUserEarnedReward(reward); });
  });
  subscribe_paid(rewardedAd->paid, "Rewarded ad received a paid event.");
  rewardedAd->load_ad(CreateAdRequest());
}

void GoogleAdMobController::ShowRewardedAd() {
  if (!rewardedAd) {
    PrintStatus("Rewarded ad is not ready yet.");
    return;
  }
  rewardedAd->show();  // not tested for loaded: the re-request below follows every attempt
  need_request = true;
}

void GoogleAdMobController::HandleUserEarnedReward(const ads::Reward& /*args*/) {
  r_count = 2;
  // A count of 2 arms one payout: the first report adds 500 coins and lowers it to 1, and a second
  // report adds nothing until the count is 2 again.
  if (mainmanu::reward_coins_count == 2) {
    mainmanu::reward_coins_count = 1;
    coins::add(engine().store(), 500);
  }
}

// --- rewarded interstitials

void GoogleAdMobController::RequestAndLoadRewardedInterstitialAd() {
  PrintStatus("Requesting Rewarded Interstitial ad.");
  ads::MobileAds* s = sdk();
  if (!s) return;
  s->load_rewarded_interstitial(
      rewarded_interstitial_unit_id, CreateAdRequest(),
      [link = link_](std::shared_ptr<ads::RewardedInterstitialAd> ad, const ads::AdError* error) {
        // A failure touches no field, so it is logged straight from the SDK's thread and an ad
        // already held stays.
        if (error) {
          link->log("Rewarded Interstitial ad load failed with error: " + error->to_string());
          return;
        }
        link->on_main([link, ad](GoogleAdMobController& c) {
          c.rewardedInterstitialAd = ad;
          c.PrintStatus("Rewarded Interstitial ad loaded.");
          // The handlers below are stored in the ad's own events. A strong pointer in them would
          // make the ad own itself and never be freed.
          std::weak_ptr<ads::RewardedInterstitialAd> weak = ad;
          // Clears the field only if it still holds this ad (a newer load may have replaced it).
          auto clear = [weak](GoogleAdMobController& ctl) {
            // If ad A is dismissed after B was stored, the pointers differ and B stays. If A is
            // already freed, lock() gives null and only an empty field matches.
            if (ctl.rewardedInterstitialAd == weak.lock()) ctl.rewardedInterstitialAd.reset();
          };
          ad->presented.subscribe([link] { link->log("Rewarded Interstitial ad presented."); });
          ad->dismissed.subscribe([link, clear] {
            link->on_main([clear](GoogleAdMobController& ctl) {
              ctl.PrintStatus("Rewarded Interstitial ad dismissed.");
              clear(ctl);
            });
          });
          ad->failed_to_present.subscribe([link, clear](const ads::AdError& e) {
            // Copies the text, because `e` is a reference from the callback and the work runs in a
            // later frame.
            link->on_main([clear, message = e.message](GoogleAdMobController& ctl) {
              ctl.PrintStatus("Rewarded Interstitial ad failed to present with error: " + message);
              clear(ctl);
            });
          });
          ad->impression.subscribe(
              [link] { link->log("Rewarded Interstitial ad recorded an impression."); });
          c.subscribe_paid(ad->paid, "Rewarded Interstitial ad received a paid event.");
        });
      });
}

void GoogleAdMobController::ShowRewardedInterstitialAd() {
  if (!rewardedInterstitialAd) {
    PrintStatus("Rewarded Interstitial ad is not ready yet.");
    return;
  }
  // This reward is only logged; no coins are added here.
  rewardedInterstitialAd->show([link = link_](const ads::Reward& reward) {
    link->log("Rewarded Interstitial ad Rewarded : " + default_double_text(reward.amount));
  });
}

// --- app-open ads

void GoogleAdMobController::RequestAndLoadAppOpenAd() {
  PrintStatus("Requesting App Open ad.");
  ads::MobileAds* s = sdk();
  if (!s) return;
  s->load_app_open(app_open_unit_id, ads::ScreenOrientation::Portrait, CreateAdRequest(),
                   [link = link_](std::shared_ptr<ads::AppOpenAd> ad, const ads::AdError* error) {
                     // The error is copied because the posted work runs after this callback has
                     // returned, when the SDK's pointer may no longer be valid.
                     std::optional<ads::AdError> err;
                     if (error) err = *error;
                     link->on_main([ad, err](GoogleAdMobController& c) {
                       c.OnAppOpenAdLoad(ad, err ? &*err : nullptr);
                     });
                   });
}

void GoogleAdMobController::OnAppOpenAdLoad(std::shared_ptr<ads::AppOpenAd> ad,
                                            const ads::AdError* error) {
  // A failed load leaves the earlier ad and its expiry time in place.
  if (error) {
    PrintStatus("App Open ad failed to load with error: " + error->to_string());
    return;
  }
  PrintStatus("App Open ad loaded. Please background the app and return.");
  appOpenAd = std::move(ad);
  // With the four-hour timeout, an ad loaded at 10:00 can be shown until just before 14:00.
  appOpenExpireTime = local_clock() + APPOPEN_TIMEOUT;
}

void GoogleAdMobController::OnAppStateChanged(ads::AppState state) {
  engine().log("App State is " + ads::to_string(state));
  // The SDK calls this on its thread with the link held; the rest belongs to the main thread.
  link_->post_locked([state](GoogleAdMobController& c) {
    // The other states are posted as well, but do nothing here.
    if (state == ads::AppState::Foreground) c.ShowAppOpenAd();
  });
}

bool GoogleAdMobController::IsAppOpenAdAvailable() const {
  // The showing flag stops a second show of the same ad when the app returns to the foreground
  // while it is up.
  return !isShowingAppOpenAd && appOpenAd != nullptr && local_clock() < appOpenExpireTime;
}

void GoogleAdMobController::ShowAppOpenAd() {
  if (!IsAppOpenAdAvailable()) return;
  std::shared_ptr<ads::AppOpenAd> ad = appOpenAd;
  std::weak_ptr<ads::AppOpenAd> weak = ad;
  // Shared by dismissal and failure. The flag falls even if the ad is already gone, and the field
  // is emptied only if it still holds this ad, so a newer one loaded meanwhile is kept.
  auto finish = [weak](GoogleAdMobController& c) {
    c.isShowingAppOpenAd = false;
    if (auto shown = weak.lock()) shown->destroy();
    if (c.appOpenAd == weak.lock()) c.appOpenAd.reset();
  };
  ad->dismissed.subscribe([link = link_, finish] {
    link->on_main([finish](GoogleAdMobController& c) {
      c.PrintStatus("App Open ad dismissed.");
      finish(c);
    });
  });
  ad->failed_to_present.subscribe([link = link_, finish](const ads::AdError& e) {
    link->on_main([finish, message = e.message](GoogleAdMobController& c) {
      c.PrintStatus("App Open ad failed to present with error: " + message);
      finish(c);
    });
  });
  ad->presented.subscribe([link = link_] { link->log("App Open ad opened."); });
  ad->impression.subscribe([link = link_] { link->log("App Open ad recorded an impression."); });
  subscribe_paid(ad->paid, "App Open ad received a paid event.");
  // Set before show(), so that a failure reported during the call is posted and clears the flag
  // afterwards. Set later, it could stay up and block app-open ads from then on.
  isShowingAppOpenAd = true;
  ad->show();
}

// --- inspector

void GoogleAdMobController::OpenAdInspector() {
  PrintStatus("Open ad Inspector.");
  ads::MobileAds* s = sdk();
  if (!s) return;
  // The callback gets a null error on success, and both outcomes only write a line, so neither
  // needs the main thread.
  s->open_ad_inspector([link = link_](const ads::AdError* error) {
    if (error)
      link->log("ad Inspector failed to open with error: " + error->to_string());
    else
      link->log("Ad Inspector opened successfully.");
  });
}

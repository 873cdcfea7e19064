// The mobile ads SDK as the game's ad controller sees it. The game has one implementation, the
// simulated network in src/adsdk/ (provided as engine.service<ads::MobileAds>()).
//
// Threading: every call below is made on the main thread and returns at once. Every report
// (initialisation, load results, presentation, rewards, paid events, app-state changes) arrives
// on the SDK's own thread. A handler that changes game state must hand its work to the main
// thread (engine.post_to_main) itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ads {

// A list of handlers, subscribed on any thread and called on the SDK's thread. Handlers are
// copied out before they are called, so a handler may subscribe or unsubscribe; one that is
// unsubscribed from another thread may still see a call that had already begun.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(const Args&...)>;

  int subscribe(Handler h) {
    std::lock_guard lock(mu_);
    handlers_.emplace_back(++next_id_, std::move(h));
    return next_id_;
  }
  void unsubscribe(int id) {
    std::lock_guard lock(mu_);
    std::erase_if(handlers_, [id](const auto& p) { return p.first == id; });
  }
  void clear() {
    std::lock_guard lock(mu_);
    handlers_.clear();
  }
  bool empty() const {
    std::lock_guard lock(mu_);
    return handlers_.empty();
  }
  void emit(const Args&... args) const {
    std::vector<std::pair<int, Handler>> copy;
    {
      std::lock_guard lock(mu_);
      copy = handlers_;
    }
    for (auto& [id, h] : copy) h(args...);
  }

 private:
  mutable std::mutex mu_;
  std::vector<std::pair<int, Handler>> handlers_;
  int next_id_ = 0;
};

enum class AppState { Foreground, Background };
// The SDK's names of the states: "Foreground", "Background".
std::string to_string(AppState state);

enum class AdPosition { TopLeft, TopRight };
enum class ScreenOrientation { Portrait, Landscape };

struct AdSize {
  int width = 320;
  int height = 50;
  static constexpr AdSize banner() { return {320, 50}; }  // the standard banner
};

enum class TagForChildDirectedTreatment { Unspecified, True, False };

struct RequestConfiguration {
  TagForChildDirectedTreatment tag_for_child_directed_treatment =
      TagForChildDirectedTreatment::Unspecified;
  std::vector<std::string> test_device_ids;
};

struct AdapterStatus {
  std::string name;
  bool ready = false;
  std::string description;
};

struct InitializationStatus {
  std::vector<AdapterStatus> adapters;
};

// Targeting of one ad load.
class AdRequest {
 public:
  AdRequest& add_keyword(std::string keyword) {
    keywords_.push_back(std::move(keyword));
    return *this;
  }
  const std::vector<std::string>& keywords() const { return keywords_; }

 private:
  std::vector<std::string> keywords_;
};

struct AdError {
  int code = 0;
  std::string domain;
  std::string message;
  // The error object's text form, e.g. {"Code": 2, "Domain": "adsdk", "Message": "..."}.
  std::string to_string() const;
};

// Well-known error codes of the SDK.
namespace error_code {
inline constexpr int internal = 0;
inline constexpr int invalid_request = 1;
inline constexpr int network = 2;
inline constexpr int no_fill = 3;
inline constexpr int already_shown = 4;
inline constexpr int not_ready = 5;
}  // namespace error_code

struct Reward {
  std::string type;
  double amount = 0;
};

// Revenue of one impression; value in millionths of the currency unit.
struct AdValue {
  enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
  Precision precision = Precision::Estimated;
  std::int64_t value = 0;
  std::string currency_code;
};

// Shown as soon as it has loaded; stays on screen (through scene loads) until destroyed.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void load_ad(const AdRequest& request) = 0;
  virtual void destroy() = 0;  // takes it off the screen; later calls do nothing
  Event<> loaded;
  Event<AdError> load_failed;
  Event<AdValue> paid;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void load_ad(const AdRequest& request) = 0;
  virtual bool is_loaded() const = 0;  // loaded and not shown yet
  virtual void show() = 0;             // shows it if loaded; showing uses it up
  virtual void destroy() = 0;
  Event<> loaded;
  Event<AdError> load_failed;
  Event<> opening;
  Event<> closed;
  Event<AdValue> paid;
};

class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  virtual void load_ad(const AdRequest& request) = 0;
  virtual bool is_loaded() const = 0;
  virtual void show() = 0;  // an ad that has not loaded shows nothing and reports nothing
  virtual void destroy() = 0;
  Event<> loaded;
  Event<AdError> load_failed;
  Event<> opening;
  Event<> closed;
  Event<Reward> user_earned_reward;
  Event<AdValue> paid;
};

// Events of the formats that come loaded (rewarded interstitial, app-open).
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual void destroy() = 0;
  Event<> presented;
  Event<> dismissed;
  Event<AdError> failed_to_present;
  Event<> impression;
  Event<AdValue> paid;
};

class RewardedInterstitialAd : public FullScreenAd {
 public:
  virtual void show(std::function<void(const Reward&)> on_reward) = 0;
};

class AppOpenAd : public FullScreenAd {
 public:
  virtual void show() = 0;
};

// On success `ad` is set and `error` null; on failure `ad` is null and `error` set.
using RewardedInterstitialLoadCallback =
    std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, const AdError* error)>;
using AppOpenLoadCallback =
    std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)>;

// The SDK's entry point.
class MobileAds {
 public:
  virtual ~MobileAds() = default;
  virtual void set_ios_app_pause_on_background(bool pause) = 0;
  virtual void set_request_configuration(const RequestConfiguration& config) = 0;
  virtual void initialize(std::function<void(const InitializationStatus&)> on_complete) = 0;

  virtual std::shared_ptr<BannerView> create_banner(const std::string& unit, AdSize size,
                                                    AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit) = 0;
  virtual std::shared_ptr<RewardedAd> create_rewarded(const std::string& unit) = 0;
  virtual void load_rewarded_interstitial(const std::string& unit, const AdRequest& request,
                                          RewardedInterstitialLoadCallback done) = 0;
  virtual void load_app_open(const std::string& unit, ScreenOrientation orientation,
                             const AdRequest& request, AppOpenLoadCallback done) = 0;
  // `done` gets null when the inspector screen opened, else the reason it did not.
  virtual void open_ad_inspector(std::function<void(const AdError* error)> done) = 0;

  // The app moving between foreground and background.
  Event<AppState> app_state_changed;
};

}  // namespace ads

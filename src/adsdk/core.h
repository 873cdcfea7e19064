// Inside the simulated ads network: the state shared by the Network, its ad handles, its worker
// and the engine's frame hook. One mutex (Core::mu) guards every field marked "mu"; events are
// always emitted with it released.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "adsdk/network.h"
#include "adsdk/worker.h"

namespace adsdk {

enum class Format { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
// Showing: asked to show (used up) or on screen; Shown: closed after showing.
enum class AdState { Created, Loading, Loaded, Failed, Showing, Shown, Destroyed };

const char* format_name(Format f);  // "banner", "interstitial", ...
const char* state_name(AdState s);  // "loading", "loaded", ...

// What every simulated ad shares. The handle classes add the format's SDK interface.
class AdBase : public std::enable_shared_from_this<AdBase> {
 public:
  AdBase(std::weak_ptr<Core> owner, Format ad_format, std::string ad_unit, std::uint64_t ad_id)
      : core_(std::move(owner)), format(ad_format), unit(std::move(ad_unit)), id(ad_id) {}
  virtual ~AdBase() = default;

  // Reports, emitted on the worker thread.
  virtual void emit_loaded() {}
  virtual void emit_load_failed(const ads::AdError&) {}
  virtual void emit_opened() {}
  virtual void emit_impression() {}
  virtual void emit_closed() {}
  virtual void emit_failed_to_present(const ads::AdError&) {}
  virtual void emit_paid(const ads::AdValue&) {}
  virtual void emit_reward(const ads::Reward&) {}

  std::shared_ptr<Core> core() const { return core_.lock(); }

  const std::weak_ptr<Core> core_;
  const Format format;
  const std::string unit;
  const std::uint64_t id;
  ads::AdPosition position = ads::AdPosition::TopLeft;     // banners
  ads::AdSize size;                                        // banners
  AdState state = AdState::Created;                        // mu
  std::uint64_t load_token = 0;                            // mu; a newer load voids older results
  std::function<void(const ads::Reward&)> on_show_reward;  // mu; rewarded interstitial
};

class Core : public std::enable_shared_from_this<Core> {
 public:
  Core(eng::Engine& engine, NetworkConfig cfg);
  ~Core();  // stops the worker before the state it uses goes

  // The frame hook: moves the worker's clock to the frame's unscaled time.
  void on_frame(double unscaled_now);
  void detach();  // the Network is gone: the frame hook does nothing from now on

  double main_now() const;  // the engine's unscaled time, for calls made on the main thread

  template <class T>
  std::shared_ptr<T> make_ad(Format format, const std::string& unit) {
    auto ad = std::make_shared<T>(weak_from_this(), format, unit, next_id());
    register_ad(ad);
    return ad;
  }
  void register_ad(std::shared_ptr<AdBase> ad);
  std::uint64_t next_id();

  // Starts a load (main thread): Loading now, Loaded or Failed after the latency, on the worker.
  // `done` runs on the worker after the state has changed, with null on success.
  void start_load(const std::shared_ptr<AdBase>& ad, const ads::AdRequest& request,
                  std::function<void(const ads::AdError*)> done = nullptr);
  // Asks to show a full-screen ad (main thread); carried out on the worker.
  void request_show(const std::shared_ptr<AdBase>& ad);
  void destroy(const std::shared_ptr<AdBase>& ad);  // main thread
  void touch_fullscreen();
  void fire_reward(const std::string& type, double amount);

  OverlayState overlay() const;
  bool fullscreen_shown() const;

  eng::Engine& engine;
  Worker worker;

  mutable std::mutex mu;
  NetworkConfig cfg;                         // mu
  bool initialized = false;                  // mu
  bool pause_on_background = false;          // mu
  bool foreground = true;                    // mu
  bool inspector_open = false;               // mu
  ads::RequestConfiguration request_config;  // mu
  static constexpr std::size_t kRequestsKept = 256;
  std::vector<RequestRecord> requests;  // mu; the most recent kRequestsKept

 private:
  struct Showing {
    std::shared_ptr<AdBase> ad;
    std::uint64_t token = 0;
    double ends_at = 0;  // close time, or reward time for the rewarded formats
    bool reward_earned = false;
  };
  void present(const std::shared_ptr<AdBase>& ad, bool ready, double now);  // worker
  void countdown_over(std::uint64_t token, double now);                     // worker
  void close(std::uint64_t token);                                          // worker
  std::optional<ads::AdError> roll_outcome(const AdBase& ad);               // worker, under mu
  static ads::AdValue paid_value(Format f);

  std::mt19937 rng_;                            // worker, under mu
  std::vector<std::weak_ptr<AdBase>> ads_;      // mu; every ad made, pruned as they expire
  std::optional<Showing> showing_;              // mu
  std::uint64_t show_tokens_ = 0;               // mu
  std::weak_ptr<AdBase> last_loaded_rewarded_;  // mu
  std::uint64_t ids_ = 0;                       // mu
  bool detached_ = false;                       // mu
};

}  // namespace adsdk

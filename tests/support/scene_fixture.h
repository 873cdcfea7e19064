// A headless game for tests: the real engine with a store in a fresh temporary folder, the
// simulated ads network, the physics layer and the game's scenes registered. Destroying it resets
// the game-wide state as a new process would.
#pragma once

#include <memory>
#include <string>

#include "platform/engine.h"
#include "support/log_recorder.h"
#include "support/recording_app.h"

namespace adsdk {
class Network;
}

namespace bt {

struct Options {
  bool physics = true;      // install the Bullet world factory
  bool offline = false;     // network unreachable
  double ad_latency = 0.3;  // ads network load latency, unscaled seconds
  double fill_rate = 1.0;
  bool game_scenes = true;  // register boot, "mainmanu" and "gameplay"
  bool trace = false;
  bool echo_log = false;  // copy log lines to standard error
  std::string data_dir;   // empty: a fresh temporary folder, removed afterwards
};

class Harness {
 public:
  explicit Harness(Options o = {});
  ~Harness();

  eng::Engine& e() { return *engine_; }
  adsdk::Network& ads() { return *ads_; }
  LogRecorder& log() { return *log_; }
  RecordingApp& app() { return recording_app(*engine_); }
  const std::string& data_dir() const { return dir_; }

  void boot();                          // start the engine (boot scene) and run one frame
  void load(const std::string& scene);  // load a scene now (as if requested) and run one frame
  void frames(int n);                   // frames of 1/60 s unscaled
  void advance(double seconds);         // frames until that much unscaled time has passed
  bool press(const std::string& op);    // touch that op's button and run one frame
  eng::GameObject* obj(const std::string& name) const;  // include inactive
  bool active(const std::string& name) const;           // found and active in hierarchy
  int key(const std::string& k) { return engine_->store().get_int(k); }
  void set_key(const std::string& k, int v) { engine_->store().set_int(k, v); }
  template <class T>
  T* comp() const {
    auto v = engine_->find_components<T>(true);
    return v.empty() ? nullptr : v.front();
  }

 private:
  std::string dir_;
  bool own_dir_ = false;
  std::unique_ptr<eng::Engine> engine_;
  std::unique_ptr<adsdk::Network> ads_;
  std::unique_ptr<LogRecorder> log_;
};

}  // namespace bt

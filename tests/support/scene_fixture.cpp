/*
 * Builds a headless game around one engine and steps it in frames of 1/60 s. The constructor wires
 * store, settings, physics, ads and scenes into the engine before boot() starts it; the remaining
 * calls act on that engine and then run frames, so their effects are visible on return. Game-wide
 * state is shared by the process, so it is reset at both ends of a harness's life.
 */
#include "support/scene_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <random>

#include "adsdk/network.h"
#include "physics/world.h"
#include "platform/ui_router.h"
#include "scenes/registry.h"
#include "state/game_state.h"
#include "state/settings.h"

namespace bt {

namespace {
std::string fresh_dir() {
  namespace fs = std::filesystem;
  // create_directory returns false for a name already taken, so the loop draws another number and
  // never adopts an existing folder.
  std::random_device rd;
  for (;;) {
    fs::path p = fs::temp_directory_path() / ("busgame-test-" + std::to_string(rd()));
    std::error_code ec;
    if (fs::create_directory(p, ec)) return p.string();
  }
}

// Loaded once, through the first engine's asset path; later harnesses receive a pointer to this
// same object.
GameSettings& settings_for(eng::Engine& e) {
  static GameSettings s = load_game_settings(e.assets().path("settings.json"));
  return s;
}
}  // namespace

Harness::Harness(Options o) {
  reset_game_wide_state();
  if (o.data_dir.empty()) {
    dir_ = fresh_dir();
    own_dir_ = true;
  } else {
    dir_ = o.data_dir;
  }
  eng::EngineConfig cfg;
  cfg.trace = o.trace;
  cfg.echo_log = o.echo_log;
  engine_ = std::make_unique<eng::Engine>(cfg);
  log_ = std::make_unique<LogRecorder>(*engine_);
  install_recording_app(*engine_);
  engine_->set_store(
      eng::open_sqlite_store(dir_, [this](const std::string& m) { engine_->log(m); }));
  engine_->provide<GameSettings>(&settings_for(*engine_));
  engine_->app().offline = o.offline;
  if (o.physics) install_physics(*engine_);
  adsdk::NetworkConfig nc;
  nc.offline = o.offline;
  nc.load_latency = o.ad_latency;
  nc.fill_rate = o.fill_rate;
  nc.headless = true;
  ads_ = std::make_unique<adsdk::Network>(*engine_, nc);
  if (o.game_scenes) register_game_scenes(*engine_);
}

Harness::~Harness() {
  // Same order as busgame: the ads network goes before the engine.
  ads_.reset();
  engine_.reset();
  reset_game_wide_state();
  // A folder given by the caller stays, so a later harness can reopen its store.
  if (own_dir_) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

void Harness::boot() {
  engine_->start();
  engine_->run_frame(0.0);
}

void Harness::load(const std::string& scene) {
  engine_->scenes().load(scene);
  engine_->run_frame(1.0 / 60.0);
}

void Harness::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->run_frame(1.0 / 60.0);
}

void Harness::advance(double seconds) {
  // Rounds to the nearest frame: 0.51 s gives 30.6 + 0.5, cut to 31 frames.
  const long n = static_cast<long>(seconds * 60.0 + 0.5);
  for (long i = 0; i < n; ++i) engine_->run_frame(1.0 / 60.0);
}

bool Harness::press(const std::string& op) {
  bool ok = engine_->ui().press_op(op);
  // Runs even when the press failed.
  engine_->run_frame(1.0 / 60.0);
  return ok;
}

eng::GameObject* Harness::obj(const std::string& name) const {
  return engine_->find(name, true);
}

bool Harness::active(const std::string& name) const {
  auto* o = engine_->find(name, true);
  return o && o->active_in_hierarchy();
}

}  // namespace bt

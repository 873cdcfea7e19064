// busgame: parses the flags, picks the front end (window or headless), runs the loop.
// SDL_main.h: on Android main becomes SDL_main, which SDLActivity calls in libmain.so.
#include <SDL2/SDL_main.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "adsdk/network.h"
#include "autopilot/autopilot.h"
#include "cli.h"
#include "levels/level_targets.h"
#include "physics/world.h"
#include "platform/engine.h"
#include "scenes/registry.h"
#include "sdl/files.h"
#include "sdl/frontend.h"
#include "state/settings.h"

namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;
constexpr double kHeadlessDefaultSeconds = 30.0;
constexpr double kAutoplayLimit = 1800.0;  // a level the autopilot has not finished by then is lost

// Scripted presses and holds, fired at the frame whose time reaches theirs.
class Script {
 public:
  Script(eng::Engine& e, const CliOptions& o)
      : e_(e),
        presses_(o.presses.begin(), o.presses.end()),
        holds_(o.holds.begin(), o.holds.end()) {}
  void before_frame(double now) {
    constexpr double eps = 1e-6;
    for (auto& p : presses_)
      if (!p.done && p.at <= now + eps) {
        p.done = true;
        e_.press_op(p.op);
      }
    for (auto& h : holds_) {
      if (!h.down && h.at <= now + eps) {
        h.down = true;
        e_.hold_op(h.op, true);
      }
      if (h.down && !h.up && h.until <= now + eps) {
        h.up = true;
        e_.hold_op(h.op, false);
      }
    }
  }

 private:
  struct Item : TimedOp {
    Item(const TimedOp& t) : TimedOp(t) {}
    bool done = false, down = false, up = false;
  };
  eng::Engine& e_;
  std::vector<Item> presses_, holds_;
};

// Every level file must be sound before the game starts; a broken one is named and refused.
bool validate_levels(const eng::Assets& assets) {
  bool ok = true;
  for (const char* mode : {"pickup", "parking"})
    for (int n = 1; n <= 10; ++n) {
      try {
        validate_level_asset(assets, std::string(mode) + "_" + std::to_string(n) + ".json");
      } catch (const std::exception& e) {
        std::fprintf(stderr, "busgame: %s\n", e.what());
        ok = false;
      }
    }
  return ok;
}

int run_headless(eng::Engine& engine, const CliOptions& opt, Script& script, Autopilot* autopilot) {
  std::unique_ptr<sdlfe::OffscreenCapture> capture;
  std::vector<Shot> shots = opt.screenshots;
  int status = 0;
  if (!shots.empty()) {
    std::string err;
    capture = sdlfe::OffscreenCapture::create(engine, 1280, 720, &err);
    if (!capture) {
      std::fprintf(stderr, "busgame: cannot take screenshots headless: %s\n", err.c_str());
      status = 1;
      shots.clear();
    }
  }
  double limit =
      opt.seconds >= 0 ? opt.seconds : (autopilot ? kAutoplayLimit : kHeadlessDefaultSeconds);
  engine.start();
  for (long k = 0;; ++k) {
    const double now = k * kHeadlessFrame;
    if (now > limit + 1e-9 || engine.app().quit_requested) break;
    script.before_frame(now);
    if (autopilot) autopilot->before_frame(now);
    engine.run_frame(k == 0 ? 0.0 : kHeadlessFrame);
    for (auto& s : shots)
      if (s.at >= 0 && s.at <= now + 1e-6) {
        if (!capture->capture(s.file)) {
          std::fprintf(stderr, "busgame: could not write screenshot %s\n", s.file.c_str());
          status = 1;
        }
        s.at = -1;
      }
    if (autopilot && autopilot->finished()) break;
  }
  for (auto& s : shots)
    if (s.at >= 0) {
      std::fprintf(stderr, "busgame: screenshot %s at %.3f s was not taken: the run ended first\n",
                   s.file.c_str(), s.at);
      status = 1;
    }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto parsed = parse_cli(argc, argv, &error);
  if (!parsed) {
    std::fprintf(stderr, "busgame: %s\nTry 'busgame --help'.\n", error.c_str());
    return 2;
  }
  const CliOptions& opt = *parsed;
  if (opt.help) {
    std::fputs(cli_usage(), stdout);
    return 0;
  }

  eng::EngineConfig cfg;
  cfg.trace = opt.trace;
  std::string assets_dir;
  if (!sdlfe::game_assets_dir(&assets_dir, &error)) {
    std::fprintf(stderr, "busgame: %s\n", error.c_str());
    return 1;
  }
  cfg.assets_dir = assets_dir;
  eng::Engine engine(cfg);
  sdlfe::read_assets_through_sdl(engine.assets());

  if (!validate_levels(engine.assets())) return 1;
  GameSettings settings;
  try {
    settings = load_game_settings(engine.assets());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "busgame: %s\n", e.what());
    return 1;
  }
  engine.provide<GameSettings>(&settings);

  try {
    std::string dir = opt.data_dir.empty() ? sdlfe::pref_data_dir() : opt.data_dir;
    engine.set_store(eng::open_sqlite_store(dir, [&](const std::string& m) { engine.log(m); }));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "busgame: %s\n", e.what());
    return 1;
  }

  engine.app().offline = opt.offline;
  install_physics(engine);
  adsdk::NetworkConfig ads_cfg;
  ads_cfg.offline = opt.offline;
  ads_cfg.headless = opt.headless;
  adsdk::Network ads(engine, ads_cfg);
  register_game_scenes(engine);

  std::unique_ptr<Autopilot> autopilot;
  if (!opt.autoplay_mode.empty())
    autopilot = std::make_unique<Autopilot>(
        engine, opt.autoplay_mode == "pickup" ? Autopilot::Mode::Pickup : Autopilot::Mode::Parking,
        opt.autoplay_level);
  Script script(engine, opt);

  int status = 0;
  if (opt.headless) {
    status = run_headless(engine, opt, script, autopilot.get());
  } else {
    sdlfe::RunOptions ro;
    ro.seconds = opt.seconds;
    ro.fullscreen = opt.fullscreen;
    for (auto& s : opt.screenshots) ro.screenshots.push_back({s.file, s.at});
    ro.before_frame = [&](double now) {
      script.before_frame(now);
      if (autopilot) autopilot->before_frame(now);
    };
    ro.after_frame = [&](double) { return autopilot && autopilot->finished(); };
    status = sdlfe::run_windowed(engine, ro);
  }

  if (autopilot) {
    const bool won = autopilot->finished() && autopilot->won();
    double t = autopilot->finished() ? autopilot->finish_time() : engine.time().unscaled_time();
    std::printf("autoplay: %s %s after %.1f s\n", won ? "won" : "lost",
                autopilot->describe().c_str(), t);
    std::fflush(stdout);
    if (status == 0) status = won ? 0 : 1;
  }
  return status;
}

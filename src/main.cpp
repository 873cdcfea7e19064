// busgame: parses the flags, picks the back end (window or headless) and hands both to the
// runner, which plays the frames.
// SDL_main.h: on Android main becomes SDL_main, which SDLActivity calls in libmain.so.
#include <SDL2/SDL_main.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <future>
#include <limits>
#include <memory>
#include <string>

#include "adsdk/network.h"
#include "app/headless_frontend.h"
#include "app/remote_driver.h"
#include "app/runner.h"
#include "autopilot/autopilot.h"
#include "cli.h"
#include "driving/level_targets.h"
#include "physics/world.h"
#include "platform/engine.h"
#include "scenes/frame_policy.h"
#include "scenes/operations.h"
#include "scenes/registry.h"
#include "sdl/files.h"
#include "sdl/frontend.h"
#include "sdl/system_log.h"
#include "state/settings.h"

namespace {

// Seconds a headless run lasts when no length is given and neither autoplay nor a remote driver is
// in use.
constexpr double kHeadlessDefaultSeconds = 30.0;
constexpr double kAutoplayLimit = 1800.0;  // a level the autopilot has not finished by then is lost

// Every level file must be sound before the game starts; a broken one is named and refused.
bool validate_levels(const eng::Assets& assets) {
  // The loop goes on after a failure, so one start reports every broken file and not just the
  // first.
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

// A scripted press or hold naming no operation of the game would do nothing: refuse it.
bool known_operations(const CliOptions& o) {
  // Stops at the first unknown name, presses before holds.
  for (const TimedOp& p : o.presses)
    if (!scenes::is_press_operation(p.op)) {
      std::fprintf(stderr, "busgame: --press: unknown operation '%s'\n", p.op.c_str());
      return false;
    }
  for (const TimedOp& h : o.holds)
    if (!scenes::is_hold_operation(h.op)) {
      std::fprintf(stderr, "busgame: --hold: unknown operation or control '%s'\n", h.op.c_str());
      return false;
    }
  return true;
}

app::RunnerOptions runner_options(const CliOptions& opt) {
  app::RunnerOptions ro;
  for (const TimedOp& p : opt.presses) ro.presses.push_back({p.op, p.at});
  for (const TimedOp& h : opt.holds) ro.holds.push_back({h.op, h.at, h.until});
  for (const Shot& s : opt.screenshots) ro.screenshots.push_back({s.file, s.at});
  ro.seconds = opt.seconds;
  if (opt.fixed_step) ro.fixed_step = 1.0 / 60;
  ro.slow = opt.slow;
  if (ro.seconds < 0 && opt.headless && !opt.remote)
    ro.seconds = opt.autoplay_mode.empty() ? kHeadlessDefaultSeconds : kAutoplayLimit;
  return ro;
}

// The flags; false with *status set when the run ends before it starts (help, or a refusal).
bool read_flags(int argc, char** argv, CliOptions* opt, int* status) {
  std::string error;
  auto parsed = parse_cli(argc, argv, &error);
  if (!parsed) {
    std::fprintf(stderr, "busgame: %s\nTry 'busgame --help'.\n", error.c_str());
    *status = 2;
    return false;
  }
  *opt = std::move(*parsed);
  if (opt->help) {
    std::fputs(cli_usage(), stdout);
    *status = 0;
    return false;
  }
  if (!known_operations(*opt)) {
    std::fputs("Try 'busgame --help'.\n", stderr);
    *status = 2;
    return false;
  }
  return true;
}

// The engine's settings from the flags; false (after saying why) when the assets are not found.
bool engine_config(const CliOptions& opt, eng::EngineConfig* cfg) {
  cfg->trace = opt.trace;
  cfg->screen = {static_cast<float>(opt.width), static_cast<float>(opt.height)};
  std::string dir, error;
  if (!sdlfe::game_assets_dir(&dir, &error)) {
    std::fprintf(stderr, "busgame: %s\n", error.c_str());
    return false;
  }
  cfg->assets_dir = dir;
  return true;
}

// The saved progress; false (after saying why) when it cannot be used.
bool open_store(eng::Engine& engine, const CliOptions& opt) {
  try {
    std::string dir = opt.data_dir.empty() ? sdlfe::pref_data_dir() : opt.data_dir;
    engine.set_store(eng::open_sqlite_store(dir, [&](const std::string& m) { engine.log(m); }));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "busgame: %s\n", e.what());
    return false;
  }
  return true;
}

// The autopilot or the remote driver that the flags ask for, hooked into the runner's frames.
struct Drivers {
  std::unique_ptr<Autopilot> autopilot;
  std::unique_ptr<app::RemoteDriver> remote;
};

Drivers attach_drivers(eng::Engine& engine, const CliOptions& opt, app::RunnerOptions& ro) {
  Drivers d;
  if (!opt.autoplay_mode.empty()) {
    d.autopilot = std::make_unique<Autopilot>(
        engine, opt.autoplay_mode == "pickup" ? Autopilot::Mode::Pickup : Autopilot::Mode::Parking,
        opt.autoplay_level);
    Autopilot* ap = d.autopilot.get();
    ro.before_frame = [ap](double now) { ap->before_frame(now); };
    ro.finished = [ap](double) { return ap->finished(); };
  }
  if (opt.remote) {
    // Standard output carries the driver's lines only; a driver that has gone ends the run
    // instead of killing it.
    std::signal(SIGPIPE, SIG_IGN);
    d.remote = std::make_unique<app::RemoteDriver>(
        engine, stdin, stdout, [](std::string_view op) { return scenes::is_press_operation(op); });
    ro.remote = d.remote.get();
  }
  return d;
}

std::unique_ptr<eng::Frontend> make_frontend(eng::Engine& engine, const CliOptions& opt) {
  if (opt.headless)
    return std::make_unique<app::HeadlessFrontend>(
        engine, opt.width, opt.height,
        [](eng::Engine& e, int w, int h, std::string* err) -> std::unique_ptr<eng::FrameCapture> {
          return sdlfe::OffscreenCapture::create(e, w, h, err);
        });
  sdlfe::WindowOptions wo;
  wo.fullscreen = opt.fullscreen;
  wo.width = opt.width;
  wo.height = opt.height;
  wo.frame_policy = [&engine] { return game_frame_policy(engine); };
  return std::make_unique<sdlfe::SdlFrontend>(engine, wo);
}

// Prints the autoplay line; the run's status becomes the level's result.
int report_autoplay(Autopilot& autopilot, eng::Engine& engine, int status) {
  const bool won = autopilot.finished() && autopilot.won();
  double t = autopilot.finished() ? autopilot.finish_time() : engine.time().unscaled_time();
  // The run's time from the start of the process, then the level's own from its load.
  const double in_level = autopilot.level_time();
  std::printf("autoplay: %s %s after %.1f s (level %.1f s)\n", won ? "won" : "lost",
              autopilot.describe().c_str(), t, std::max(in_level, 0.0));
  std::fflush(stdout);
  if (status == 0) status = won ? 0 : 1;
  return status;
}

int run_game(int argc, char** argv) {
  CliOptions opt;
  int status = 0;
  if (!read_flags(argc, argv, &opt, &status)) return status;
  eng::EngineConfig cfg;
  if (!engine_config(opt, &cfg)) return 1;
  eng::Engine engine(cfg);
  engine.set_safe_area({static_cast<float>(opt.safe_area[0]), static_cast<float>(opt.safe_area[1]),
                        static_cast<float>(opt.safe_area[2]),
                        static_cast<float>(opt.safe_area[3])});
  sdlfe::read_assets_through_sdl(engine.assets());

  // The settings are read before the level check's thread starts: SDL sets up some of its file
  // state (a phone's asset manager) on the first file it opens, without a lock, so the first
  // open is this thread's alone.
  GameSettings settings;
  try {
    settings = load_game_settings(engine.assets());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "busgame: %s\n", e.what());
    return 1;
  }
  engine.provide<GameSettings>(&settings);

  // The level files are checked on a thread of their own while the window opens and waited for
  // before the boot scene starts (an early return waits in the future's destructor): a broken
  // one still stops the game, but off the first frame's path.
  std::future<bool> levels_ok = std::async(
      std::launch::async, [&assets = engine.assets()] { return validate_levels(assets); });
  auto levels_checked = [&levels_ok] { return levels_ok.valid() ? levels_ok.get() : true; };
  if (!open_store(engine, opt)) return 1;

  engine.app().offline = opt.offline;
  install_physics(engine);
  adsdk::NetworkConfig ads_cfg;
  ads_cfg.offline = opt.offline;
  ads_cfg.headless = opt.headless;
  adsdk::Network ads(engine, ads_cfg);
  register_game_scenes(engine);

  app::RunnerOptions ro = runner_options(opt);
  ro.ready = levels_checked;
  Drivers drivers = attach_drivers(engine, opt, ro);
  std::unique_ptr<eng::Frontend> frontend = make_frontend(engine, opt);
  status = app::Runner(engine, *frontend, std::move(ro)).run();
  if (drivers.autopilot) status = report_autoplay(*drivers.autopilot, engine, status);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  sdlfe::send_errors_to_system_log();
  const int status = run_game(argc, argv);
  // A phone has no terminal to read why in.
  if (status == 1) sdlfe::show_start_failure();
  return status;
}

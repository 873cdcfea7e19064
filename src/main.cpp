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

constexpr double kHeadlessDefaultSeconds = 30.0;
constexpr double kAutoplayLimit = 1800.0;  // a level the autopilot has not finished by then is lost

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

// A scripted press or hold naming no operation of the game would do nothing: refuse it.
bool known_operations(const CliOptions& o) {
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

int run_game(int argc, char** argv) {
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
  if (!known_operations(opt)) {
    std::fputs("Try 'busgame --help'.\n", stderr);
    return 2;
  }

  eng::EngineConfig cfg;
  cfg.trace = opt.trace;
  cfg.screen = {static_cast<float>(opt.width), static_cast<float>(opt.height)};
  std::string assets_dir;
  if (!sdlfe::game_assets_dir(&assets_dir, &error)) {
    std::fprintf(stderr, "busgame: %s\n", error.c_str());
    return 1;
  }
  cfg.assets_dir = assets_dir;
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

  app::RunnerOptions ro = runner_options(opt);
  ro.ready = levels_checked;
  std::unique_ptr<Autopilot> autopilot;
  if (!opt.autoplay_mode.empty()) {
    autopilot = std::make_unique<Autopilot>(
        engine, opt.autoplay_mode == "pickup" ? Autopilot::Mode::Pickup : Autopilot::Mode::Parking,
        opt.autoplay_level);
    ro.before_frame = [&](double now) { autopilot->before_frame(now); };
    ro.finished = [&](double) { return autopilot->finished(); };
  }
  std::unique_ptr<app::RemoteDriver> remote;
  if (opt.remote) {
    // Standard output carries the driver's lines only; a driver that has gone ends the run
    // instead of killing it.
    std::signal(SIGPIPE, SIG_IGN);
    remote = std::make_unique<app::RemoteDriver>(
        engine, stdin, stdout, [](std::string_view op) { return scenes::is_press_operation(op); });
    ro.remote = remote.get();
  }

  std::unique_ptr<eng::Frontend> frontend;
  if (opt.headless) {
    frontend = std::make_unique<app::HeadlessFrontend>(
        engine, opt.width, opt.height,
        [](eng::Engine& e, int w, int h, std::string* err) -> std::unique_ptr<eng::FrameCapture> {
          return sdlfe::OffscreenCapture::create(e, w, h, err);
        });
  } else {
    sdlfe::WindowOptions wo;
    wo.fullscreen = opt.fullscreen;
    wo.width = opt.width;
    wo.height = opt.height;
    wo.frame_policy = [&engine] { return game_frame_policy(engine); };
    frontend = std::make_unique<sdlfe::SdlFrontend>(engine, wo);
  }
  int status = app::Runner(engine, *frontend, std::move(ro)).run();

  if (autopilot) {
    const bool won = autopilot->finished() && autopilot->won();
    double t = autopilot->finished() ? autopilot->finish_time() : engine.time().unscaled_time();
    // The run's time from the start of the process, then the level's own from its load.
    const double in_level = autopilot->level_time();
    std::printf("autoplay: %s %s after %.1f s (level %.1f s)\n", won ? "won" : "lost",
                autopilot->describe().c_str(), t, std::max(in_level, 0.0));
    std::fflush(stdout);
    if (status == 0) status = won ? 0 : 1;
  }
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

#include "driving.h"

#include <sys/resource.h>

#include "adsdk/network.h"
#include "autopilot/autopilot.h"
#include "physics/world.h"
#include "platform/engine.h"
#include "render/render_quality.h"
#include "scenes/registry.h"
#include "sdl/frontend.h"

namespace bench {

namespace {

double cpu_seconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

}  // namespace

// The game itself under the autopilot: frames per second from `from` to `to` seconds of the run
// (the level is loaded and the bus on its way by then).
CityFigures fps_of_level(int level, int quality, double from, double to, bool headlights) {
  eng::EngineConfig cfg;
  cfg.echo_log = false;
  eng::Engine engine(cfg);
  engine.store().set_int(render::kQualityKey, quality);
  install_physics(engine);
  adsdk::NetworkConfig ads_cfg;
  ads_cfg.headless = false;
  adsdk::Network ads(engine, ads_cfg);
  register_game_scenes(engine);
  Autopilot pilot(engine, Autopilot::Mode::Pickup, level);
  sdlfe::RunOptions o;
  o.seconds = to + 0.2;
  o.vsync = false;
  long frames = 0;
  double first = -1, last = 0, cpu_from = 0, cpu_to = 0;
  bool pressed = false;
  o.before_frame = [&](double now) {
    pilot.before_frame(now);
    if (headlights && !pressed && now > from - 2.0) pressed = engine.press_op("headlights");
  };
  o.after_frame = [&](double now) {
    if (now >= from) {
      if (first < 0) {
        first = now;
        cpu_from = cpu_seconds();
      }
      ++frames;
      last = now;
      cpu_to = cpu_seconds();
    }
    return pilot.finished();
  };
  CityFigures f;
  if (sdlfe::run_windowed(engine, o) != 0 || frames < 2 || last <= first) return f;
  f.fps = (frames - 1) / (last - first);
  f.cpu_ms_per_frame = (cpu_to - cpu_from) * 1000.0 / (frames - 1);
  return f;
}

}  // namespace bench

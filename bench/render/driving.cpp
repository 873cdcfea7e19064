#include "driving.h"

#include "adsdk/network.h"
#include "autopilot/autopilot.h"
#include "physics/world.h"
#include "platform/engine.h"
#include "platform/ui_router.h"
#include "render/render_quality.h"
#include "scenes/frame_policy.h"
#include "scenes/registry.h"
#include "sdl/frontend.h"

namespace bench {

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
  sdlfe::WindowOptions wo;
  wo.vsync = false;
  wo.frame_policy = [&engine] { return game_frame_policy(engine); };
  app::RunnerOptions o;
  o.seconds = to + 0.2;
  FrameWindow window;
  bool pressed = false;
  o.before_frame = [&](double now) {
    pilot.before_frame(now);
    if (headlights && !pressed && now > from - 2.0) pressed = engine.ui().press_op("headlights");
  };
  o.finished = [&](double now) {
    window.frame(now, from);
    return pilot.finished();
  };
  if (sdlfe::run_windowed(engine, wo, std::move(o)) != 0) return {};
  return window.figures();
}

}  // namespace bench

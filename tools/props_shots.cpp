// props_shots: opens the game's window, stages a pick-up level and takes two screenshots of the
// route props as a player meets them: the toll panel at the held bus, and the railway crossing
// with the train passing. Run it under Xvfb:
//   xvfb-run -s "-screen 0 1280x720x24" build/default/tools/props_shots OUT_DIR [LEVEL]
// The bus is put into the toll zone, and later into the crossing zone, facing along the route;
// everything else is the game as it plays.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "adsdk/network.h"
#include "driving/level_targets.h"
#include "menu/mainmanu.h"
#include "physics/world.h"
#include "platform/engine.h"
#include "platform/ui_router.h"
#include "scenes/frame_policy.h"
#include "scenes/registry.h"
#include "sdl/frontend.h"
#include "state/settings.h"

namespace {

// Puts the bus at `at`, facing along the route there.
void place_bus(eng::Engine& e, const RouteInfo& route, eng::Vec3 at) {
  eng::GameObject* bus = e.find("bus", true);
  if (!bus || route.path.size() < 2) return;
  std::size_t best = 0;
  for (std::size_t i = 0; i < route.path.size(); ++i)
    if (glm::length(route.path[i] - at) < glm::length(route.path[best] - at)) best = i;
  const std::size_t a = best + 1 < route.path.size() ? best : best - 1;
  const eng::Vec3 dir = glm::normalize(route.path[a + 1] - route.path[a]);
  const float heading = std::atan2(-dir.x, -dir.z);  // forward is -Z
  bus->transform().set_rotation(glm::angleAxis(heading, eng::Vec3(0, 1, 0)));
  bus->transform().set_position(eng::Vec3(at.x, 0.4f, at.z));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: props_shots OUT_DIR [LEVEL]\n");
    return 2;
  }
  const std::string out = argv[1];
  const int level = argc > 2 ? std::atoi(argv[2]) : 1;
  std::filesystem::create_directories(out);
  const std::string data = out + "/data";
  std::filesystem::create_directories(data);

  eng::Engine engine;
  GameSettings settings = load_game_settings(engine.assets().path("settings.json"));
  engine.provide<GameSettings>(&settings);
  engine.set_store(eng::open_sqlite_store(data, [&](const std::string& m) { engine.log(m); }));
  install_physics(engine);
  adsdk::NetworkConfig ads_cfg;
  ads_cfg.headless = false;
  adsdk::Network ads(engine, ads_cfg);
  register_game_scenes(engine);

  // Timeline (seconds since start): the menu, then the level; at the toll the panel, a failed
  // payment, a paid one and the opening gate; then the crossing.
  constexpr double kToGameplay = 3.5, kToll = 6.0, kCrossing = 15.0;
  bool loaded = false, at_toll = false, at_crossing = false, closer = false;
  int presses = 0;
  app::RunnerOptions run;
  run.seconds = kCrossing + 9.0;
  run.screenshots = {{out + "/toll_panel.png", kToll + 2.0},
                     {out + "/toll_not_enough.png", kToll + 3.0},
                     {out + "/toll_gate_open.png", kToll + 7.0},
                     {out + "/crossing_train.png", kCrossing + 7.5}};
  run.before_frame = [&](double now) {
    if (!loaded && now >= kToGameplay) {
      loaded = true;
      engine.store().set_int("coins", 60);
      mainmanu::formode = 1;
      mainmanu::pk_levelno = level;
      engine.scenes().load("gameplay");
    }
    const LevelBuildResult* lvl = engine.service<LevelBuildResult>();
    if (!lvl) return;
    if (!at_toll && now >= kToll && !lvl->route.toll_zones.empty()) {
      at_toll = true;
      place_bus(engine, lvl->route, lvl->route.toll_zones.front());
    }
    if (presses == 0 && now >= kToll + 2.5) {
      ++presses;
      engine.ui().press_op("coin");  // 60 coins: not enough
    }
    if (presses == 1 && now >= kToll + 3.5) {
      ++presses;
      engine.store().set_int("coins", 160);
      engine.ui().press_op("coin");
    }
    if (!at_crossing && now >= kCrossing && !lvl->route.crossing_zones.empty()) {
      at_crossing = true;
      place_bus(engine, lvl->route, lvl->route.crossing_zones.front());
    }
    // Once the train is on its way, roll up to the stop line for a closer look.
    if (at_crossing && !closer && now >= kCrossing + 1.0 && lvl->crossing.root) {
      closer = true;
      const eng::Vec3 c = lvl->crossing.root->transform().position();
      const eng::Vec3 z = lvl->route.crossing_zones.front();
      place_bus(engine, lvl->route, c + glm::normalize(z - c) * 17.0f);
    }
  };
  sdlfe::WindowOptions window;
  window.frame_policy = [&engine] { return game_frame_policy(engine); };
  const int rc = sdlfe::run_windowed(engine, window, std::move(run));
  std::printf("props_shots: toll %s, crossing %s -> %s\n", at_toll ? "staged" : "missing",
              at_crossing ? "staged" : "missing", out.c_str());
  return rc;
}

// What a player of the game sees, as JSON for a remote driver: one object a frame (scene, level,
// the bus and its dials, the buttons a finger can reach, the panel that is up, the turn cue, the
// distance to the next place to halt, the chances left, what holds or blocks the bus, the
// crossing) and once per level load the route as drawn on the ground.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/engine.h"

class gameplay;

namespace app {

class RemoteView {
 public:
  explicit RemoteView(eng::Engine& engine) : e_(engine) {}
  // The state now; call once a frame (it follows the bus along the route).
  nlohmann::ordered_json frame();
  // The route of a level loaded since the last call, once per load; nullopt otherwise.
  std::optional<nlohmann::ordered_json> route();

 private:
  void follow_level();
  nlohmann::ordered_json next_halt(eng::Vec3 bus, float served_until);
  void add_level_state(nlohmann::ordered_json& out, const gameplay& gp);

  eng::Engine& e_;
  std::uint64_t seen_load_ = 0;  // scene loads carried out when the level was last looked at
  std::uint64_t route_sent_for_ = 0;
  const char* mode_ = nullptr;  // "pickup" or "parking" while a level is up
  int level_ = 0;
  float station_ = 0.0f;  // where along the route the bus's centre was last seen
  double load_t_ = 0.0;   // unscaled time of the level's first frame
  bool tracking_ = false;
};

}  // namespace app

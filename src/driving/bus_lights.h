// The bus's lamps that follow the driving: the headlights light the road ahead while the beams
// object (`head_light`, switched by the headlights button) is active, the tail lamps glow with
// the headlights and brighten while the brake is applied, and each indicator lamp throws a small
// amber light while its blinker has it on.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/vehicle.h"

namespace driving {

class BusLights : public eng::Component {
 public:
  veh::VehicleController* vehicle = nullptr;
  eng::GameObject* head_light = nullptr;          // headlight spots are made under it
  std::vector<eng::GameObject*> tail_lamps;       // lamp meshes; their material is switched
  std::vector<eng::GameObject*> indicator_lamps;  // each gets a small light of its own
  eng::Vec3 rear{0.0f, 0.6f, 7.2f};               // where the brake glow sits, local to the bus

  void Awake() override;
  void LateUpdate() override;

  bool braking() const { return braking_; }
  enum class Tail { Dark, Running, Brake };
  Tail tail() const { return tail_; }

 private:
  eng::Material* tail_materials_[3] = {};
  eng::Light* brake_glow_ = nullptr;
  bool braking_ = false;
  Tail tail_ = Tail::Dark;
};

}  // namespace driving

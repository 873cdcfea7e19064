// A hold zone for a ground-path traffic car: holds it while a "backcube" object is inside.
#pragma once

#include "platform/engine.h"

namespace path {
class GroundPathFollower;
}

class traficstop : public eng::Component {
 public:
  path::GroundPathFollower* stp = nullptr;

  // Speed a released car drives on at, whatever it had before.
  static constexpr float release_speed = 5.0f;

  void OnTriggerEnter(eng::GameObject& other) override;
  void OnTriggerExit(eng::GameObject& other) override;
};

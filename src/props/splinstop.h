// A hold zone for a spline traffic car: pauses it while a "backcube" object is inside.
#pragma once

#include "platform/engine.h"

namespace path {
class SplineFollower;
}

class splinstop : public eng::Component {
 public:
  path::SplineFollower* stp = nullptr;

  void OnTriggerEnter(eng::GameObject& other) override;
  void OnTriggerExit(eng::GameObject& other) override;
};

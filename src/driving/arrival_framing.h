// The finale camera's framing: each time it is switched on it starts its slow circle from the
// bus's front three-quarter view on the road side (the kerb side has the buildings), or from the
// first view round the bus that no building blocks; while it circles it pulls in before any
// building or wall that would come between it and the bus. It runs after the orbit camera of its
// object has placed itself.
#pragma once

#include "platform/engine.h"

namespace driving {

class ArrivalFraming : public eng::Component {
 public:
  eng::GameObject* bus = nullptr;
  float from_behind = -125.0f;  // degrees round from straight behind; - is the left (road) side
  float nearest = 5.0f;         // metres: never closer to the bus than this
  void OnEnable() override;
  void LateUpdate() override;

  // Distance from `from` along the unit direction `dir` to the first solid that hides things
  // (walls and buildings, not poles, kerbs or the road), or `max` when nothing is in the way.
  float clear_distance(eng::Vec3 from, eng::Vec3 dir, float max) const;
};

}  // namespace driving

// Moves a shown train along its track (the object's parent +X) at a steady speed, from the same
// start point at every showing. Game time, so a paused game holds the train still.
#pragma once

#include "platform/engine.h"

namespace props {

class TrainRun : public eng::Component {
 public:
  eng::Vec3 start{0.0f};            // local position at each showing
  eng::Vec3 direction{1.0f, 0, 0};  // local travel direction (unit)
  float speed = 9.0f;               // metres per second
  void OnEnable() override;
  void Update() override;
};

}  // namespace props

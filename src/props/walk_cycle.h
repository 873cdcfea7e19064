// Swings the legs and arms of a walking figure while its object moves: decoration for the
// pedestrians on path followers (the figure's parts are found by name: leg_l, leg_r, arm_l,
// arm_r). Standing still, the limbs come to rest.
#pragma once

#include "platform/engine.h"

namespace props {

class WalkCycle : public eng::Component {
 public:
  float stride = 1.4f;  // metres per full step cycle
  float swing_degrees = 24.0f;
  void Start() override;
  void Update() override;
  float phase() const { return phase_; }

 private:
  eng::GameObject* limbs_[4] = {};  // leg_l, leg_r, arm_l, arm_r
  eng::Vec3 last_{0.0f};
  float phase_ = 0.0f;
  bool started_ = false;
};

}  // namespace props

/*
 * Enabling rewinds to start; at the default speed, 20 seconds of game time cover 180 metres.
 */
#include "props/train_run.h"

namespace props {

void TrainRun::OnEnable() {
  transform().local_position = start;
}

void TrainRun::Update() {
  const float dt = static_cast<float>(engine().time().delta_time());
  transform().local_position += direction * (speed * dt);
}

}  // namespace props

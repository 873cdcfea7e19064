#include "props/CameraaaRotatee.h"

void CameraaaRotatee::Start() {
  // Without a target the centre stays where the scene put it.
  if (target) point = target->position();
  transform().look_at(point, eng::Vec3(0, 1, 0));
}

void CameraaaRotatee::Update() {
  const float dt = static_cast<float>(engine().time().delta_time());
  transform().rotate_around(point, eng::Vec3(0, 1, 0), degrees_per_second * speedMod * dt);
}

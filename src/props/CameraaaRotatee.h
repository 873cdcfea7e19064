// Orbits its object (a camera) about the vertical through a centre fixed at scene start, facing
// it. The rate follows game time: a paused game holds the camera still.
#pragma once

#include "platform/engine.h"

class CameraaaRotatee : public eng::Component {
 public:
  eng::Transform* target = nullptr;  // its position becomes the orbit centre at scene start
  float speedMod = 0.6f;             // 20 x speedMod degrees per second
  eng::Vec3 point{0.0f};             // the orbit centre, written at scene start

  static constexpr float degrees_per_second = 20.0f;

  void Start() override;
  void Update() override;
};

// A tree, lamp post or sign that stands nearer the road than a solid may: the bus knocks it over
// as it does a cone. It is a trigger, so the bus never stops on it; the first touch of the
// player's bus counts a bump on the drive's record (a star, never the level) and the prop topples
// away from the bus about its foot.
#pragma once

#include "platform/engine.h"

namespace levels {

class Knockable : public eng::Component {
 public:
  float fall_seconds = 0.8f;
  bool knocked() const { return knocked_; }

  void OnTriggerEnter(eng::GameObject& other) override;
  void Update() override;

 private:
  bool knocked_ = false;
  float t_ = 0.0f;
  eng::Vec3 axis_{1.0f, 0.0f, 0.0f};  // world axis through the foot it falls about
  eng::Quat upright_{1.0f, 0.0f, 0.0f, 0.0f};
};

// Makes `prop` (origin at its foot) a knockable one: a trigger of `size` standing on the ground.
Knockable& make_knockable(eng::GameObject& prop, eng::Vec3 size);

}  // namespace levels

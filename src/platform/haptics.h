// Haptic feedback. Plays on the device's haptics or rumble where it has them; otherwise a short
// shake of the rendering cameras stands in.
#pragma once

#include "platform/engine.h"

namespace hap {

class Haptics : public eng::Component {
 public:
  void heavy_impact();
  void selection();
  int played() const { return played_; }
  // Camera shake left (seconds) when no device gave the feedback; cameras read it.
  float shake_left() const { return shake_; }
  float shake_strength() const { return strength_; }
  void Update() override;

 private:
  void play(eng::AppServices::HapticKind kind, float strength);
  int played_ = 0;
  float shake_ = 0.0f;
  float strength_ = 0.0f;
};

}  // namespace hap

// On the bus: a bump the player feels and hears at every "rock" on the road.
#pragma once

#include "platform/engine.h"

namespace hap {
class Haptics;
}

class whel : public eng::Component {
 public:
  eng::AudioSource* v_sound = nullptr;
  hap::Haptics* sb = nullptr;

  void OnTriggerEnter(eng::GameObject& other) override;
};

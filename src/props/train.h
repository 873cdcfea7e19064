// The railway crossing on the bus: at the "traincube" zone a train passes for 20 s, then the
// barriers lift and the signal turns green. Also switches some scenery by pick-up level.
#pragma once

#include "platform/engine.h"

class train : public eng::Component {
 public:
  // Scene references, in this order; the code never assigns them.
  eng::GameObject* traain = nullptr;
  eng::GameObject* t_sound = nullptr;
  eng::GameObject* green_light = nullptr;
  eng::GameObject* red_light = nullptr;
  eng::GameObject* m_env = nullptr;
  eng::GameObject* stp_8 = nullptr;
  eng::Animator* b1 = nullptr;
  eng::Animator* b2 = nullptr;

  static constexpr double pass_seconds = 20.0;
  static constexpr double lift_seconds = 2.0;

  void Start() override;
  void OnTriggerEnter(eng::GameObject& other) override;

  eng::Sequence load_train();
};

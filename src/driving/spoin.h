// The placement component of the driving scene: sky, ambient light and sun for the level, the
// bus at the level's start point, and in parking mode no traffic, city or mountains.
#pragma once

#include <vector>

#include "platform/engine.h"

class spoin : public eng::Component {
 public:
  // Fields, in declaration order.
  std::vector<eng::Material*> skybox1;  // 0 night, 1 day, 2 parking-yard overcast, 3 sunset
  eng::GameObject* myplayer = nullptr;
  eng::GameObject* pk_sp1 = nullptr;
  eng::GameObject* pk_sp2 = nullptr;
  eng::GameObject* pk_sp3 = nullptr;
  eng::GameObject* pk_sp4 = nullptr;
  eng::GameObject* pk_sp5 = nullptr;
  eng::GameObject* pk_sp6 = nullptr;
  eng::GameObject* pk_sp7 = nullptr;
  eng::GameObject* pk_sp8 = nullptr;
  eng::GameObject* pk_sp9 = nullptr;
  eng::GameObject* pk_sp10 = nullptr;
  eng::GameObject* pr_sp1 = nullptr;
  eng::GameObject* pr_sp2 = nullptr;
  eng::GameObject* pr_sp3 = nullptr;
  eng::GameObject* pr_sp4 = nullptr;
  eng::GameObject* pr_sp5 = nullptr;
  eng::GameObject* pr_sp6 = nullptr;
  eng::GameObject* pr_sp7 = nullptr;
  eng::GameObject* pr_sp8 = nullptr;
  eng::GameObject* pr_sp9 = nullptr;
  eng::GameObject* pr_sp10 = nullptr;
  eng::GameObject* city = nullptr;
  eng::GameObject* mountains = nullptr;
  eng::GameObject* trafic = nullptr;
  eng::GameObject* d_light = nullptr;
  // The ambient colour each sky case sets beside its intensity: daylight leaves headroom for the
  // sun (so shadows show); moonlight is bluer and, for its low intensity, stronger.
  eng::Vec3 day_ambient{0.32f, 0.34f, 0.38f};
  eng::Vec3 night_ambient{1.25f, 1.3f, 1.55f};

  void Start() override;
  void position();

 private:
  void apply_sky(float ambient, bool sun, int sky);
};

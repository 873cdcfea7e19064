// The bay's "parkingpark" zone counts only a bus that stands wholly inside the painted bay: this
// component, on the zone's object, keeps the zone's collider switched off until the bus's whole
// footprint lies within the bay, so that brushing the bay's edge or driving through it does not
// park. The zone itself (a small box in the bay's middle) then fires as any zone does.
#pragma once

#include "levels/level_checks.h"
#include "platform/engine.h"

namespace levels {

class BayGate : public eng::Component {
 public:
  Box2 bay;                       // the painted bay on the ground
  float slack = 0.05f;            // metres of the bus's outline allowed over the paint
  eng::Collider* zone = nullptr;  // the zone's trigger (this object's collider when unset)
  void Start() override;
  void FixedUpdate() override;
  bool open() const { return open_; }

 private:
  eng::GameObject* bus_ = nullptr;
  bool open_ = false;
};

// The ground footprint of a bus from its object's pose.
Box2 bus_footprint(const eng::GameObject& bus);

}  // namespace levels

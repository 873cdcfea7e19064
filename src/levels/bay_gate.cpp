/*
 * Rebuilds the bus's outline from its pose in every fixed step and switches the zone's collider to
 * match.
 */
#include "levels/bay_gate.h"

#include <cmath>

#include "platform/vehicle.h"

namespace levels {

Box2 bus_footprint(const eng::GameObject& bus) {
  const eng::Vec3 p = bus.transform().position(), f = bus.transform().forward();
  return bus_box({{p.x, p.z}, glm::degrees(std::atan2(-f.x, -f.z))});
}

void BayGate::Start() {
  if (!zone) zone = object().get<eng::Collider>();
  auto v = engine().find_components<veh::VehicleController>(true);
  bus_ = v.empty() ? nullptr : &v.front()->object();
  // Has to agree with open_, which starts false: FixedUpdate touches the collider only on a
  // change.
  if (zone) zone->set_enabled(false);
}

void BayGate::FixedUpdate() {
  if (!zone || !bus_) return;
  const bool in = inside(bus_footprint(*bus_), bay, slack);
  if (in != open_) zone->set_enabled(in);
  open_ = in;
}

}  // namespace levels

// What a bus in a yard still misses to be parked: which of its corners lie inside the painted
// bay (each bay corner's marker turns green when the bus's corner that belongs there is in) and one
// line saying what to do ("Back 1.2 m", "Straighten: steer left", "0.4 m too far left", "Stop").
// The bay counts a bus whose whole outline lies inside the paint, `slack` metres over it allowed
// (the bay gate's rule); this only reads the bus and tells.
#pragma once

#include <array>
#include <string>

#include "platform/engine.h"

class gameplay;

namespace driving {

// The painted bay on the ground: centre (x, z), half width and half length, heading in degrees
// (0 facing -z, a left turn raises it).
struct BayArea {
  eng::Vec2 c{0.0f};
  eng::Vec2 half{0.5f};
  float heading = 0.0f;
  float slack = 0.05f;
};

struct BayFit {
  // Bay corners front-left, front-right, rear-right, rear-left (the bay's own front): the bus's
  // corner that belongs there (the bus either way round) lies inside.
  std::array<bool, 4> in{};
  int corners_in = 0;
  std::string advice;  // empty until the bus is lined up with the bay, near it
};

// The fit of a bus whose centre is at `bus` facing `bus_heading` degrees, moving at `kmh`
// (signed: below 0 backwards) in `bay`; `reverse`: its gear selector in R, which way it will go
// from rest.
BayFit bay_fit(eng::Vec2 bus, float bus_heading, float kmh, const BayArea& bay,
               bool reverse = false);

class BayHint : public eng::Component {
 public:
  gameplay* gp = nullptr;
  BayArea bay;
  std::array<eng::Material*, 4> corner_marks{};  // the bay corners' markers, by BayFit order
  eng::GameObject* sign = nullptr;               // under the driver's display, while near the bay
  eng::Text* text = nullptr;
  eng::Vec4 out_color{0.95f, 0.95f, 0.92f, 1.0f};
  eng::Vec4 in_color{0.2f, 0.95f, 0.35f, 1.0f};
  const BayFit& fit() const { return fit_; }

  void Start() override;
  void LateUpdate() override;

 private:
  BayFit fit_;
};

}  // namespace driving

// The menu's attract motion (the orbiting camera, the turning coins and sign) runs while the
// menu shows: one circle of the orbit in 30 s, never stopping by itself. With the battery saver
// on (store key "fps30", the player's choice) it comes to rest when nobody has touched the phone
// for a while, so a menu left open draws next to nothing; any touch, key or back press sets it
// going again, and so does switching the saver off.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine.h"

class CameraaaRotatee;
class roratee;

namespace menu {

class AttractRest : public eng::Component {
 public:
  CameraaaRotatee* orbit = nullptr;
  std::vector<roratee*> spinners;
  float rest_after = 15.0f;  // seconds without input before the motion winds down (saver on)
  float wind_down = 2.0f;    // seconds over which the orbit slows to a stop

  void Start() override;
  void Update() override;
  bool at_rest() const { return at_rest_; }

 private:
  float orbit_speed_ = 0.0f;
  std::uint64_t seen_ = 0;
  double last_input_ = 0.0;
  bool at_rest_ = false;
};

}  // namespace menu

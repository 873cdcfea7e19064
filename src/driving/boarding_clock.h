// The time left while passengers board at a stop: a small sign under the driver's display with the
// seconds to go and a bar that drains, so the player knows how long the bus stays held. It follows
// the door cycle from outside: the boarding passengers (`way_p`) show for the whole cycle at a
// stop, from the door button's press to the bus's release.
#pragma once

#include "platform/engine.h"

namespace driving {

class BoardingClock : public eng::Component {
 public:
  eng::GameObject* boarding = nullptr;  // gameplay's way_p
  eng::GameObject* sign = nullptr;      // shown while boarding runs
  eng::Text* text = nullptr;            // "Boarding 12 s"
  eng::RectTransform* bar = nullptr;    // its width drains with the time left
  float cycle_seconds = 0.0f;           // the door cycle at a stop, press to release (the scene's)
  float bar_width = 0.0f;               // the bar's full width (taken at start)
  float seconds_left() const { return left_; }

  void Start() override;
  void Update() override;

 private:
  bool was_boarding_ = false;
  float left_ = 0.0f;
};

}  // namespace driving

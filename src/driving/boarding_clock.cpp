#include "driving/boarding_clock.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace driving {

void BoardingClock::Start() {
  if (bar && bar_width <= 0.0f) bar_width = bar->size.x;
  if (sign) sign->set_active(false);
}

void BoardingClock::Update() {
  const bool now = boarding && boarding->active_in_hierarchy();
  if (now && !was_boarding_) left_ = cycle_seconds;
  was_boarding_ = now;
  // Game time, as the cycle's own waits: it stands still while the level is paused.
  if (now) left_ = std::max(0.0f, left_ - static_cast<float>(engine().time().delta_time()));
  const bool shown = now && left_ > 0.0f;  // not "0 s" in the frame before the release
  if (sign && sign->active_self() != shown) sign->set_active(shown);
  if (!shown) return;
  if (text) text->text = "Boarding " + std::to_string(static_cast<int>(std::ceil(left_))) + " s";
  if (bar && cycle_seconds > 0.0f) bar->size.x = bar_width * left_ / cycle_seconds;
}

}  // namespace driving

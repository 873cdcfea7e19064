#include "menu/attract_rest.h"

#include <algorithm>

#include "platform/ui_router.h"
#include "props/CameraaaRotatee.h"
#include "props/roratee.h"
#include "state/keys.h"

namespace menu {

void AttractRest::Start() {
  if (orbit) orbit_speed_ = orbit->speedMod;
  seen_ = engine().ui().events_seen();
  last_input_ = engine().time().unscaled_time();
}

void AttractRest::Update() {
  const double now = engine().time().unscaled_time();
  if (const std::uint64_t seen = engine().ui().events_seen(); seen != seen_) {
    seen_ = seen;
    last_input_ = now;
  }
  // Without the battery saver the showroom never rests; with it, the untouched time counts from
  // the last input (switching the saver on is a touch, so it counts from then).
  const bool saver = engine().store().get_int(keys::fps30) != 0;
  const float idle = saver ? static_cast<float>(now - last_input_) : 0.0f;
  const float left = wind_down > 0 ? std::clamp(1.0f - (idle - rest_after) / wind_down, 0.0f, 1.0f)
                                   : (idle < rest_after ? 1.0f : 0.0f);
  if (orbit) orbit->speedMod = orbit_speed_ * left;
  const bool rest = left <= 0.0f;
  if (rest == at_rest_) return;
  at_rest_ = rest;
  for (roratee* s : spinners) s->set_enabled(!rest);
}

}  // namespace menu

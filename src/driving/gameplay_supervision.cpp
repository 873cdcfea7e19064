// The physics step of the level controller: rewarded-ad refill, gear display and reversing beep,
// parking chances, gear-change sound, seat-belt reminder and the engine buttons by speed.
#include <string>

#include "ads/GoogleAdMobController.h"
#include "driving/gameplay.h"
#include "menu/mainmanu.h"
#include "state/keys.h"
#include "state/modes.h"

void gameplay::FixedUpdate() {
  // The flag is cleared even when there is no ad controller, so such a request is dropped rather
  // than tried again on the next step.
  if (GoogleAdMobController::need_request) {
    if (auto* ads = GoogleAdMobController::instance) ads->RequestAndLoadRewardedAd();
    GoogleAdMobController::need_request = false;
  }

  if (g) {
    if (g->position == 0) {
      set_sprite(s1);
      hide(reverse_sound);
    }
    if (g->position == 1) {
      set_sprite(s2);
      hide(reverse_sound);
    }
    // Position 2 alone sounds the beep; the tests for 0 and 1 silence it on the first step after
    // the position changes.
    if (g->position == 2) {
      set_sprite(s3);
      show(reverse_sound);
    }
  }

  if (mainmanu::formode == modes::parking && fail_txt) fail_txt->text = std::to_string(fail_count);

  if (geaar) {
    if (geaar->current_gear() == 1) {
      show(gear_sound);
      start_sequence(loadgear());
    }
    if (geaar->current_gear() == 0) hide(gear_sound);
  }

  // Tested on every step, so the reminder comes back if hidden while the count is still 1.
  if (belt_count == 1) {
    show(seat_belt_button);
    show(seat_belt_sound);
  }

  if (carspeed) {
    const float kmh = carspeed->speed_kmh();
    // Exactly 5 km/h matches neither branch and leaves the buttons as they are.
    if (kmh > 5.0f) {
      hide(start_button);
      hide(start_button2);
    } else if (kmh < 5.0f) {
      if (read_key(keys::Control) == 1) show(start_button2);
    }
  }
}

eng::Sequence gameplay::loadgear() {
  co_await eng::seconds(1);
  hide(gear_sound);
}

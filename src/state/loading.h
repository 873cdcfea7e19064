// The loading pattern every scene change after boot follows: wait, show an interstitial, wait,
// then change scene. The caller has already shown its loading panel.
#pragma once

#include <functional>

#include "platform/engine.h"

// Waits `first` seconds, asks the ad controller to show an interstitial, waits `second` seconds,
// then runs `change_scene` (a load or a reload). The waits are unscaled: a loading panel always
// ends, whatever the time scale.
eng::Sequence loading_sequence(double first, double second, std::function<void()> change_scene);

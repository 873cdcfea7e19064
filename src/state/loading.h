// The loading pattern every scene change after boot follows: wait, show an interstitial, wait,
// then change scene. The caller has already shown its loading panel.
#pragma once

#include <functional>

#include "platform/engine.h"

// Waits `first` game seconds, asks the ad controller to show an interstitial, waits `second`
// game seconds, then runs `change_scene` (a load or a reload).
eng::Sequence loading_sequence(double first, double second, std::function<void()> change_scene);

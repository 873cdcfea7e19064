/*
 * Adds up game time while enabled and turns it into the fill's width, starting again from zero on
 * each enable.
 */
#include "menu/loading_bar.h"

#include <algorithm>

namespace menu {

void LoadingBar::OnEnable() {
  elapsed_ = 0.0;
  apply();
}

void LoadingBar::Update() {
  elapsed_ += engine().time().delta_time();
  apply();
}

void LoadingBar::apply() {
  if (!fill || duration <= 0.0) return;
  const double t = std::clamp(elapsed_ / duration, 0.0, 1.0);
  fill->size.x = static_cast<float>(full_width * t);
}

}  // namespace menu

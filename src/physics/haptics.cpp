// Haptic feedback through the platform; a camera shake where the device has none.
#include "platform/haptics.h"

#include <algorithm>

namespace hap {

namespace {
constexpr float kHeavySeconds = 0.35f, kHeavyStrength = 1.0f;
constexpr float kSelectionSeconds = 0.12f, kSelectionStrength = 0.3f;
}  // namespace

void Haptics::heavy_impact() {
  play(eng::AppServices::HapticKind::HeavyImpact, kHeavyStrength);
}

void Haptics::selection() {
  play(eng::AppServices::HapticKind::Selection, kSelectionStrength);
}

// The shake starts only if the device turns the request down. Requests merge by maximum: a
// selection 0.1 s into a heavy shake changes nothing, since 0.25 s and 1.0 exceed 0.12 and 0.3.
void Haptics::play(eng::AppServices::HapticKind kind, float strength) {
  ++played_;
  if (engine().app().haptic(kind)) return;
  const float seconds =
      kind == eng::AppServices::HapticKind::HeavyImpact ? kHeavySeconds : kSelectionSeconds;
  shake_ = std::max(shake_, seconds);
  strength_ = std::max(strength_, strength);
}

void Haptics::Update() {
  if (shake_ <= 0.0f) return;
  shake_ = std::max(0.0f, shake_ - static_cast<float>(engine().time().unscaled_delta()));
  // Cleared with the timer, or the maximum in play() would carry a heavy 1.0 into a later
  // selection.
  if (shake_ == 0.0f) strength_ = 0.0f;
}

}  // namespace hap

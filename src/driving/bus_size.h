// The bus's footprint as the level checks, the guidance and the autopilot assume it (metres).
#pragma once

namespace driving {

inline constexpr float kBusLength = 12.0f;
inline constexpr float kBusWidth = 2.55f;

}  // namespace driving

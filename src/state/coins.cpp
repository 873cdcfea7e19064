#include "state/coins.h"

#include <algorithm>
#include <limits>

#include "state/keys.h"

namespace coins {

int clamped_sum(int balance, std::int64_t delta) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  // delta itself may be near the int64 limits; clamp it first so the sum cannot overflow.
  const std::int64_t d = std::clamp(delta, lo - hi, hi - lo);
  return static_cast<int>(std::clamp(static_cast<std::int64_t>(balance) + d, lo, hi));
}

int add(eng::Store& store, std::int64_t delta, std::vector<eng::Store::Write> also) {
  const int next = clamped_sum(store.get_int(keys::coins), delta);
  also.insert(also.begin(), eng::Store::Write{keys::coins, next});
  store.set_ints(also);
  return next;
}

}  // namespace coins

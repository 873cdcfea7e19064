// The coin balance: every change goes through here, so no sum wraps and a grant that also marks
// itself done (the first-run gift) or a purchase that also hands over the bus is one commit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace coins {

// balance + delta, kept inside the 32-bit range.
int clamped_sum(int balance, std::int64_t delta);

// Adds delta (negative to take) and writes the balance, together with `also`, in one commit.
// Returns the new balance.
int add(eng::Store& store, std::int64_t delta, std::vector<eng::Store::Write> also = {});

}  // namespace coins

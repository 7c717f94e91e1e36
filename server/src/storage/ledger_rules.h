#pragma once

#include "storage/storage.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace ReelvaultServer {

// The game reads balances as 32-bit amounts: no player account may hold more.
inline constexpr int64_t PlayerBalanceMax = std::numeric_limits<int32_t>::max();

MoveOutcome Refusal(MoveStatus i_status);
// A journal entry's legs: at least two, each non-zero and within a balance, one per account, summing to 0.
bool LegsAreValid(const std::vector<Leg>& i_legs);

} // namespace ReelvaultServer

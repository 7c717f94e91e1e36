#pragma once

#include "storage/ledger_port.h"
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

// The one rule of a move, for every backend: the repeat of a request key, then the checks, then the entry,
// its postings and the balances, the once-claim, the pending payout, the consumed ad report and the kept
// answer. It sets o_keep only when the move applied; a refusal leaves the transaction to be rolled back.
MoveOutcome ApplyMove(LedgerPort& i_rows, const MoveRequest& i_move, bool& o_keep);

} // namespace ReelvaultServer

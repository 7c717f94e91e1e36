/*
 * Builds outcomes that carry only a refusal status, and checks that legs form a balanced entry.
 */
#include "storage/ledger_rules.h"

#include <set>
#include <string>
#include <utility>

namespace ReelvaultServer {

MoveOutcome Refusal(MoveStatus i_status)
{
    MoveOutcome outcome;
    outcome.status = i_status;
    return outcome;
}

bool LegsAreValid(const std::vector<Leg>& i_legs)
{
    if (i_legs.size() < 2) return false;
    std::set<std::pair<std::string, int>> accounts;
    int64_t sum = 0;
    for (const auto& leg : i_legs) {
        // Bounding each leg to 32-bit size also keeps the 64-bit sum from overflowing; -300 and
        // 300 pass, -300 and 200 do not.
        if (leg.amount == 0 || leg.amount > PlayerBalanceMax || leg.amount < -PlayerBalanceMax) return false;
        if (!accounts.emplace(leg.account.owner, static_cast<int>(leg.account.kind)).second) return false;
        sum += leg.amount;
    }
    return sum == 0;
}

} // namespace ReelvaultServer

/*
 * Keeps the spin cycle's in-memory balances, bet and free spins within their limits, with ApplyBet
 * charging the step that TotalBet picks from betSteps.
 */
#include "slot/slot_purse.h"

#include <algorithm>
#include <charconv>

namespace Vantor {

int64_t SlotPurse::TotalBet() const
{
    if (betSteps.empty()) return 0;
    // With steps {100, 200, 500}, an index of 7 is clamped to 2 and bets 500.
    return betSteps[static_cast<size_t>(std::clamp(betIndex, 0, static_cast<int>(betSteps.size()) - 1))];
}

bool SlotPurse::ApplyBet()
{
    const int64_t bet = TotalBet();
    // An empty step list gives a bet of 0, which is refused rather than played for nothing.
    if (bet <= 0 || coins < bet) return false;
    coins -= bet;
    return true;
}

void SlotPurse::SetFreeSpinsCount(int i_count)
{
    freeSpins = std::clamp(i_count, 0, maxFreeSpins);
}

void SlotPurse::AddFreeSpins(int i_count)
{
    if (i_count > 0) SetFreeSpinsCount(freeSpins + i_count);
}

void SlotPurse::AddCoins(int64_t i_coins)
{
    coins = std::max<int64_t>(0, coins + i_coins);
}

void SlotPurse::AddDollars(double i_dollars)
{
    dollars = std::max(0.0, dollars + i_dollars);
}

void SlotPurse::ReadBetSteps(const std::vector<std::string>& i_cells)
{
    std::vector<int64_t> steps;
    for (const std::string& cell : i_cells) {
        int64_t value = 0;
        const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
        // The whole cell must be a positive number: "250" passes, while "250x", " 250", "0" and an
        // empty cell are skipped.
        if (error == std::errc() && end == cell.data() + cell.size() && value > 0) steps.push_back(value);
    }
    if (steps.empty()) return;
    betSteps = std::move(steps);
    // The new list may be shorter than the old index.
    betIndex = std::clamp(betIndex, 0, static_cast<int>(betSteps.size()) - 1);
}

} // namespace Vantor

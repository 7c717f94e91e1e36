#include "slot/controls/bet_affordability.h"

namespace Vantor {

BetAdvice AdviseBet(int64_t i_coins, const std::vector<int>& i_steps, int i_currentStep)
{
    // No steps or a step index off the list is a bet that cannot be placed: nothing lower to offer.
    if (i_currentStep < 0 || i_currentStep >= static_cast<int>(i_steps.size()))
        return {BetShortfall::OutOfCoins, -1};
    const int current = i_steps[static_cast<size_t>(i_currentStep)];
    if (current > 0 && i_coins >= current) return {BetShortfall::None, -1};
    int best = -1;
    for (int index = 0; index < static_cast<int>(i_steps.size()); ++index) {
        const int value = i_steps[static_cast<size_t>(index)];
        if (value <= 0 || value >= current || value > i_coins) continue;
        if (best < 0 || value > i_steps[static_cast<size_t>(best)]) best = index;
    }
    return best < 0 ? BetAdvice{BetShortfall::OutOfCoins, -1} : BetAdvice{BetShortfall::LowerBet, best};
}

} // namespace Vantor

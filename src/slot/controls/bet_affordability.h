#pragma once

#include <cstdint>
#include <vector>

namespace Vantor {

// What a purse that cannot pay the current bet is offered.
enum class BetShortfall
{
    None,       // the purse pays the current bet
    LowerBet,   // it pays a lower bet step: that one is set instead
    OutOfCoins, // it pays not even the smallest step: coins for a video
};

struct BetAdvice
{
    BetShortfall shortfall = BetShortfall::None;
    int step = -1; // with LowerBet: the index of the highest step the purse pays, below the current bet
};

// The purse's coins against the bet steps (in any order) and the index of the current one.
BetAdvice AdviseBet(int64_t i_coins, const std::vector<int>& i_steps, int i_currentStep);

} // namespace Vantor

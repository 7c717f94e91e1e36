// What a purse that cannot pay the bet is offered: a lower bet it pays, or coins for a video only when
// not even the smallest bet is within reach.
#include "slot/controls/bet_affordability.h"

#include <gtest/gtest.h>

namespace {

using Vantor::AdviseBet;
using Vantor::BetShortfall;

struct Case
{
    int64_t coins;
    std::vector<int> steps;
    int current;
    BetShortfall shortfall;
    int step;
};

TEST(BetAffordability, ThePurseAgainstTheSmallestAndTheCurrentBet)
{
    const std::vector<int> shipped = {100, 500, 1000, 5000, 10000};
    const Case cases[] = {
        {10000, shipped, 4, BetShortfall::None, -1},
        {100, shipped, 0, BetShortfall::None, -1},
        {8320, shipped, 4, BetShortfall::LowerBet, 3},
        {1600, shipped, 4, BetShortfall::LowerBet, 2},
        {999, shipped, 2, BetShortfall::LowerBet, 1},
        {100, shipped, 4, BetShortfall::LowerBet, 0},
        {99, shipped, 4, BetShortfall::OutOfCoins, -1},
        {50, shipped, 0, BetShortfall::OutOfCoins, -1},
        {0, shipped, 1, BetShortfall::OutOfCoins, -1},
        // Steps in any order: the highest the purse pays below the current one.
        {600, {1000, 100, 500}, 0, BetShortfall::LowerBet, 2},
        {600, {1000, 100, 500}, 2, BetShortfall::None, -1},
        // No bet that can be placed: nothing lower to offer.
        {5000, {}, 0, BetShortfall::OutOfCoins, -1},
        {5000, shipped, 7, BetShortfall::OutOfCoins, -1},
        {5000, {0, 100}, 0, BetShortfall::OutOfCoins, -1},
    };
    for (const Case& c : cases) {
        const Vantor::BetAdvice advice = AdviseBet(c.coins, c.steps, c.current);
        EXPECT_EQ(advice.shortfall, c.shortfall) << c.coins << " coins at step " << c.current;
        EXPECT_EQ(advice.step, c.step) << c.coins << " coins at step " << c.current;
    }
}

} // namespace

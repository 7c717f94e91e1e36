/*
 * Scores one pay-table combination against the reels' symbol probabilities. ClampLine passes
 * through RebuildLine and then turns the positions past the working length into -1, which
 * GetProbability skips, so a freed reel costs nothing in the product. GetPayOutProb builds on that
 * product.
 */
#include "slot/math/pay_line.h"

namespace Vantor {

void PayLine::RebuildLine()
{
    // The array already has the fixed length; the rebuild keeps every held value in place.
    std::array<int, maxLength> rebuilt{-1, -1, -1, -1, -1};
    for (int i = 0; i < maxLength; ++i)
        rebuilt[static_cast<std::size_t>(i)] = line[static_cast<std::size_t>(i)];
    line = rebuilt;
}

void PayLine::ClampLine(int i_workLength)
{
    RebuildLine();
    for (int i = i_workLength < 0 ? 0 : i_workLength; i < maxLength; ++i)
        line[static_cast<std::size_t>(i)] = -1;
}

double PayLine::GetProbability(std::span<const std::span<const double>> i_reelProbabilities) const
{
    // line holds five entries, so more reels than that would index past its end.
    if (static_cast<std::size_t>(maxLength) < i_reelProbabilities.size()) return 0.0;
    double probability = 1.0;
    for (std::size_t reel = 0; reel < i_reelProbabilities.size(); ++reel) {
        const int symbol = line[reel];
        if (symbol < 0) continue;
        const std::span<const double> reelProbabilities = i_reelProbabilities[reel];
        probability *= static_cast<std::size_t>(symbol) < reelProbabilities.size()
                           ? reelProbabilities[static_cast<std::size_t>(symbol)]
                           : 0.0; // an unknown name (999) is never shown
    }
    return probability;
}

double PayLine::GetPayOutProb(std::span<const std::span<const double>> i_reelProbabilities) const
{
    // A probability of 0.002 with a pay of 50 gives 10.
    return GetProbability(i_reelProbabilities) * 100.0 * pay;
}

} // namespace Vantor

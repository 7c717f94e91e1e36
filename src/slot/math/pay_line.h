#pragma once

#include <array>
#include <functional>
#include <span>

namespace Vantor {

// One winning combination of a pay table: the symbol id required on each reel (-1: any symbol).
struct PayLine
{
    static constexpr int maxLength = 5;

    std::array<int, maxLength> line{-1, -1, -1, -1, -1};
    int pay = 0;
    int freeSpins = 0;
    float dollars = 0.0f;
    float dollars_ftue = 0.0f;
    bool showEvent = false;
    std::function<void()> LineEvent;
    int orderInList = 0;
    int payMult = 1;
    int freeSpinsMult = 1;
    bool useWildInFirstPosition = false;

    // The line as a fresh length-5 array: the old values, missing ones -1.
    void RebuildLine();
    // Rebuilds the line and frees every position from i_workLength on.
    void ClampLine(int i_workLength);

    // Chance that a line path shows this combination, from each reel's per-symbol hit probabilities;
    // 0 when the line names fewer positions than there are reels.
    double GetProbability(std::span<const std::span<const double>> i_reelProbabilities) const;
    // Probability x 100 x pay.
    double GetPayOutProb(std::span<const std::span<const double>> i_reelProbabilities) const;
};

// A pay for an exact number of scatter symbols anywhere in the window.
struct ScatterPay
{
    int scattersCount = 0;
    int pay = 0;
    int freeSpins = 0;
    int payMult = 1;
    int freeSpinsMult = 1;
    std::function<void()> WinEvent;
};

// Pending free spins never exceed this; a pay line promising more pays this many.
inline constexpr int maxFreeSpins = 10;

} // namespace Vantor

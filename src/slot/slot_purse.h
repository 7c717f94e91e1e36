#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vantor {

// What the spin cycle takes from and pays into: the bet, the selected lines, pending free spins and the
// coin and dollar balances. Held in memory for the scene; the bet controls and the stored purse replace
// this holder without the spin cycle changing.
class SlotPurse
{
public:
    static constexpr int maxFreeSpins = 10;

    int64_t coins = 10000;
    double dollars = 0;
    int64_t winCoins = 0; // shown as the last win
    double winDollars = 0;
    int freeSpins = 0;
    bool autoSpin = false;
    bool autoPlayFreeSpins = true;
    std::vector<int64_t> betSteps{100};
    int betIndex = 0;
    std::vector<uint16_t> selectedLines; // indices into the machine's lines, ascending
    float levelProgress = 0;

    int64_t TotalBet() const;
    int SelectedLinesCount() const { return static_cast<int>(selectedLines.size()); }
    // Takes the bet from the coins; false, keeping them, when they cannot pay it.
    bool ApplyBet();
    void SetFreeSpinsCount(int i_count);
    // Won free spins add to the pending ones, never beyond maxFreeSpins.
    void AddFreeSpins(int i_count);
    void AddCoins(int64_t i_coins);
    void AddDollars(double i_dollars);
    // The "BetSteps" column of the General sheet rows; keeps the current steps when none parse.
    void ReadBetSteps(const std::vector<std::string>& i_cells);
};

} // namespace Vantor

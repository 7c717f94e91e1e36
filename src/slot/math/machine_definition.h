#pragma once

#include "slot/math/pay_line.h"
#include "slot/math/slot_matcher.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantor {

enum class JackPotType : int
{
    None = 0,
    Mini = 1,
    Maxi = 2,
    Mega = 3
};

const char* JackPotTypeName(JackPotType i_type);

// A symbol written over one window cell for one spin (the extra-wilds boost); reel and row from 0, row 0 top.
struct PlacedSymbol
{
    int reel = 0;
    int row = 0;
    int symbol = 0;
    bool operator==(const PlacedSymbol&) const = default;
};

// One pay-line path: the window row read on each reel, reel 0 first; -1 where a reel has no cell.
using LinePath = std::array<int8_t, PayLine::maxLength>;

// The values a machine's scene sets: everything but the sheets that decides what a spin pays. The scenes
// and slotmath read the same definition, so the tool proves the machine the player sits at.
struct MachineDefinition
{
    std::string key;   // "1", "2", "bonus": the name slotmath and spin records use
    std::string title; // for people
    bool isMainController = true;
    bool isSlotMachine2 = false;

    std::vector<std::string> iconNames; // picture name per symbol id (the slotIcons)
    SlotMatchTable names;               // _allSlotMatches

    int nrReels = 5;
    int rowsPerReel = 3;
    std::vector<int> reelSlotIds; // slotID of each reel: its column number, 99 for the bonus reel

    int wild_id = -1;
    int scatter_id = -1;
    bool useWild = false;
    bool useScatter = false;
    std::vector<ScatterPay> scatterPayTable;

    bool useMiniJacPot = false;
    bool useMaxiJacPot = false;
    bool useMegaJacPot = false;
    int miniJackPotCount = 7;
    int maxiJackPotCount = 9;
    int megaJackPotCount = 10;
    int jp_symbol_id = -1;

    bool createAllPossibleLines = false;
    bool selectAllLines = true;
    std::vector<LinePath> lines; // in line-number order; line k has number k + 1

    bool useLineBetMultiplier = true;

    // The cells the extra-wilds boost turns wild on each spin it runs, by the order the window is walked in
    // (1: reel 1's top row, then down each reel, reel after reel), with the wild written there. None: the
    // machine has no such boost, and it is never offered there.
    struct BoostWild
    {
        int visitedCell = 0;
        int symbol = 0;
    };
    std::vector<BoostWild> boostWilds;
    // Whether the boost's wilds raise the return on the regular and on the first-time strips. A wild pays
    // only on lines that name it, so a placed wild can break more lines than it makes; where it lowers the
    // return the boost is not offered (a video must never buy a worse machine). A test holds these to the
    // exact figures.
    bool boostWildsPayMoreRegular = false;
    bool boostWildsPayMoreFtue = false;
    // boostWilds as window cells.
    std::vector<PlacedSymbol> BoostWildCells() const;

    std::string regularSheet; // reel strips after the first-time period
    std::string ftueSheet;    // reel strips during it
    std::string payLineSheet;

    int SymbolCount() const { return static_cast<int>(iconNames.size()); }
    // "Bonus Reel" for slotID 99, else "Reel " + (slotID + 1).
    std::string ReelColumn(int i_reel) const;
    // The Bonus sheet has no first-time dollars column: its rows pay "Pay Dollars" in both periods.
    bool ReadsFtueDollars() const { return isMainController; }

    // The shipped machines.
    static const MachineDefinition& Machine1();
    static const MachineDefinition& Machine2();
    static const MachineDefinition& BonusMachine();
    // By key ("1", "2", "bonus"); nullptr when unknown.
    static const MachineDefinition* ByKey(const std::string& i_key);
};

// Every path of one cell per reel, the first reel varying slowest; a reel without rows gives -1.
std::vector<LinePath> AllPossibleLines(const std::vector<int>& i_rowsPerReel);

// The first-time period (FTUE) lasts while the player's dollars or coins are below these thresholds.
struct FtueThresholds
{
    float DollarsFTUESwitch = 40.0f;
    int64_t CoinsFTUESwitch = 6000000;

    // Reel strips: the first-time sheet while either balance is below its threshold.
    bool UsesFtueStrips(float i_dollars, int64_t i_coins) const
    {
        return i_dollars < DollarsFTUESwitch || i_coins < CoinsFTUESwitch;
    }
    // Line dollars: dollars_ftue while the dollars are below their threshold (coins do not matter here).
    bool PaysFtueDollars(float i_dollars) const { return i_dollars < DollarsFTUESwitch; }
};

} // namespace Vantor

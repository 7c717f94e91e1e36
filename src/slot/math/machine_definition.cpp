/*
 * Builds the three shipped machine definitions and does the small index arithmetic that goes with
 * them: reel to sheet column, boost cell to window cell, and row counts to line paths. Each
 * definition is filled once, on first request, and then handed out by const reference, so its
 * callers share one unchanging object. Symbol ids are plain list positions, which ties the icon
 * names, the sheet names and the wild, scatter and boost ids of a machine together.
 */
#include "slot/math/machine_definition.h"

#include <algorithm>

namespace Vantor {

namespace {

// Twenty fixed paths over 3 rows (0 top, 1 middle, 2 bottom): the classic set players know from
// cabinets, few enough to draw and read on a phone.
const std::vector<LinePath> kTwentyLines = {
    {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2},
    {0, 0, 1, 2, 2}, {2, 2, 1, 0, 0}, {1, 0, 0, 0, 1}, {1, 2, 2, 2, 1}, {0, 1, 1, 1, 0},
    {2, 1, 1, 1, 2}, {1, 0, 1, 2, 1}, {1, 2, 1, 0, 1}, {0, 1, 0, 1, 0}, {2, 1, 2, 1, 2},
    {1, 1, 0, 1, 1}, {1, 1, 2, 1, 1}, {0, 0, 2, 0, 0}, {2, 2, 0, 2, 2}, {0, 2, 0, 2, 0},
};

// Names as the sheets write them, then the words that stand for any symbol.
SlotMatchTable NameTable(const std::vector<std::string>& i_sheetNames)
{
    // A name's position becomes its symbol id, so this list must keep the order of iconNames.
    // Inserting a name in the middle shifts every later id, and wild_id, scatter_id and boostWilds
    // must follow.
    std::vector<SlotMatcher> matches;
    for (std::size_t id = 0; id < i_sheetNames.size(); ++id)
        matches.push_back({i_sheetNames[id], static_cast<int>(id)});
    // Real ids start at 0, so -1 cannot collide with a symbol.
    for (const char* any : {"Any", "ANY", "any"})
        matches.push_back({any, -1});
    return SlotMatchTable(std::move(matches));
}

// Scatter(3, 20, 5) reads as three scatters, pay 20, 5 free spins; the multipliers of the entry
// keep their defaults.
ScatterPay Scatter(int i_count, int i_pay, int i_freeSpins)
{
    ScatterPay pay;
    pay.scattersCount = i_count;
    pay.pay = i_pay;
    pay.freeSpins = i_freeSpins;
    return pay;
}

// Fields not set here keep the header's defaults: five reels, three rows, main controller, no
// jackpots.
MachineDefinition MakeMachine1()
{
    MachineDefinition m;
    m.key = "1";
    m.title = "Classic Fruit";
    m.iconNames = {"cherry", "lemon", "orange",  "plum", "bell",   "bar",
                   "wild",   "seven", "diamond", "star", "scatter"};
    m.names = NameTable(
        {"Cherry", "Lemon", "Orange", "Plum", "Bell", "Bar", "Wild", "Seven", "Diamond", "Star", "Scatter"});
    m.reelSlotIds = {0, 1, 2, 3, 4};
    m.wild_id = 6;
    m.scatter_id = 10;
    // Visited cell 2 is reel 0, row 1, and 6 is Wild. Both boostWildsPayMore flags stay false.
    m.boostWilds = {{2, 6}}; // lowers the return on both strips: 95.24% -> 83.43%, 107.91% -> 90.30%
    m.useWild = true;
    m.useScatter = true;
    m.scatterPayTable = {Scatter(3, 20, 5), Scatter(4, 50, 8), Scatter(5, 200, 10)};
    m.lines = kTwentyLines;
    m.regularSheet = "Slot1-Symbols";
    m.ftueSheet = "Slot1-Symbols_FTUE";
    m.payLineSheet = "Slots1-Data";
    return m;
}

MachineDefinition MakeMachine2()
{
    MachineDefinition m;
    m.key = "2";
    m.title = "Jewel Treasure";
    m.isSlotMachine2 = true;
    m.iconNames = {"coin",     "ring",      "crown",  "ruby",     "emerald", "sapphire",
                   "gold_bar", "horseshoe", "clover", "treasure", "wild",    "scatter"};
    m.names = NameTable({"Coin", "Ring", "Crown", "Ruby", "Emerald", "Sapphire", "Gold Bar", "Horseshoe",
                         "Clover", "Treasure", "Wild", "Scatter"});
    m.reelSlotIds = {0, 1, 2, 3, 4};
    m.wild_id = 10;
    m.scatter_id = 11;
    // Visited cell 8 is (8 - 1) / 3 = reel 2 and (8 - 1) % 3 = row 1, the centre of the window; 10
    // is Wild.
    m.boostWilds = {{8, 10}};
    m.boostWildsPayMoreRegular = true; // 95.93% -> 100.07%; first-time strips 108.82% -> 108.55%
    m.useWild = true;
    m.useScatter = true;
    m.scatterPayTable = {Scatter(3, 30, 6), Scatter(4, 100, 10), Scatter(5, 500, 10)};
    m.lines = kTwentyLines;
    m.regularSheet = "Slot2-Symbols";
    m.ftueSheet = "Slot2-Symbols_FTUE";
    m.payLineSheet = "Slots2-Data";
    return m;
}

MachineDefinition MakeBonus()
{
    MachineDefinition m;
    m.key = "bonus";
    m.title = "Bonus Reel";
    m.isMainController = false;
    m.iconNames = {"cherry", "bell", "bar", "seven", "diamond", "star"};
    m.names = NameTable({"Cherry", "Bell", "Bar", "Seven", "Diamond", "Star"});
    m.nrReels = 1;
    m.rowsPerReel = 1;
    // 99 is the id ReelColumn turns into "Bonus Reel" instead of a numbered column.
    m.reelSlotIds = {99};
    // One line over the single cell; -1 fills the reels this machine does not have.
    m.lines = {{0, -1, -1, -1, -1}};
    m.useLineBetMultiplier = false; // only the main controller scales its pays by the bet
    // The bonus reel sits beside machine 1 and reads the machine-1 family's "Bonus Reel" column.
    m.regularSheet = "Slot1-Symbols";
    m.ftueSheet = "Slot1-Symbols_FTUE";
    m.payLineSheet = "Bonus";
    return m;
}

} // namespace

// None and values outside the enum both end at the last return. With no default case, a compiler
// can warn when a new enumerator is not handled.
const char* JackPotTypeName(JackPotType i_type)
{
    switch (i_type) {
    case JackPotType::Mini:
        return "Mini";
    case JackPotType::Maxi:
        return "Maxi";
    case JackPotType::Mega:
        return "Mega";
    case JackPotType::None:
        break;
    }
    return "None";
}

// An index outside reelSlotIds is taken as the slot id itself, so no lookup runs out of bounds. On
// machine 1, reel 0 gives "Reel 1".
std::string MachineDefinition::ReelColumn(int i_reel) const
{
    const int slotID = i_reel >= 0 && static_cast<std::size_t>(i_reel) < reelSlotIds.size()
                           ? reelSlotIds[static_cast<std::size_t>(i_reel)]
                           : i_reel;
    return slotID == 99 ? std::string("Bonus Reel") : "Reel " + std::to_string(slotID + 1);
}

std::vector<PlacedSymbol> MachineDefinition::BoostWildCells() const
{
    std::vector<PlacedSymbol> cells;
    // Keeps the division below from dividing by zero when a definition has no rows.
    const int rows = std::max(1, rowsPerReel);
    // visitedCell counts from 1. Left at its default of 0 it gives row -1, which
    // MachineMath::PlacementError reports as off the window.
    for (const BoostWild& wild : boostWilds)
        cells.push_back({(wild.visitedCell - 1) / rows, (wild.visitedCell - 1) % rows, wild.symbol});
    return cells;
}

const MachineDefinition& MachineDefinition::Machine1()
{
    // A function-local static is built on the first call, even with several threads calling, and
    // the reference stays valid until the program exits.
    static const MachineDefinition machine = MakeMachine1();
    return machine;
}

const MachineDefinition& MachineDefinition::Machine2()
{
    static const MachineDefinition machine = MakeMachine2();
    return machine;
}

const MachineDefinition& MachineDefinition::BonusMachine()
{
    static const MachineDefinition machine = MakeBonus();
    return machine;
}

// Keys match exactly. The pointer refers to a shared static, so the caller must not delete it.
const MachineDefinition* MachineDefinition::ByKey(const std::string& i_key)
{
    if (i_key == "1") return &Machine1();
    if (i_key == "2") return &Machine2();
    if (i_key == "bonus") return &BonusMachine();
    return nullptr;
}

// The number of paths is the product of the row counts, with an empty reel counting as 1: five
// reels of 3 rows give 243. No reels, or more than a LinePath can hold, give an empty list.
std::vector<LinePath> AllPossibleLines(const std::vector<int>& i_rowsPerReel)
{
    std::vector<LinePath> paths;
    if (i_rowsPerReel.empty() || i_rowsPerReel.size() > static_cast<std::size_t>(PayLine::maxLength))
        return paths;
    LinePath path;
    // Reels beyond the given ones stay at -1 in every path.
    path.fill(-1);
    // Odometer: the last reel turns fastest, so the first reel varies slowest.
    std::vector<int> counter(i_rowsPerReel.size(), 0);
    while (true) {
        for (std::size_t reel = 0; reel < i_rowsPerReel.size(); ++reel)
            path[reel] = i_rowsPerReel[reel] > 0 ? static_cast<int8_t>(counter[reel]) : int8_t{-1};
        paths.push_back(path);
        std::size_t reel = i_rowsPerReel.size();
        while (reel > 0) {
            --reel;
            // A reel without rows counts as a wheel with one position, so it carries at once
            // instead of ending the walk. Rows {2, 0, 2} give (0,-1,0), (0,-1,1), (1,-1,0),
            // (1,-1,1).
            if (++counter[reel] < std::max(1, i_rowsPerReel[reel])) break;
            counter[reel] = 0;
            // A carry out of the first reel means every combination has been written; this is the
            // only way out of the loop.
            if (reel == 0) return paths;
        }
    }
}

} // namespace Vantor

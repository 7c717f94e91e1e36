/*
 * Gives lookups one shared spelling for each sheet name. DataMaster fetches cached sheets by these
 * constants, while CsvLoadingManager lists its names as separate literals, so a changed value must
 * be changed there too. Note the uneven spelling: "Slot1-Symbols" but "Slots1-Data".
 */
#pragma once

// The names the sheets are loaded and cached under.
namespace SheetNames {
inline constexpr const char* slot1_symbols = "Slot1-Symbols";
inline constexpr const char* slot1_data = "Slots1-Data";
inline constexpr const char* slots1_ftue_symbols = "Slot1-Symbols_FTUE";
inline constexpr const char* slot2_symbols = "Slot2-Symbols";
inline constexpr const char* slot2_data = "Slots2-Data";
inline constexpr const char* slots2_ftue_symbols = "Slot2-Symbols_FTUE";
inline constexpr const char* plant_growing = "PlantGrowing";
inline constexpr const char* bonus_symbols = "Bonus";
inline constexpr const char* mini_game_1 = "MiniGame1";
inline constexpr const char* mini_game_2 = "MiniGame2";
inline constexpr const char* specialWin = "SpecialWin_Animations";
inline constexpr const char* bonusWheel = "SpecialWin_BonusWheel";
inline constexpr const char* piggyBank = "PiggyBank";
inline constexpr const char* general = "General";
} // namespace SheetNames

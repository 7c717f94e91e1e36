#pragma once

#include "core/singletons.h"
#include "engine/routine.h"

#include <string>
#include <vector>

// Loads the game's sheets into the sheet cache as soon as the boot scene is made.
class CsvLoadingManager : public PersistentSingleton<CsvLoadingManager>
{
public:
    std::vector<std::string> sheetsToParse = {
        "Slot1-Symbols", "Slot1-Symbols_FTUE", "Slots1-Data",           "Slot2-Symbols",
        "Slot2-Symbols_FTUE", "Slots2-Data",   "Bonus",                 "SpecialWin_Animations",
        "SpecialWin_BonusWheel", "PiggyBank",  "PlantGrowing",          "General"};
    // True once every sheet of the list has reported back, present or not.
    bool loadingFinished = false;
    // The share of the sheets that have reported back, 0..1 (1 when there is nothing to load).
    float LoadingProgress() const
    {
        if (loadingFinished || sheetsToParse.empty()) return 1.0f;
        return static_cast<float>(reported) / static_cast<float>(sheetsToParse.size());
    }

protected:
    void OnAwake() override;

private:
    Engine::Routine LoadAll();

    size_t reported = 0;
};

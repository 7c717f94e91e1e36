#pragma once

#include "config/csv_loader.h"
#include "engine/game_object.h"
#include "engine/routine.h"

// Holds the game's sheet rows for the life of the process and runs the boot: wait, take the sheets,
// check the slot sheets, enter the main scene.
class DataMaster : public Engine::Component
{
public:
    static DataMaster* instance() { return current.get(); }

    CSVLoader::Sheet s1ReelData;
    CSVLoader::Sheet s2ReelData;
    CSVLoader::Sheet s1FTUESymbols;
    CSVLoader::Sheet s2FTUESymbols;
    CSVLoader::Sheet bonusReelData;
    CSVLoader::Sheet s1PayTable;
    CSVLoader::Sheet s2PayTable;
    CSVLoader::Sheet specialWinsData;
    CSVLoader::Sheet specialWheelData;
    CSVLoader::Sheet piggyBankData;
    CSVLoader::Sheet generalData;

    int mainMenuSceneToLoad = 1; // scene-set
    bool notifScheduled = false;

    // Seconds of game time the boot waits before it takes the sheets.
    static constexpr double kBootWaitSeconds = 2.0;

protected:
    void Awake() override;
    void Start() override;

private:
    Engine::Routine Boot();
    void TakeSheets();
    bool SlotSheetsPresent() const;

    static inline Engine::Handle<DataMaster> current;
};

#pragma once

#include "config/csv_loader.h"
#include "engine/game_object.h"
#include "engine/routine.h"

#include <cstdint>

// Holds the game's sheet rows for the life of the process and runs the boot: wait, take the sheets,
// wait for the reminders' manager and the profile, check the slot sheets, wait until the game is online
// with a valid server time and an initialised offerwall, enter the main scene. None of the waits ends.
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
    // Scene-set: whether this run has a service to be online with. Without one (tests, offline runs)
    // no profile arrives and nothing goes online, so the boot does not wait for them.
    bool waitForOnlineServices = true;

    static constexpr const char* reminderTitle = "Win real money!";
    static constexpr const char* reminderMessage = "Use now your free coins and win big prizes!";
    static constexpr int64_t reminderDelaySeconds = 24 * 60 * 60;

    // Registered on the reminders' manager: each time the app goes to the background it schedules the
    // come-back reminder a day after the game clock's now.
    void OnNotificationWilLSchedule();

    // Seconds of game time the boot waits before it takes the sheets.
    static constexpr double kBootWaitSeconds = 2.0;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine Boot();
    void TakeSheets();
    bool SlotSheetsPresent() const;
    static bool NotificationsManagerExists();
    static bool ProfileLoaded();
    static bool OnlineServicesReady();

    static inline Engine::Handle<DataMaster> current;
};

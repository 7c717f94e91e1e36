#include "boot/data_master.h"

#include "ads/adjoe_manager.h"
#include "config/sheet_names.h"
#include "core/timer_utility.h"
#include "engine/runtime.h"
#include "online/online_manager.h"
#include "persistence/save_manager.h"
#include "ui/local_notifications_manager.h"

void DataMaster::Awake()
{
    current = this;
    Engine::DontDestroyOnLoad(gameObject());
}

void DataMaster::Start()
{
    StartCoroutine(Boot());
}

void DataMaster::OnDestroy()
{
    LocalNotificationsManager::OnLocalNotificationsWillSchedule.Unregister(
        {this, &DataMaster::OnNotificationWilLSchedule});
}

Engine::Routine DataMaster::Boot()
{
    // Game time: the wait freezes while the game is paused. The sheets are in the cache by then;
    // the loading manager's finished flag is not waited for.
    co_await Engine::WaitForSeconds(kBootWaitSeconds);
    TakeSheets();
    // Each wait is skipped when its condition already holds, so a ready game loads on the frame the
    // two seconds end.
    if (!NotificationsManagerExists()) co_await Engine::WaitUntil(NotificationsManagerExists);
    // Unregistered first so that a second boot (or an earlier registration) leaves exactly one.
    LocalNotificationsManager::OnLocalNotificationsWillSchedule.Unregister(
        {this, &DataMaster::OnNotificationWilLSchedule});
    LocalNotificationsManager::OnLocalNotificationsWillSchedule.Register(
        {this, &DataMaster::OnNotificationWilLSchedule});
    if (waitForOnlineServices && !ProfileLoaded()) co_await Engine::WaitUntil(ProfileLoaded);
    // A missing or empty slot sheet ends the boot here: the main scene is never loaded.
    if (!SlotSheetsPresent()) co_return;
    if (waitForOnlineServices && !OnlineServicesReady()) co_await Engine::WaitUntil(OnlineServicesReady);
    Engine::SceneManager::LoadScene(mainMenuSceneToLoad);
}

void DataMaster::OnNotificationWilLSchedule()
{
    LocalNotificationsManager::ScheduleLocalNotificationWithUtcTimestamp(
        reminderTitle, reminderMessage, TimerUtility::CurrentTs() + reminderDelaySeconds,
        NotificationGroup::All);
    notifScheduled = true;
}

bool DataMaster::NotificationsManagerExists()
{
    return LocalNotificationsManager::exists();
}

bool DataMaster::ProfileLoaded()
{
    return SaveManager::exists();
}

bool DataMaster::OnlineServicesReady()
{
    const OnlineManager* online = OnlineManager::instance();
    const AdjoeManager* offerwall = AdjoeManager::instance();
    return online && online->HasInternet() && online->IsCurrentTimeValid() && offerwall &&
           offerwall->initState == InitState::Initialized;
}

void DataMaster::TakeSheets()
{
    s1ReelData = CSVLoader::GetCsvSheet(SheetNames::slot1_symbols);
    s2ReelData = CSVLoader::GetCsvSheet(SheetNames::slot2_symbols);
    s1FTUESymbols = CSVLoader::GetCsvSheet(SheetNames::slots1_ftue_symbols);
    s2FTUESymbols = CSVLoader::GetCsvSheet(SheetNames::slots2_ftue_symbols);
    bonusReelData = CSVLoader::GetCsvSheet(SheetNames::bonus_symbols);
    s1PayTable = CSVLoader::GetCsvSheet(SheetNames::slot1_data);
    s2PayTable = CSVLoader::GetCsvSheet(SheetNames::slot2_data);
    specialWinsData = CSVLoader::GetCsvSheet(SheetNames::specialWin);
    specialWheelData = CSVLoader::GetCsvSheet(SheetNames::bonusWheel);
    piggyBankData = CSVLoader::GetCsvSheet(SheetNames::piggyBank);
    generalData = CSVLoader::GetCsvSheet(SheetNames::general);
}

bool DataMaster::SlotSheetsPresent() const
{
    for (const CSVLoader::Sheet* sheet :
         {&s1ReelData, &s2ReelData, &s1PayTable, &s2PayTable, &bonusReelData, &s1FTUESymbols, &s2FTUESymbols})
        if (!*sheet || (*sheet)->empty()) return false;
    return true;
}

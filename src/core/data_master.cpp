#include "core/data_master.h"

#include "config/sheet_names.h"
#include "engine/runtime.h"

void DataMaster::Awake()
{
    current = this;
    Engine::DontDestroyOnLoad(gameObject());
}

void DataMaster::Start() { StartCoroutine(Boot()); }

Engine::Routine DataMaster::Boot()
{
    // Game time: the wait freezes while the game is paused. The sheets are in the cache by then;
    // the loading manager's finished flag is not waited for.
    co_await Engine::WaitForSeconds(kBootWaitSeconds);
    TakeSheets();
    // A missing or empty slot sheet ends the boot here: the main scene is never loaded.
    if (!SlotSheetsPresent()) co_return;
    Engine::SceneManager::LoadScene(mainMenuSceneToLoad);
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

/*
 * Starts one load per path, then polls once a frame until the callbacks counted in reported match
 * the number of entries; an empty list finishes at once.
 */
#include "debug/load_csv_example.h"

#include "config/csv_loader.h"

void LoadCsvExample::Start()
{
    for (const std::string& path : csvEntries)
        StartCoroutine(
            CSVLoader::LoadMultipleAsync(path, [this](const CSVLoader::Sheet&) { OnSheetLoaded(); }));
    StartCoroutine(WaitForEverySheet());
}

Engine::Routine LoadCsvExample::WaitForEverySheet()
{
    while (reported < static_cast<int>(csvEntries.size()))
        co_await Engine::WaitForEndOfFrame();
    csvLoaded = true;
    loadingFinished = true;
}

/*
 * Starts one load per listed sheet, then polls once a frame until the number of reports matches
 * the list. The callbacks share the reported count, which also drives LoadingProgress(), and
 * gather the names for one closing log line.
 */
#include "config/csv_loading_manager.h"

#include "config/csv_loader.h"
#include "engine/debug.h"

void CsvLoadingManager::OnAwake() { StartCoroutine(LoadAll()); }

Engine::Routine CsvLoadingManager::LoadAll()
{
    co_await Engine::WaitForEndOfFrame();
    reported = 0;
    std::vector<std::string> absent;
    for (const std::string& name : sheetsToParse) {
        // Capturing absent by reference works because it lives in this routine's frame, which the
        // wait below keeps until the reports are in.
        StartCoroutine(CSVLoader::LoadMultipleAsync(name, [this, name, &absent](const CSVLoader::Sheet& i_rows) {
            if (!i_rows || i_rows->empty()) absent.push_back(name);
            ++reported;
        }));
    }
    co_await Engine::WaitForEndOfFrame();
    while (reported != sheetsToParse.size()) co_await Engine::WaitForEndOfFrame();
    loadingFinished = true;
    std::string summary = "Sheets loaded: " + std::to_string(sheetsToParse.size() - absent.size()) + " of " +
                          std::to_string(sheetsToParse.size());
    if (!absent.empty()) {
        summary += "; missing or empty:";
        for (const std::string& name : absent) summary += " " + name;
    }
    Engine::Debug::Log(summary);
}

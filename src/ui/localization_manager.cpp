/*
 * Settles which language the player sees, then fills one id-to-text map per language from the
 * translation sheet once the CSV loading has finished. Lookups go through GetString, which reads
 * those maps and falls back in steps, while Text shields callers that may run before the sheet is
 * in. Changing the language only swaps currentLanguage and the stored preference; the maps hold
 * every language at once, so nothing is reloaded. Listeners of the two static delegates redraw
 * themselves by reading the manager back.
 */
#include "ui/localization_manager.h"

#include "config/csv_loader.h"
#include "config/csv_loading_manager.h"
#include "engine/debug.h"
#include "engine/player_prefs.h"
#include "platform/device_info.h"

void LocalizationManager::OnAwake()
{
    // The device is asked only while no preference is stored; afterwards the stored code wins,
    // even if the device's language changes.
    if (!Engine::PlayerPrefs::HasKey(kPreferenceKey))
        Engine::PlayerPrefs::SetString(kPreferenceKey, GetDeviceLanguage());
    currentLanguage = Engine::PlayerPrefs::GetString(kPreferenceKey, kDefaultLanguage);
    if (currentLanguage.empty()) currentLanguage = kDefaultLanguage;
    StartCoroutine(LoadWhenSheetsAreReady());
}

Engine::Routine LocalizationManager::LoadWhenSheetsAreReady()
{
    co_await Engine::WaitUntil(
        [] { return CsvLoadingManager::exists() && CsvLoadingManager::instance()->loadingFinished; });
    // The loader's fixed list does not hold the translations, so the manager loads them itself.
    bool reported = false;
    // The callback writes to a local of this coroutine by reference, so the wait below must stay:
    // finishing earlier would leave the callback a dangling reference.
    StartCoroutine(CSVLoader::LoadMultipleAsync(kSheetName, [&reported](const CSVLoader::Sheet&) { reported = true; }));
    co_await Engine::WaitUntil([&reported] { return reported; });
    const CSVLoader::Sheet sheet = CSVLoader::GetCsvSheet(kSheetName);
    if (!sheet || sheet->empty()) {
        Engine::Debug::LogError(std::string("[Localization] sheet '") + kSheetName +
                                "' is missing or has no rows; labels keep their authored text");
        co_return;
    }
    // Problems alone do not stop the load: with a repeated id the rest of the sheet is still used.
    // Only when no language could be read does the loaded flag stay false, and Text then keeps
    // returning the English it is given.
    if (!ReadTranslations(*sheet).empty() && localizationDb.empty()) co_return;
    // Set before the notification, because LocalizedText::Refresh returns at once while this flag
    // is false.
    localizationManagerLoaded = true;
    OnLocalizationLoaded.NotifyAction();
}

// Rebuilds both containers from nothing, so a second call replaces the first sheet. The columns
// are taken from the first row's keys: Language, EN-US, ES gives the languages EN-US and ES.
std::vector<std::string> LocalizationManager::ReadTranslations(const std::vector<CSVData>& i_rows)
{
    std::vector<std::string> problems;
    localizationDb.clear();
    languages.clear();
    if (i_rows.empty()) {
        problems.push_back("the sheet has no rows");
    } else {
        const std::vector<std::string> headers = i_rows.front().GetKeys();
        if (headers.empty() || headers.front() != kIdColumn)
            problems.push_back(std::string("the first column is not headed \"") + kIdColumn + "\"");
        else
            languages.assign(headers.begin() + 1, headers.end());
        if (languages.empty() && problems.empty()) problems.push_back("the sheet has no language columns");
        for (const std::string& code : languages) {
            // The entry is created even if the column turns out to hold no text, so GetString then
            // reports a missing text and not a missing language.
            std::map<std::string, std::string>& texts = localizationDb[code];
            for (const CSVData& row : i_rows) {
                const std::string id = row[kIdColumn];
                const std::optional<std::string> text = row.GetData(code);
                if (!text || text->empty()) continue; // left to the fallback
                // emplace leaves an existing entry alone. Empty cells were skipped above, so the
                // first row with a text wins, not simply the first row with the id.
                if (!texts.emplace(id, *text).second)
                    problems.push_back("text id '" + id + "' repeats in " + code + "; the first row is kept");
            }
        }
    }
    for (const std::string& problem : problems)
        Engine::Debug::LogError(std::string("[Localization] ") + kSheetName + ": " + problem);
    return problems;
}

std::string LocalizationManager::GetString(const std::string& i_id) const
{
    const auto lookIn = [&](const std::string& i_language) -> const std::string* {
        const auto language = localizationDb.find(i_language);
        if (language == localizationDb.end()) return nullptr;
        const auto text = language->second.find(i_id);
        return text == language->second.end() ? nullptr : &text->second;
    };
    // A hit here logs nothing. Past this line a warning is recorded even when the English text can
    // stand in.
    if (const std::string* text = lookIn(currentLanguage)) return *text;
    if (!localizationDb.contains(currentLanguage))
        ReportMissing("language '" + currentLanguage + "' is not in the sheet");
    else
        ReportMissing("text id '" + i_id + "' has no " + currentLanguage + " text");
    if (const std::string* english = lookIn(kDefaultLanguage)) return *english;
    ReportMissing("text id '" + i_id + "' is not in the sheet");
    return "[" + i_id + "]";
}

// Asks without logging, unlike GetString. An id that has a text only in another language counts as
// absent.
bool LocalizationManager::Has(const std::string& i_id) const
{
    const auto english = localizationDb.find(kDefaultLanguage);
    return english != localizationDb.end() && english->second.contains(i_id);
}

std::string LocalizationManager::Text(const std::string& i_id, const std::string& i_english)
{
    if (!exists() || !instance()->localizationManagerLoaded) return i_english;
    return instance()->GetString(i_id);
}

void LocalizationManager::ReportMissing(const std::string& i_what) const
{
    // The whole message is the key, so the same id missing in a second language is logged again,
    // once.
    if (reportedMissing.insert(i_what).second) Engine::Debug::LogWarning("[Localization] " + i_what);
}

// Changes the language silently: labels already on screen keep their text until something
// refreshes them. The code is not checked against the sheet.
void LocalizationManager::SetPrefferedLanguage(const std::string& i_language)
{
    Engine::PlayerPrefs::SetString(kPreferenceKey, i_language);
    currentLanguage = i_language;
}

// The new language must be in place before the notification, since the listeners read it back from
// the manager.
void LocalizationManager::ChangeLocale(const std::string& i_language)
{
    SetPrefferedLanguage(i_language);
    OnLanguageChanged.NotifyAction();
}

void LocalizationManager::SwitchLanguages()
{
    // Toggles between these two codes; with another current language nothing happens and nobody is
    // notified.
    if (currentLanguage == "EN-US")
        ChangeLocale("ES");
    else if (currentLanguage == "ES")
        ChangeLocale("EN-US");
}

std::string LocalizationManager::LanguageCodeFor(const std::string& i_deviceLanguageName)
{
    return i_deviceLanguageName == "Spanish" ? "ES" : kDefaultLanguage;
}

std::string LocalizationManager::GetDeviceLanguage()
{
    return LanguageCodeFor(Platform::DeviceInfo::LanguageName());
}

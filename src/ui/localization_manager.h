#pragma once

#include "core/callback_lists.h"
#include "core/singletons.h"
#include "engine/routine.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The translated UI texts, read from one sheet, and the player's chosen language.
class LocalizationManager : public PersistentSingleton<LocalizationManager>
{
public:
    static constexpr const char* kSheetName = "Data/Localization";
    static constexpr const char* kPreferenceKey = "preferredLocale";
    static constexpr const char* kDefaultLanguage = "EN-US";
    // The header of the sheet's first column, which holds the text ids.
    static constexpr const char* kIdColumn = "Language";

    std::string currentLanguage = kDefaultLanguage;
    std::map<std::string, std::map<std::string, std::string>> localizationDb;
    bool localizationManagerLoaded = false;

    static inline CallbackGenerics::EmptyVoidDelegate OnLocalizationLoaded;
    static inline CallbackGenerics::EmptyVoidDelegate OnLanguageChanged;

    // The text of i_id in the current language; falls back to English, then to the id itself in brackets,
    // so a caller always gets something to show and the gap is plain to see.
    std::string GetString(const std::string& i_id) const;
    // For texts written by code: i_id's text once the sheet is loaded, i_english before (or with no manager).
    static std::string Text(const std::string& i_id, const std::string& i_english);
    // Whether the sheet holds a row for i_id (an English text, at least).
    bool Has(const std::string& i_id) const;
    std::string GetCurrentLanguage() const { return currentLanguage; }
    // The language codes the sheet holds, in column order.
    const std::vector<std::string>& Languages() const { return languages; }
    void ChangeLocale(const std::string& i_language);
    void SetPrefferedLanguage(const std::string& i_language);
    void SwitchLanguages();
    static std::string GetDeviceLanguage();
    // Same rule, from the device's language name ("Spanish", "English", ...).
    static std::string LanguageCodeFor(const std::string& i_deviceLanguageName);

    // Builds localizationDb from the sheet's rows; the problems found are logged and returned.
    std::vector<std::string> ReadTranslations(const std::vector<class CSVData>& i_rows);

protected:
    void OnAwake() override;

private:
    Engine::Routine LoadWhenSheetsAreReady();
    void ReportMissing(const std::string& i_what) const;

    std::vector<std::string> languages;
    // Each missing text is logged once, not on every refresh of every label.
    mutable std::set<std::string> reportedMissing;
};

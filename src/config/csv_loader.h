#pragma once

#include "config/csv_data.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Routine;
}

// The sheet loader: a process-wide cache of sheets by name, the two readers and the authoring export.
class CSVLoader
{
public:
    using Rows = std::vector<CSVData>;
    // The cached list itself: every holder of a sheet shares the one list the cache keeps.
    using Sheet = std::shared_ptr<Rows>;
    using OnLoadedCsv = std::function<void(const Sheet&)>;

    static constexpr char32_t EntrySeparator = U'\u2551';
    static constexpr char32_t LineSeparator = U'\u2588';
    // UTF-8 forms of the two separators and of the repeat marker.
    static constexpr std::string_view EntrySeparatorUtf8 = "\xE2\x95\x91";
    static constexpr std::string_view LineSeparatorUtf8 = "\xE2\x96\x88";
    static constexpr std::string_view RepeatString = "\xE2\x89\x88";
    static constexpr std::string_view TrimChars = "\"[]\\";
    static constexpr std::string_view LineSplitRegex = R"((?s)(?=(?:(?:[^"]*?"){2})*?[^"]*?$)\n)";
    static constexpr std::string_view FieldSplitRegex = R"(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))";

    // --- the cache and loading (csv_loader.cpp) ---
    static Sheet GetCsvSheet(const std::string& i_path);
    static Engine::Routine LoadMultipleAsync(std::string i_path, OnLoadedCsv i_loadedCallback);
    static std::optional<Rows> HardLoadCSV(const std::string& i_path);
    // Test harnesses only: the game never clears the cache.
    static void ResetCacheForTests();

    // --- text form (csv_text_form.cpp) ---
    // Rows as LineSplitRegex splits them: at line feeds outside quoted text; empty pieces kept.
    static std::vector<std::string_view> SplitRows(std::string_view i_text);
    // Cells as FieldSplitRegex splits them: at commas outside quoted text; empty trailing cells kept.
    static std::vector<std::string_view> SplitFields(std::string_view i_line);
    static std::string_view Trim(std::string_view i_cell);
    // The whole text-form reader; an empty list when the text has fewer than two rows, or, with the reason
    // in o_error, when the sheet holds more than SheetLimits allow.
    static Rows ParseTextForm(std::string_view i_text, std::string* o_error = nullptr);

    // --- packed form (csv_packed_form.cpp) ---
    // None, with a reason in o_error, when the packed text is malformed or holds more than SheetLimits allow.
    static std::optional<Rows> LoadFromBinary(std::string_view i_text, std::string* o_error = nullptr);

    // --- authoring export (csv_authoring_export.cpp) ---
    struct ExportedSheet
    {
        std::string targetName; // "Data/" + worksheet name
        Rows rows;
    };
    // i_rawJson is the downloaded worksheet's JSON text whose member "values" is an array of rows.
    static std::optional<ExportedSheet> ParseWebRequestResponse(const std::string& i_worksheetName,
                                                                std::string_view i_rawJson,
                                                                std::string* o_error = nullptr);
    static std::string GetSaveString(const Rows& i_rows);
    static bool SaveToBinary(const std::string& i_dataFolder, const std::string& i_path, const Rows& i_rows);
    static bool SaveToTxt(const std::string& i_dataFolder, const std::string& i_path, const Rows& i_rows);
    static std::string SaveTxtString(const Rows& i_rows);
    static std::vector<std::string> ToStringArray(std::string_view i_jsonArray);

    static inline std::map<std::string, Rows> allHeroData; // not used

private:
    static std::map<std::string, Sheet>& loadedCsv();
};

// The authoring export: a downloaded worksheet becomes rows, the packed form and a readable dump.
// It runs at authoring time only (tools/sheetpack); the game reads what it writes.
#include "config/csv_limits.h"
#include "config/csv_loader.h"
#include "engine/json_text.h"
#include "platform/atomic_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <unordered_map>

namespace {

constexpr std::string_view kExportNullCell = "NULL";
constexpr std::size_t kRowRuleLength = 68;

void Report(std::string* o_error, std::string i_reason)
{
    if (o_error) *o_error = std::move(i_reason);
}

// The JSON text of each element of an array, as the download package's array-to-strings helper gives it.
std::vector<std::string> ElementTexts(const nlohmann::json& i_array)
{
    std::vector<std::string> texts;
    texts.reserve(i_array.size());
    for (const auto& element : i_array)
        texts.push_back(element.dump());
    return texts;
}

// Steps 3 and 4 of ParseWebRequestResponse on the JSON text of each row.
CSVLoader::Rows ExportRows(const std::vector<std::string>& i_lines)
{
    CSVLoader::Rows rows;
    if (i_lines.size() <= 1) return rows;

    const std::vector<std::string_view> header = CSVLoader::SplitFields(i_lines[0]);
    std::vector<std::string> names;
    names.reserve(header.size());
    for (const auto& name : header)
        names.emplace_back(CSVLoader::Trim(name));
    // The last non-repeated value written, per column name: a repeated name shares one slot, and in a row
    // it keeps the place of its first column with the value of its last, as setting it twice would.
    std::vector<std::size_t> slot(names.size());
    std::vector<std::size_t> entryOf(names.size());
    std::vector<bool> firstOccurrence(names.size(), false);
    {
        std::unordered_map<std::string_view, std::size_t> firstAt;
        firstAt.reserve(names.size());
        std::size_t entries = 0;
        for (std::size_t j = 0; j < names.size(); ++j) {
            const auto [at, fresh] = firstAt.try_emplace(names[j], j);
            slot[j] = at->second;
            firstOccurrence[j] = fresh;
            // Comment and empty names are never written, so they take no place.
            const bool written = !names[j].empty() && names[j].front() != '*';
            entryOf[j] = fresh ? (written ? entries++ : 0) : entryOf[at->second];
        }
    }
    std::vector<std::string> lastValue(names.size());

    for (std::size_t i = 1; i < i_lines.size(); ++i) {
        const std::vector<std::string_view> cells = CSVLoader::SplitFields(i_lines[i]);
        if (cells.empty()) continue;
        const std::string_view first = CSVLoader::Trim(cells[0]);
        if (first.empty() || first == kExportNullCell) break;

        CSVData::Entries entries;
        const std::size_t count = std::min(names.size(), cells.size());
        entries.reserve(count);
        for (std::size_t j = 0; j < count; ++j) {
            const std::string& name = names[j];
            if (name.empty()) break;
            if (name.front() == '*') continue; // a comment column
            const std::string_view cell = CSVLoader::Trim(cells[j]);
            std::string& last = lastValue[slot[j]];
            std::string written;
            if (cell.empty()) {
                last.clear();
            } else if (!rows.empty() && cell == last) {
                written = CSVLoader::RepeatString;
            } else {
                last = cell;
                written = cell;
            }
            if (firstOccurrence[j])
                entries.emplace_back(name, std::move(written));
            else
                entries[entryOf[j]].second = std::move(written);
        }
        rows.emplace_back(std::move(entries), CSVData::KeysAreUnique{});
    }
    return rows;
}

} // namespace

std::optional<CSVLoader::ExportedSheet> CSVLoader::ParseWebRequestResponse(const std::string& i_worksheetName,
                                                                           std::string_view i_rawJson,
                                                                           std::string* o_error)
{
    const std::string what = "worksheet \"" + i_worksheetName + "\": ";
    const nlohmann::json document = Engine::ParseJsonText<nlohmann::json>(i_rawJson).value;
    if (document.is_discarded() || !document.is_object()) {
        Report(o_error, what + "the response is not a JSON object");
        return std::nullopt;
    }
    ExportedSheet sheet{"Data/" + i_worksheetName, {}};
    const auto values = document.find("values");
    // The spreadsheet service leaves "values" out for a worksheet without cells.
    if (values == document.end()) return sheet;
    if (!values->is_array()) {
        Report(o_error, what + "member \"values\" is not an array of rows");
        return std::nullopt;
    }
    sheet.rows = ExportRows(ElementTexts(*values));
    // The packed form writes every row at the width of row 0, whatever the row holds.
    if (!sheet.rows.empty() &&
        sheet.rows.size() > SheetLimits::maxCells / std::max<std::size_t>(1, sheet.rows[0].Items().size())) {
        Report(o_error, what + "the packed form would hold more than " +
                            std::to_string(SheetLimits::maxCells) + " cells");
        return std::nullopt;
    }
    if (o_error) o_error->clear();
    return sheet;
}

std::string CSVLoader::GetSaveString(const Rows& i_rows)
{
    // The header comes from row 0: without rows there is nothing to write, and callers refuse.
    if (i_rows.empty()) return {};
    const CSVData::Entries& header = i_rows[0].Items();
    std::unordered_map<std::string_view, std::size_t> columnOf;
    columnOf.reserve(header.size());
    std::string text;
    for (std::size_t j = 0; j < header.size(); ++j) {
        columnOf.emplace(header[j].first, j);
        if (j > 0) text += EntrySeparatorUtf8;
        text += header[j].first;
    }
    text += LineSeparatorUtf8;
    // Each row's cells in the header's order, looked up once per cell; a column the row lacks stays empty.
    std::vector<const std::string*> cells(header.size());
    for (const CSVData& row : i_rows) {
        std::fill(cells.begin(), cells.end(), nullptr);
        for (const auto& [name, value] : row.Items())
            if (const auto at = columnOf.find(name); at != columnOf.end()) cells[at->second] = &value;
        for (const std::string* cell : cells) {
            if (cell) text += *cell;
            text += EntrySeparatorUtf8;
        }
        text += LineSeparatorUtf8;
    }
    return text;
}

std::string CSVLoader::SaveTxtString(const Rows& i_rows)
{
    std::string text;
    for (const CSVData& row : i_rows) {
        bool firstColumn = true;
        for (const auto& [name, value] : row.Items()) {
            const std::string_view shown = value.empty() ? kExportNullCell : std::string_view(value);
            if (firstColumn) {
                text.append(name).append(": ").append(shown).append("\n");
                firstColumn = false;
            } else {
                text.append("\t").append(name).append(":").append(shown).append("\n");
            }
        }
        text.append(kRowRuleLength, '-').append("\n");
    }
    return text;
}

bool CSVLoader::SaveToBinary(const std::string& i_dataFolder, const std::string& i_path, const Rows& i_rows)
{
    if (i_rows.empty()) return false; // GetSaveString needs a row; an empty worksheet cannot be exported
    const std::filesystem::path target =
        std::filesystem::path(i_dataFolder) / "Resources" / (i_path + "Binary.bytes");
    // A failed packed write does not stop the dump: the dump is for people; the result reports both.
    const bool packed = Platform::WriteFileAtomically(target, GetSaveString(i_rows));
    const bool dump = SaveToTxt(i_dataFolder, i_path, i_rows);
    return packed && dump;
}

bool CSVLoader::SaveToTxt(const std::string& i_dataFolder, const std::string& i_path, const Rows& i_rows)
{
    const std::filesystem::path target =
        std::filesystem::path(i_dataFolder) / "Editor Default Resources" / (i_path + ".txt");
    return Platform::WriteFileAtomically(target, SaveTxtString(i_rows));
}

std::vector<std::string> CSVLoader::ToStringArray(std::string_view i_jsonArray)
{
    const nlohmann::json array = Engine::ParseJsonText<nlohmann::json>(i_jsonArray).value;
    if (array.is_discarded() || !array.is_array()) return {};
    return ElementTexts(array);
}

// The packed form written by the authoring export: rows end with LineSeparator, cells with
// EntrySeparator, and a cell "≈" stands for the previous row's value of its column.
#include "config/csv_limits.h"
#include "config/csv_loader.h"

#include <unordered_map>

namespace {

// The pieces between separators, one at a time; a text without a separator is one piece.
class Pieces
{
public:
    Pieces(std::string_view i_text, std::string_view i_separator) : text(i_text), separator(i_separator) {}

    bool Next(std::string_view& o_piece)
    {
        if (done) return false;
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            o_piece = text.substr(start);
            done = true;
        } else {
            o_piece = text.substr(start, at - start);
            start = at + separator.size();
        }
        return true;
    }

private:
    std::string_view text;
    std::string_view separator;
    std::size_t start = 0;
    bool done = false;
};

void ReportPacked(std::string* o_error, std::string i_reason)
{
    if (o_error) *o_error = std::move(i_reason);
}

std::string Quoted(std::string_view i_name)
{
    return "\"" + std::string(i_name) + "\"";
}

} // namespace

std::optional<CSVLoader::Rows> CSVLoader::LoadFromBinary(std::string_view i_text, std::string* o_error)
{
    // Parts are read one at a time: a text of separators costs no list of them.
    Pieces parts(i_text, LineSeparatorUtf8);
    std::string_view part;
    parts.Next(part);
    std::vector<std::string_view> names;
    Pieces headerCells(part, EntrySeparatorUtf8);
    for (std::string_view name; headerCells.Next(name);) {
        if (names.size() == SheetLimits::maxCells) {
            ReportPacked(o_error, "packed sheet header: more than " + std::to_string(SheetLimits::maxCells) +
                                      " columns");
            return std::nullopt;
        }
        names.push_back(name);
    }
    {
        std::unordered_map<std::string_view, std::size_t> firstAt;
        firstAt.reserve(names.size());
        for (std::size_t j = 0; j < names.size(); ++j) {
            if (names[j].empty()) continue;
            const auto [first, fresh] = firstAt.try_emplace(names[j], j);
            if (!fresh) {
                ReportPacked(o_error, "packed sheet header: column name " + Quoted(names[j]) + " at column " +
                                          std::to_string(j + 1) + " repeats column " +
                                          std::to_string(first->second + 1));
                return std::nullopt;
            }
        }
    }

    Rows rows;
    SheetLimits::Budget budget;
    std::vector<std::string_view> cells;
    cells.reserve(names.size());
    for (std::size_t i = 1; parts.Next(part); ++i) {
        if (part.empty()) continue;
        // Cells beyond the named columns are never read: they are not even split off.
        cells.clear();
        Pieces split(part, EntrySeparatorUtf8);
        for (std::string_view cell; cells.size() < names.size() && split.Next(cell);)
            cells.push_back(cell);
        CSVData::Entries entries;
        entries.reserve(names.size());
        for (std::size_t j = 0; j < names.size(); ++j) {
            if (names[j].empty()) continue;
            if (j >= cells.size()) {
                ReportPacked(o_error, "packed sheet row " + std::to_string(i) + ": " +
                                          std::to_string(cells.size()) + " cells, but column " +
                                          std::to_string(j + 1) + " " + Quoted(names[j]) +
                                          " needs at least " + std::to_string(j + 1));
                return std::nullopt;
            }
            std::string_view value = cells[j];
            if (value == RepeatString) {
                // Every row holds the same named columns in the same order, so the previous row's entry at
                // this position is this column's; it was itself resolved when that row was read.
                if (rows.empty()) {
                    ReportPacked(o_error, "packed sheet row " + std::to_string(i) + ", column " +
                                              std::to_string(j + 1) + " " + Quoted(names[j]) +
                                              ": the repeat marker has no previous row");
                    return std::nullopt;
                }
                value = rows.back().Items()[entries.size()].second;
            }
            if (!budget.Hold(names[j].size() + value.size())) {
                ReportPacked(o_error, "packed sheet row " + std::to_string(i) + ": " + budget.Refusal());
                return std::nullopt;
            }
            entries.emplace_back(names[j], value);
        }
        rows.emplace_back(std::move(entries), CSVData::KeysAreUnique{});
    }
    if (o_error) o_error->clear();
    return rows;
}

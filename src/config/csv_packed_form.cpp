// The packed form written by the authoring export: rows end with LineSeparator, cells with
// EntrySeparator, and a cell "≈" stands for the previous row's value of its column.
#include "config/csv_loader.h"

#include <algorithm>

namespace {

// Keeps empty pieces, so n separators give n + 1 pieces: "a,b," split at "," yields "a", "b" and
// "". The views point into i_text, which must outlive them. i_separator must not be empty, or
// start would never advance.
std::vector<std::string_view> SplitAt(std::string_view i_text, std::string_view i_separator)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t at = i_text.find(i_separator); at != std::string_view::npos;
         at = i_text.find(i_separator, start)) {
        pieces.push_back(i_text.substr(start, at - start));
        start = at + i_separator.size();
    }
    pieces.push_back(i_text.substr(start));
    return pieces;
}

void Report(std::string* o_error, std::string i_reason)
{
    if (o_error) *o_error = std::move(i_reason);
}

std::string Quoted(std::string_view i_name)
{
    return "\"" + std::string(i_name) + "\"";
}

} // namespace

// The first piece is the header, and the rest become rows matched to it by column position. One
// bad row fails the whole sheet: the rows read so far are dropped and nullopt is returned.
std::optional<CSVLoader::Rows> CSVLoader::LoadFromBinary(std::string_view i_text, std::string* o_error)
{
    const std::vector<std::string_view> parts = SplitAt(i_text, LineSeparatorUtf8);
    const std::vector<std::string_view> names = SplitAt(parts[0], EntrySeparatorUtf8);
    for (std::size_t j = 0; j < names.size(); ++j) {
        // A separator after the last name leaves an empty name here; unnamed columns may repeat
        // and are skipped in the rows too.
        if (names[j].empty()) continue;
        const auto first = std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(j), names[j]);
        if (first != names.begin() + static_cast<std::ptrdiff_t>(j)) {
            Report(o_error, "packed sheet header: column name " + Quoted(names[j]) + " at column " +
                                std::to_string(j + 1) + " repeats column " +
                                std::to_string(first - names.begin() + 1));
            return std::nullopt;
        }
    }

    Rows rows;
    rows.reserve(parts.size());
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // The separator ending the last row leaves an empty piece. Skipped pieces still count
        // towards the row number in error messages.
        if (parts[i].empty()) continue;
        const std::vector<std::string_view> cells = SplitAt(parts[i], EntrySeparatorUtf8);
        CSVData::Entries entries;
        entries.reserve(names.size());
        for (std::size_t j = 0; j < names.size(); ++j) {
            if (names[j].empty()) continue;
            // Only a named column needs its cell: with names "a", "b", "", a row of two cells
            // passes. Cells beyond the header are ignored.
            if (j >= cells.size()) {
                Report(o_error, "packed sheet row " + std::to_string(i) + ": " +
                                    std::to_string(cells.size()) + " cells, but column " +
                                    std::to_string(j + 1) + " " + Quoted(names[j]) + " needs at least " +
                                    std::to_string(j + 1));
                return std::nullopt;
            }
            if (cells[j] != RepeatString) {
                entries.emplace_back(names[j], cells[j]);
                continue;
            }
            // Every row holds the same named columns in the same order, so the previous row's entry at
            // this position is this column's; it was itself resolved when that row was read.
            if (rows.empty()) {
                Report(o_error, "packed sheet row " + std::to_string(i) + ", column " +
                                    std::to_string(j + 1) + " " + Quoted(names[j]) +
                                    ": the repeat marker has no previous row");
                return std::nullopt;
            }
            // Indexed by entries.size(), not j, because unnamed columns store nothing: with names
            // "a", "", "c", column j = 2 is entry 1.
            entries.emplace_back(names[j], rows.back().Items()[entries.size()].second);
        }
        // The header check has already ruled out repeated names, so the tag holds for each row.
        rows.emplace_back(std::move(entries), CSVData::KeysAreUnique{});
    }
    if (o_error) o_error->clear();
    return rows;
}

// The text form: rows split at line feeds outside quoted text, cells at commas outside quoted text.
//
// LineSplitRegex and FieldSplitRegex both say "this separator is followed by an even number of double
// quotes up to the end of the text being split". Matching them with a backtracking engine costs time
// quadratic in the text (and std::regex overflows its stack near 1,000 rows); counting the quotes once
// and then walking the text gives the identical split in linear time.
#include "config/csv_loader.h"

#include <algorithm>
#include <cstring>

namespace {

// Regex.Split semantics: every piece between separators is kept, empty ones included (also a trailing
// one), and a text without a splitting separator is one piece ("" for an empty text).
void SplitOutsideQuotes(std::string_view i_text, char i_separator, std::vector<std::string_view>& o_pieces)
{
    o_pieces.clear();
    const char* const begin = i_text.data();
    const char* const end = begin + i_text.size();
    // Quotes still ahead of the scanned position; a separator splits when that count is even.
    auto quotesAhead = static_cast<std::size_t>(std::count(begin, end, '"'));
    const char* pieceStart = begin;
    const char* scanned = begin;
    while (scanned != end) {
        const auto* separator = static_cast<const char*>(
            std::memchr(scanned, i_separator, static_cast<std::size_t>(end - scanned)));
        if (!separator) break;
        quotesAhead -= static_cast<std::size_t>(std::count(scanned, separator, '"'));
        if ((quotesAhead & 1u) == 0) {
            o_pieces.emplace_back(pieceStart, static_cast<std::size_t>(separator - pieceStart));
            pieceStart = separator + 1;
        }
        scanned = separator + 1;
    }
    o_pieces.emplace_back(pieceStart, static_cast<std::size_t>(end - pieceStart));
}

static_assert(CSVLoader::TrimChars == "\"[]\\", "IsTrimChar spells out TrimChars");
bool IsTrimChar(char i_c)
{
    // CSVLoader::TrimChars, spelled out: this runs twice or more for every cell.
    return i_c == '"' || i_c == '[' || i_c == ']' || i_c == '\\';
}

} // namespace

std::vector<std::string_view> CSVLoader::SplitRows(std::string_view i_text)
{
    std::vector<std::string_view> rows;
    SplitOutsideQuotes(i_text, '\n', rows);
    return rows;
}

std::vector<std::string_view> CSVLoader::SplitFields(std::string_view i_line)
{
    std::vector<std::string_view> cells;
    SplitOutsideQuotes(i_line, ',', cells);
    return cells;
}

std::string_view CSVLoader::Trim(std::string_view i_cell)
{
    std::size_t begin = 0;
    std::size_t end = i_cell.size();
    while (begin < end && IsTrimChar(i_cell[begin]))
        ++begin;
    while (end > begin && IsTrimChar(i_cell[end - 1]))
        --end;
    return i_cell.substr(begin, end - begin);
}

CSVLoader::Rows CSVLoader::ParseTextForm(std::string_view i_text)
{
    std::string text;
    text.reserve(i_text.size());
    std::copy_if(i_text.begin(), i_text.end(), std::back_inserter(text), [](char c) { return c != '\r'; });

    std::vector<std::string_view> lines;
    SplitOutsideQuotes(text, '\n', lines);
    if (lines.size() < 2) return {};

    // Column names stand as they are, untrimmed. A repeated name keeps the position of its first
    // occurrence and takes the value of its last cell, as CSVData::Set would.
    std::vector<std::string_view> nameViews;
    SplitOutsideQuotes(lines[0], ',', nameViews);
    const std::vector<std::string> names(nameViews.begin(), nameViews.end());
    std::vector<std::size_t> entryIndex(names.size());
    std::vector<bool> firstOccurrence(names.size(), true);
    std::size_t distinct = 0;
    for (std::size_t j = 0; j < names.size(); ++j) {
        const auto first = std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(j), names[j]);
        if (first == names.begin() + static_cast<std::ptrdiff_t>(j)) {
            entryIndex[j] = distinct++;
        } else {
            firstOccurrence[j] = false;
            entryIndex[j] = entryIndex[static_cast<std::size_t>(first - names.begin())];
        }
    }

    Rows rows;
    rows.reserve(lines.size() - 1);
    std::vector<std::string_view> cells;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        SplitOutsideQuotes(lines[i], ',', cells);
        if (cells.empty() || cells[0].empty()) continue;
        const std::size_t count = std::min(names.size(), cells.size());
        CSVData::Entries entries;
        entries.reserve(count);
        for (std::size_t j = 0; j < count; ++j) {
            const std::string_view cell = Trim(cells[j]);
            if (firstOccurrence[j])
                entries.emplace_back(names[j], cell);
            else
                entries[entryIndex[j]].second.assign(cell);
        }
        rows.emplace_back(std::move(entries), CSVData::KeysAreUnique{});
    }
    return rows;
}

// The text form: rows split at line feeds outside quoted text, cells at commas outside quoted text.
//
// LineSplitRegex and FieldSplitRegex both say "this separator is followed by an even number of double
// quotes up to the end of the text being split". Matching them with a backtracking engine costs time
// quadratic in the text (and std::regex overflows its stack near 1,000 rows); counting the quotes once
// and then walking the text gives the identical split in linear time.
#include "config/csv_limits.h"
#include "config/csv_loader.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// Regex.Split semantics, one piece at a time: every piece between separators is kept, empty ones included
// (also a trailing one), and a text without a splitting separator is one piece ("" for an empty text).
class OutsideQuotes
{
public:
    OutsideQuotes(std::string_view i_text, char i_separator)
        : end(i_text.data() + i_text.size()), separator(i_separator), pieceStart(i_text.data()),
          scanned(i_text.data()),
          quotesAhead(static_cast<std::size_t>(std::count(i_text.begin(), i_text.end(), '"')))
    {
    }

    bool Next(std::string_view& o_piece)
    {
        if (done) return false;
        while (scanned != end) {
            const auto* found = static_cast<const char*>(
                std::memchr(scanned, separator, static_cast<std::size_t>(end - scanned)));
            if (!found) break;
            quotesAhead -= static_cast<std::size_t>(std::count(scanned, found, '"'));
            scanned = found + 1;
            // A separator splits when the quotes still ahead of it are even: it stands outside quoted text.
            if ((quotesAhead & 1u) == 0) {
                o_piece = std::string_view(pieceStart, static_cast<std::size_t>(found - pieceStart));
                pieceStart = found + 1;
                return true;
            }
        }
        o_piece = std::string_view(pieceStart, static_cast<std::size_t>(end - pieceStart));
        done = true;
        return true;
    }

private:
    const char* end;
    char separator;
    const char* pieceStart;
    const char* scanned;
    std::size_t quotesAhead; // quotes still ahead of the scanned position
    bool done = false;
};

void SplitOutsideQuotes(std::string_view i_text, char i_separator, std::vector<std::string_view>& o_pieces)
{
    o_pieces.clear();
    OutsideQuotes pieces(i_text, i_separator);
    for (std::string_view piece; pieces.Next(piece);)
        o_pieces.push_back(piece);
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

CSVLoader::Rows CSVLoader::ParseTextForm(std::string_view i_text, std::string* o_error)
{
    if (o_error) o_error->clear();
    std::string text;
    text.reserve(i_text.size());
    std::copy_if(i_text.begin(), i_text.end(), std::back_inserter(text), [](char c) { return c != '\r'; });

    // Rows are read one at a time: a text of line feeds costs no list of them.
    OutsideQuotes lines(text, '\n');
    std::string_view header;
    std::string_view line;
    lines.Next(header);
    if (!lines.Next(line)) return {};

    // Column names stand as they are, untrimmed. A repeated name keeps the position of its first
    // occurrence and takes the value of its last cell, as CSVData::Set would.
    std::vector<std::string> names;
    OutsideQuotes headerCells(header, ',');
    for (std::string_view name; headerCells.Next(name);) {
        if (names.size() == SheetLimits::maxCells) {
            if (o_error)
                *o_error =
                    "text sheet header: more than " + std::to_string(SheetLimits::maxCells) + " columns";
            return {};
        }
        names.emplace_back(name);
    }
    std::vector<std::size_t> entryIndex(names.size());
    std::vector<bool> firstOccurrence(names.size(), true);
    {
        std::unordered_map<std::string_view, std::size_t> firstAt;
        firstAt.reserve(names.size());
        for (std::size_t j = 0; j < names.size(); ++j) {
            const auto [at, fresh] = firstAt.try_emplace(names[j], firstAt.size());
            firstOccurrence[j] = fresh;
            entryIndex[j] = at->second;
        }
    }

    Rows rows;
    SheetLimits::Budget budget;
    std::vector<std::string_view> cells;
    cells.reserve(names.size());
    for (std::size_t number = 2;; ++number) {
        // Cells beyond the named columns are dropped: they are not even split off.
        cells.clear();
        OutsideQuotes split(line, ',');
        for (std::string_view cell;
             cells.size() < std::max<std::size_t>(names.size(), 1) && split.Next(cell);)
            cells.push_back(cell);
        if (!cells.empty() && !cells[0].empty()) {
            const std::size_t count = std::min(names.size(), cells.size());
            CSVData::Entries entries;
            entries.reserve(count);
            for (std::size_t j = 0; j < count; ++j) {
                const std::string_view cell = Trim(cells[j]);
                if (!budget.Hold(names[j].size() + cell.size())) {
                    if (o_error)
                        *o_error = "text sheet row " + std::to_string(number) + ": " + budget.Refusal();
                    return {};
                }
                if (firstOccurrence[j])
                    entries.emplace_back(names[j], cell);
                else
                    entries[entryIndex[j]].second.assign(cell);
            }
            rows.emplace_back(std::move(entries), CSVData::KeysAreUnique{});
        }
        if (!lines.Next(line)) break;
    }
    return rows;
}

// Authored CSV sheets: the RFC 4180 reader, the checks that keep the authoring export faithful, and the
// export of one sheet as tools/sheetpack runs it.
#include "config/authored_csv.h"

#include "config/csv_limits.h"
#include "config/csv_loader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Matched exactly and only in a row's first cell, where it stops the export; elsewhere it is
// ordinary text.
constexpr std::string_view kNullCell = "NULL";

// Rows and columns count from 1 here, and 0 means the problem has no such place; Describe leaves a
// zero part out.
SheetProblem Problem(std::size_t i_row, std::size_t i_column, std::size_t i_line, std::string i_message)
{
    return SheetProblem{i_row, i_column, i_line, std::move(i_message)};
}

// Decodes one UTF-8 sequence at io_pos; false for a malformed, overlong or surrogate sequence.
bool NextCodePoint(std::string_view i_text, std::size_t& io_pos, char32_t& o_codePoint)
{
    // The caller must pass a position inside the text, because the lead byte is read without a
    // check. On failure io_pos stays where it was.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(i_text[k]); };
    const unsigned char lead = byte(io_pos);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        o_codePoint = lead;
        ++io_pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        // The lead byte's mask gives the length and the top bits; minimum is the smallest value
        // that needs this length. For E2 82 AC the value starts at 2, becomes 0x82 and ends as
        // 0x20AC.
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return false;
    }
    // Must precede the loop, which reads up to length - 1 bytes past the lead.
    if (io_pos + length > i_text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(io_pos + k) & 0xC0) != 0x80) return false;
        value = (value << 6) | (byte(io_pos + k) & 0x3F);
    }
    // The minimum catches overlong forms: C0 AF decodes to 0x2F, below 0x80. The upper bound is
    // needed because the lead bytes F5 to F7 pass the mask above.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    o_codePoint = value;
    io_pos += length;
    return true;
}

std::string ControlName(char32_t i_c)
{
    if (i_c == U'\n') return "a line feed";
    if (i_c == U'\r') return "a carriage return";
    if (i_c == U'\t') return "a tab";
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(i_c));
    return std::string("the control character ") + code;
}

// Why the export would not carry this cell faithfully into the packed form, or empty when it would.
std::string CellProblem(std::string_view i_cell)
{
    // Walks code points, not bytes, since the two separators are multi-byte characters. The first
    // problem found is the one reported for the cell.
    std::size_t pos = 0;
    while (pos < i_cell.size()) {
        char32_t c = 0;
        if (!NextCodePoint(i_cell, pos, c)) return "the cell is not valid UTF-8 text";
        if (c == U'"')
            return "the cell contains a double quote; the export splits the JSON text of each row by "
                   "counting "
                   "quotes, and JSON writes this one as \\\", so it cannot be carried faithfully";
        if (c == U'\\')
            return "the cell contains a backslash; the JSON text step of the export writes it as \\\\ and "
                   "strips it at cell ends, so it cannot be carried faithfully";
        if (c < 0x20)
            return "the cell contains " + ControlName(c) +
                   "; the JSON text step of the export writes it as an escape sequence (a backslash and a "
                   "letter), so it cannot be carried faithfully";
        if (c == CSVLoader::EntrySeparator)
            return "the cell contains U+2551, the packed form's cell separator";
        if (c == CSVLoader::LineSeparator) return "the cell contains U+2588, the packed form's row separator";
    }
    // Only a cell equal to the marker is refused; inside longer text the marker passes.
    if (i_cell == CSVLoader::RepeatString)
        return "the cell is \"\xE2\x89\x88\", the packed form's repeat marker: the game would read the "
               "previous "
               "row's value instead";
    // Only the two ends matter: "a[1]b" passes, "a[1]" does not. Comparing single bytes is enough,
    // as an ASCII bracket never occurs inside a multi-byte UTF-8 character.
    if (!i_cell.empty() &&
        (i_cell.front() == '[' || i_cell.front() == ']' || i_cell.back() == '[' || i_cell.back() == ']'))
        return "the cell starts or ends with a bracket, which the export strips from both ends of every cell";
    return {};
}

// Takes a row index counted from 0 and gives 0 for a row the sheet does not have, which Describe
// then omits.
std::size_t LineOf(const AuthoredSheet& i_sheet, std::size_t i_row)
{
    return i_row < i_sheet.lines.size() ? i_sheet.lines[i_row] : 0;
}

// The rule for where the data ends. A blank line in the CSV parses to a row with one empty cell,
// so it stops the export as well.
bool StopsExport(const std::vector<std::string>& i_row)
{
    return i_row.empty() || i_row[0].empty() || i_row[0] == kNullCell;
}

} // namespace

std::string SheetProblem::Describe() const
{
    std::string place;
    if (row > 0) place = "row " + std::to_string(row);
    if (column > 0)
        place += (place.empty() ? "" : ", ") + std::string("column ") + AuthoredCsv::ColumnLetters(column) +
                 " (" + std::to_string(column) + ")";
    if (line > 0) place += (place.empty() ? "" : ", ") + std::string("line ") + std::to_string(line);
    return place.empty() ? message : place + ": " + message;
}

std::string AuthoredCsv::ColumnLetters(std::size_t i_column)
{
    std::string letters;
    // Base 26 without a zero digit, hence the n - 1 in both places. For 28, 27 % 26 = 1 gives B,
    // then n = 27 / 26 = 1 gives A: "AB". Column 26 is "Z", and 0 gives an empty text.
    for (std::size_t n = i_column; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

std::optional<AuthoredSheet> AuthoredCsv::Parse(std::string_view i_text, SheetProblem* o_problem)
{
    std::string_view text = i_text;
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());

    AuthoredSheet sheet;
    const std::size_t size = text.size();
    std::size_t pos = 0;
    std::size_t line = 1;
    const auto fail = [&](std::size_t i_column, std::size_t i_line, std::string i_message) {
        if (o_problem) *o_problem = Problem(sheet.rows.size() + 1, i_column, i_line, std::move(i_message));
        return std::nullopt;
    };
    const auto atLineEnd = [&](std::size_t p) { return p < size && (text[p] == '\n' || text[p] == '\r'); };
    std::size_t cells = 0;
    std::size_t heldBytes = 0;

    while (pos < size) {
        std::vector<std::string> row;
        const std::size_t rowLine = line;
        for (;;) {
            std::string cell;
            const std::size_t column = row.size() + 1;
            if (pos < size && text[pos] == '"') {
                const std::size_t cellLine = line;
                ++pos;
                for (;;) {
                    if (pos >= size) return fail(column, cellLine, "a quoted cell is never closed");
                    const char c = text[pos];
                    if (c == '"') {
                        if (pos + 1 < size && text[pos + 1] == '"') {
                            cell += '"';
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        break;
                    }
                    if (c == '\n') ++line;
                    cell += c;
                    ++pos;
                }
                if (pos < size && text[pos] != ',' && !atLineEnd(pos))
                    return fail(column, line, "text follows the closing quote of a quoted cell");
            } else {
                const std::size_t start = pos;
                while (pos < size && text[pos] != ',' && !atLineEnd(pos)) {
                    if (text[pos] == '"')
                        return fail(column, line,
                                    "a double quote inside an unquoted cell (quote the whole cell and double "
                                    "the quote)");
                    ++pos;
                }
                cell.assign(text.substr(start, pos - start));
            }
            if (++cells > SheetLimits::maxCells || (heldBytes += cell.size()) > SheetLimits::maxHeldBytes)
                return fail(column, line,
                            cells > SheetLimits::maxCells
                                ? "the sheet holds more than " + std::to_string(SheetLimits::maxCells) +
                                      " cells"
                                : "the sheet's cells hold more than " +
                                      std::to_string(SheetLimits::maxHeldBytes >> 20) + " MiB of text");
            row.push_back(std::move(cell));
            if (pos < size && text[pos] == ',') {
                ++pos;
                continue;
            }
            // The end of the text or a line end (CRLF, LF, or a lone CR) ends the row.
            if (pos < size && text[pos] == '\r') ++pos;
            if (pos < size && text[pos] == '\n') ++pos;
            ++line;
            break;
        }
        sheet.rows.push_back(std::move(row));
        sheet.lines.push_back(rowLine);
    }
    return sheet;
}

std::vector<SheetProblem> AuthoredCsv::FindExportProblems(const AuthoredSheet& i_sheet)
{
    std::vector<SheetProblem> problems;
    if (i_sheet.rows.empty()) {
        problems.push_back(Problem(0, 0, 0, "the sheet is empty: it has no rows"));
        return problems;
    }
    const auto lineOf = [&](std::size_t i) { return LineOf(i_sheet, i); };

    // Cells: the header and every data row down to the one that stops the export (its first cell is empty
    // or "NULL"), which is read too. Comment columns count: their cells are part of each row's JSON text.
    std::size_t dataRows = 0;
    for (std::size_t i = 0; i < i_sheet.rows.size(); ++i) {
        const auto& row = i_sheet.rows[i];
        for (std::size_t j = 0; j < row.size(); ++j) {
            std::string why = CellProblem(row[j]);
            if (!why.empty()) problems.push_back(Problem(i + 1, j + 1, lineOf(i), std::move(why)));
        }
        if (i == 0) continue;
        if (StopsExport(row)) break;
        ++dataRows;
    }

    // Column names: the export reads them up to the first empty one and skips "*" comment columns.
    const auto& header = i_sheet.rows[0];
    if (header.empty() || header[0].empty()) {
        problems.push_back(Problem(1, 1, lineOf(0),
                                   "the first column name is empty; the export ends each row at an empty "
                                   "column name, so it would export no columns"));
    }
    std::size_t keptColumns = 0;
    std::unordered_map<std::string_view, std::size_t> firstAt;
    for (std::size_t j = 0; j < header.size() && !header[j].empty(); ++j) {
        if (header[j].front() == '*') continue;
        ++keptColumns;
        const auto [first, fresh] = firstAt.try_emplace(header[j], j);
        if (!fresh)
            problems.push_back(Problem(1, j + 1, lineOf(0),
                                       "the column name \"" + header[j] + "\" already names column " +
                                           ColumnLetters(first->second + 1) +
                                           "; a packed header must name each column once"));
    }

    if (keptColumns == 0 && !header.empty() && !header[0].empty())
        problems.push_back(Problem(1, 0, lineOf(0),
                                   "every column before the first empty name is a \"*\" comment column, so "
                                   "the export would keep no columns"));

    if (dataRows == 0) {
        if (i_sheet.rows.size() == 1)
            problems.push_back(Problem(0, 0, 0, "the sheet is empty: it has a header row but no data rows"));
        else
            problems.push_back(Problem(2, 1, lineOf(1),
                                       "the sheet is empty: its first data row stops the export (the first "
                                       "cell is empty or \"NULL\"), so there is nothing to export"));
    }
    return problems;
}

// Builds {"values": [[...], ...]}, the form CSVLoader::ParseWebRequestResponse is given in Export,
// with every cell as a string.
std::string AuthoredCsv::ToWorksheetJson(const AuthoredSheet& i_sheet)
{
    nlohmann::json values = nlohmann::json::array();
    const std::size_t width = i_sheet.rows.empty() ? 0 : i_sheet.rows[0].size();
    for (std::size_t i = 0; i < i_sheet.rows.size(); ++i) {
        nlohmann::json row = nlohmann::json::array();
        for (const auto& cell : i_sheet.rows[i])
            row.push_back(cell);
        // Short data rows are filled up to the header's width with empty cells; longer rows keep
        // their extra cells.
        if (i > 0)
            for (std::size_t j = i_sheet.rows[i].size(); j < width; ++j)
                row.push_back("");
        values.push_back(std::move(row));
    }
    const nlohmann::json worksheet = {{"values", std::move(values)}};
    // Rows below the stopping row are not checked by FindExportProblems, so malformed UTF-8 can
    // still arrive here; the replace handler substitutes it where the default one would throw.
    return worksheet.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<SheetExport> AuthoredCsv::Export(const std::string& i_worksheetName, std::string_view i_csvText,
                                               std::vector<SheetProblem>* o_problems)
{
    std::vector<SheetProblem> scratch;
    std::vector<SheetProblem>& problems = o_problems ? *o_problems : scratch;
    problems.clear();

    SheetProblem parseProblem;
    const std::optional<AuthoredSheet> sheet = Parse(i_csvText, &parseProblem);
    if (!sheet) {
        problems.push_back(std::move(parseProblem));
        return std::nullopt;
    }
    // The worksheet gives every row the header's width: bound what that makes before making it.
    const std::size_t width = sheet->rows.empty() ? 0 : sheet->rows[0].size();
    std::size_t paddedCells = 0;
    for (const auto& row : sheet->rows) {
        paddedCells += std::max(width, row.size());
        if (paddedCells > SheetLimits::maxCells) {
            problems.push_back(Problem(0, 0, 0,
                                       "the sheet holds more than " + std::to_string(SheetLimits::maxCells) +
                                           " cells (rows counted at the header's width)"));
            return std::nullopt;
        }
    }
    problems = FindExportProblems(*sheet);
    if (!problems.empty()) return std::nullopt;

    std::string error;
    const auto exported =
        CSVLoader::ParseWebRequestResponse(i_worksheetName, ToWorksheetJson(*sheet), &error);
    if (!exported) {
        problems.push_back(Problem(0, 0, 0, error));
        return std::nullopt;
    }
    if (exported->rows.empty()) {
        problems.push_back(Problem(0, 0, 0, "the sheet is empty: the export produced no rows"));
        return std::nullopt;
    }

    SheetExport result;
    result.packed = CSVLoader::GetSaveString(exported->rows);
    result.dump = CSVLoader::SaveTxtString(exported->rows);
    result.rowCount = exported->rows.size();
    const std::size_t stop = result.rowCount + 1;
    if (stop < sheet->rows.size()) {
        std::size_t filledBelow = 0;
        for (std::size_t i = stop + 1; i < sheet->rows.size(); ++i)
            for (const auto& cell : sheet->rows[i])
                if (!cell.empty()) {
                    ++filledBelow;
                    break;
                }
        if (filledBelow > 0)
            result.notes.push_back(
                Problem(stop + 1, 1, LineOf(*sheet, stop),
                        "this row stops the export (its first cell is empty or \"NULL\"); " +
                            std::to_string(filledBelow) + (filledBelow == 1 ? " row" : " rows") +
                            " with cells below it not exported"));
    }

    // The checks above should leave nothing the export changes; reading the packed form back proves it
    // for this sheet, cell by cell, before anything is written.
    std::string loadError;
    const auto loaded = CSVLoader::LoadFromBinary(result.packed, &loadError);
    if (!loaded || loaded->size() != result.rowCount) {
        problems.push_back(Problem(0, 0, 0,
                                   "the packed form does not read back: " +
                                       (loaded ? std::to_string(loaded->size()) + " rows instead of " +
                                                     std::to_string(result.rowCount)
                                               : loadError)));
        return std::nullopt;
    }
    const auto& header = sheet->rows[0];
    // Where each column sits in a packed row: every row the reader gives holds the packed header's columns
    // in its order, so one lookup per column serves every row.
    std::unordered_map<std::string_view, std::size_t> packedColumnOf;
    if (!loaded->empty())
        for (std::size_t k = 0; k < loaded->front().Items().size(); ++k)
            packedColumnOf.emplace(loaded->front().Items()[k].first, k);
    std::vector<std::optional<std::size_t>> packedColumn(header.size());
    for (std::size_t j = 0; j < header.size(); ++j)
        if (const auto at = packedColumnOf.find(header[j]); at != packedColumnOf.end())
            packedColumn[j] = at->second;
    const auto packedCell = [&](std::size_t i_row, std::size_t i_column) -> const std::string& {
        const CSVData& row = (*loaded)[i_row];
        const std::optional<std::size_t> k = packedColumn[i_column];
        if (k && *k < row.Items().size() && row.Items()[*k].first == header[i_column])
            return row.Items()[*k].second;
        return row[header[i_column]];
    };
    for (std::size_t r = 0; r < loaded->size() && r + 1 < sheet->rows.size(); ++r) {
        const auto& authored = sheet->rows[r + 1];
        for (std::size_t j = 0; j < header.size() && !header[j].empty(); ++j) {
            if (header[j].front() == '*') continue;
            const std::string expected = j < authored.size() ? authored[j] : std::string();
            const std::string& got = packedCell(r, j);
            if (got != expected)
                problems.push_back(Problem(r + 2, j + 1, LineOf(*sheet, r + 1),
                                           "the packed form would read back \"" + got + "\" instead of \"" +
                                               expected + "\""));
        }
    }
    if (!problems.empty()) return std::nullopt;
    return result;
}

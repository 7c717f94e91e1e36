#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A sheet as authored: a CSV file (RFC 4180) exported from the spreadsheet, before the authoring export.
struct AuthoredSheet
{
    std::vector<std::vector<std::string>> rows;
    // The file line (from 1) on which each row starts; quoted line feeds make rows span lines.
    std::vector<std::size_t> lines;
};

// Where a sheet goes wrong. Rows and columns count from 1, the header being row 1; column 0 means the
// problem concerns a whole row or the whole sheet, row 0 the whole sheet.
struct SheetProblem
{
    std::size_t row = 0;
    std::size_t column = 0;
    std::size_t line = 0;
    std::string message;

    // "row 3, column B (2), line 4: ..." (only the parts that are known).
    std::string Describe() const;
};

// What the authoring export makes of one sheet.
struct SheetExport
{
    std::string packed; // the packed form (CSVLoader::GetSaveString)
    std::string dump;   // the readable dump (CSVLoader::SaveTxtString)
    std::size_t rowCount = 0;
    // Worth telling the author but no reason to refuse: rows with cells below the row that stops the export.
    std::vector<SheetProblem> notes;
};

class AuthoredCsv
{
public:
    // RFC 4180: cells separated by commas, rows by CRLF or LF; a quoted cell may hold commas, line feeds
    // and doubled quotes (read as one quote). A leading UTF-8 byte order mark is skipped; a line end after
    // the last row adds no row. None, with the place in o_problem, for a quote inside an unquoted cell,
    // text after a closing quote, a quoted cell that never closes, or a sheet past SheetLimits.
    static std::optional<AuthoredSheet> Parse(std::string_view i_text, SheetProblem* o_problem = nullptr);

    // Every cell of the rows the export reads (the header down to the row that stops it) that the export
    // cannot carry faithfully into the packed form, and every column name it cannot use.
    static std::vector<SheetProblem> FindExportProblems(const AuthoredSheet& i_sheet);

    // The worksheet as the spreadsheet download gives it: {"values": [[cell, ...], ...]}. Rows shorter than
    // the header get empty cells up to its width: a missing cell is an empty cell, and the export's repeat
    // logic only stays sound when every row names every column.
    static std::string ToWorksheetJson(const AuthoredSheet& i_sheet);

    // The whole export of one authored CSV text: problems first (FindExportProblems, an empty sheet), then
    // exactly CSVLoader::ParseWebRequestResponse on ToWorksheetJson. None when o_problems has any.
    static std::optional<SheetExport> Export(const std::string& i_worksheetName, std::string_view i_csvText,
                                             std::vector<SheetProblem>* o_problems);

    // Spreadsheet column letters: 1 -> "A", 27 -> "AA".
    static std::string ColumnLetters(std::size_t i_column);
};

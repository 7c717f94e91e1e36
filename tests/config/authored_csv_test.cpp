/*
 * Follows hand-written CSV text through its three stages: parsing into rows of cells, searching
 * for content the export cannot carry, and exporting to the packed form with a readable dump.
 * Problems carry a row and column counted from 1 with the header as row 1, and 0 where no single
 * row or column is to blame. The parser keeps what it reads, such as blank lines and cells beyond
 * the header, and the later stages judge it. Helpers run a text up to one stage, so a test states
 * only the text and the expected outcome.
 */
#include "config/authored_csv.h"

#include "config/csv_loader.h"

#include <gtest/gtest.h>

namespace {

// A row from its entries (CSVData({{"a", "1"}}) alone is ambiguous with one entry).
CSVData Row(CSVData::Entries i_entries)
{
    return CSVData(std::move(i_entries));
}

using Table = std::vector<std::vector<std::string>>;

// A failed parse is recorded as a test failure and yields an empty sheet, so the calling test goes
// on without reading an absent value.
AuthoredSheet Parsed(std::string_view i_text)
{
    SheetProblem problem;
    auto sheet = AuthoredCsv::Parse(i_text, &problem);
    EXPECT_TRUE(sheet.has_value()) << problem.Describe();
    return sheet.value_or(AuthoredSheet{});
}

// If the text parses after all, the failure is recorded and the returned problem may hold only its
// initial values, so later mismatches in the same test can be mere consequences.
SheetProblem ParseProblem(std::string_view i_text)
{
    SheetProblem problem;
    EXPECT_EQ(AuthoredCsv::Parse(i_text, &problem).has_value(), false);
    return problem;
}

// The text must parse: malformed quoting fails in Parsed and doesn't show up in this list.
std::vector<SheetProblem> Problems(std::string_view i_text)
{
    return AuthoredCsv::FindExportProblems(Parsed(i_text));
}

// The one problem expected, at this place, whose message mentions i_words.
void ExpectOneProblem(std::string_view i_text, std::size_t i_row, std::size_t i_column,
                      std::string_view i_words)
{
    const auto problems = Problems(i_text);
    // Must stop here on a wrong count, because the checks below index the first element. ASSERT
    // leaves only this helper; the calling test continues with its next text.
    ASSERT_EQ(problems.size(), 1u) << i_text;
    EXPECT_EQ(problems[0].row, i_row) << problems[0].Describe();
    EXPECT_EQ(problems[0].column, i_column) << problems[0].Describe();
    EXPECT_NE(problems[0].message.find(i_words), std::string::npos) << problems[0].Describe();
}

} // namespace

TEST(AuthoredCsv, ReadsQuotedCommasDoubledQuotesAndLineFeeds)
{
    const auto sheet = Parsed("id,text\n1,\"a, b\"\n2,\"say \"\"hi\"\"\"\n3,\"two\nlines\",x\n");
    EXPECT_EQ(sheet.rows,
              (Table{{"id", "text"}, {"1", "a, b"}, {"2", "say \"hi\""}, {"3", "two\nlines", "x"}}));
    EXPECT_EQ(sheet.lines, (std::vector<std::size_t>{1, 2, 3, 4}));
}

TEST(AuthoredCsv, LineEndsAreCrLfOrLfAndAFinalOneAddsNoRow)
{
    EXPECT_EQ(Parsed("a,b\r\n1,2\r\n").rows, (Table{{"a", "b"}, {"1", "2"}}));
    EXPECT_EQ(Parsed("a,b\n1,2").rows, (Table{{"a", "b"}, {"1", "2"}}));
    // Within quotes the line end is cell content and stays byte for byte, including the carriage
    // return.
    EXPECT_EQ(Parsed("a,\"x\r\ny\"\r\n").rows, (Table{{"a", "x\r\ny"}}));
    EXPECT_TRUE(Parsed("").rows.empty());
}

TEST(AuthoredCsv, EmptyCellsAndBlankLinesAreKept)
{
    // A blank line becomes a row with one empty cell, and a lone comma gives two empty cells. The
    // last line feed only ends its row, so there are three rows and not four.
    EXPECT_EQ(Parsed("a,,\n\n,\n").rows, (Table{{"a", "", ""}, {""}, {"", ""}}));
    EXPECT_EQ(Parsed("\"\",x").rows, (Table{{"", "x"}}));
}

TEST(AuthoredCsv, ByteOrderMarkIsSkipped)
{
    // Left in place, the three bytes would become part of the first column's name, and id would no
    // longer match.
    EXPECT_EQ(Parsed("\xEF\xBB\xBFid\n1\n").rows, (Table{{"id"}, {"1"}}));
}

TEST(AuthoredCsv, MalformedQuotingIsReportedWithItsPlace)
{
    SheetProblem problem = ParseProblem("a,b\n1,x\"y\n");
    EXPECT_EQ(problem.row, 2u);
    EXPECT_EQ(problem.column, 2u);
    EXPECT_EQ(problem.line, 2u);
    problem = ParseProblem("a,b\n1,\"x\"y\n");
    EXPECT_EQ(problem.row, 2u);
    EXPECT_EQ(problem.column, 2u);
    EXPECT_NE(problem.message.find("closing quote"), std::string::npos);
    problem = ParseProblem("a\n\"multi\nline\",\"never closed\n");
    EXPECT_EQ(problem.row, 2u);
    EXPECT_EQ(problem.column, 2u);
    EXPECT_EQ(problem.line, 3u);
    EXPECT_NE(problem.message.find("never closed"), std::string::npos);
}

TEST(AuthoredCsv, CellsTheExportCannotCarryAreProblems)
{
    // The doubled quotes are correct CSV and parse to plain quotes; the objection is to the
    // decoded cell. The same holds for the quoted line feed further down.
    ExpectOneProblem("id,text\n1,\"say \"\"hi\"\"\"\n", 2, 2, "JSON");
    ExpectOneProblem("id,text\n1,C:\\x\n", 2, 2, "backslash");
    ExpectOneProblem("id,text\n1,\"two\nlines\"\n", 2, 2, "line feed");
    ExpectOneProblem("id,text\n1,a\tb\n", 2, 2, "tab");
    ExpectOneProblem("id,text\n1,a\xE2\x95\x91\n", 2, 2, "U+2551");
    ExpectOneProblem("id,text\n1,a\xE2\x96\x88\n", 2, 2, "U+2588");
    ExpectOneProblem("id,text\n1,\xE2\x89\x88\n", 2, 2, "repeat marker");
    ExpectOneProblem("id,text\n1,[1;2]\n", 2, 2, "bracket");
    // The byte FF cannot occur anywhere in valid UTF-8.
    ExpectOneProblem("id,text\n1,\xFF\n", 2, 2, "UTF-8");
}

TEST(AuthoredCsv, ProblemsInHeaderCommentColumnsAndTheStoppingRowCount)
{
    ExpectOneProblem("id,\"t\"\"\"\n1,x\n", 1, 2, "double quote");
    // A comment column is left out of the export, yet its cells are still checked.
    ExpectOneProblem("id,*note\n1,\"a \"\"b\"\n", 2, 2, "double quote");
    // The row that stops the export is itself still checked, so the backslash beside NULL is
    // reported in row 3.
    ExpectOneProblem("id,v\n1,x\nNULL,\"a\\b\"\n", 3, 2, "backslash");
    // Rows below the one that stops the export are never read.
    EXPECT_TRUE(Problems("id,v\n1,x\nNULL,\n9,\"a\\b\"\n").empty());
    // Inside a cell, brackets and the marker are plain text.
    EXPECT_TRUE(Problems("id,v\n1,a[b]c \xE2\x89\x88\n").empty());
}

TEST(AuthoredCsv, RepeatedColumnNamesAreProblemsButCommentsMayRepeat)
{
    // The place is the second v, in column 3, while the message points back to the first one by
    // its letter, B.
    ExpectOneProblem("id,v,v\n1,x,y\n", 1, 3, "already names column B");
    EXPECT_TRUE(Problems("id,*n,*n,v\n1,a,b,c\n").empty());
    // Names after the first empty one are never read.
    EXPECT_TRUE(Problems("id,v,,v\n1,x,,y\n").empty());
}

TEST(AuthoredCsv, EmptySheetsAreProblems)
{
    ExpectOneProblem("", 0, 0, "empty");
    ExpectOneProblem("id,v\n", 0, 0, "header row but no data rows");
    // Stopping in the first data row would export nothing, so it is a problem even though filled
    // rows follow. The blank line in the next case parses to one empty cell and stops the export
    // in the same way.
    ExpectOneProblem("id,v\nNULL,x\n1,y\n", 2, 1, "stops the export");
    ExpectOneProblem("id,v\n\n1,y\n", 2, 1, "stops the export");
    // Only names before the first empty one count, so c doesn't help: what remains is comment
    // columns alone. Column 0 blames the header row as a whole.
    ExpectOneProblem("*a,*b,,c\n1,2,,3\n", 1, 0, "comment column");
    // Further problems may follow from an empty first name, so only the first entry is pinned
    // down.
    const auto problems = Problems(",v\n1,x\n");
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].message.find("first column name is empty"), std::string::npos);
}

TEST(AuthoredCsv, WorksheetJsonPadsShortRowsToTheHeader)
{
    // Row 1 gains two empty cells to reach the header's width of 3, while the longer row keeps its
    // fourth cell.
    const auto sheet = Parsed("id,a,b\n1\n2,x,y,z\n");
    EXPECT_EQ(AuthoredCsv::ToWorksheetJson(sheet),
              R"({"values":[["id","a","b"],["1","",""],["2","x","y","z"]]})");
}

TEST(AuthoredCsv, ExportReadsBackAsAuthoredAlsoAfterShortRows)
{
    // Without padding, row 3's "x" would be written as a repeat of row 1 and read back as row 2's "".
    std::vector<SheetProblem> problems;
    const auto exported = AuthoredCsv::Export("S", "id,a,b\n1,x,y\n2\n3,x,z\n", &problems);
    ASSERT_TRUE(exported.has_value()) << (problems.empty() ? "" : problems[0].Describe());
    EXPECT_EQ(exported->rowCount, 3u);
    const auto rows = CSVLoader::LoadFromBinary(exported->packed);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[1], Row({{"id", "2"}, {"a", ""}, {"b", ""}}));
    EXPECT_EQ((*rows)[2], Row({{"id", "3"}, {"a", "x"}, {"b", "z"}}));
}

TEST(AuthoredCsv, ExportGivesThePackedFormAndTheDumpOfThePipeline)
{
    std::vector<SheetProblem> problems;
    const auto exported = AuthoredCsv::Export("S", "id,*n,v\n1,c,x\n2,,x\nNULL\nignored\n", &problems);
    ASSERT_TRUE(exported.has_value());
    const std::string entry(CSVLoader::EntrySeparatorUtf8);
    const std::string line(CSVLoader::LineSeparatorUtf8);
    const std::string repeat(CSVLoader::RepeatString);
    // Column *n is gone, and the second x equals the one above it, so the marker takes its place.
    // Data rows end with an entry separator before the line separator; the header doesn't.
    EXPECT_EQ(exported->packed, "id" + entry + "v" + line + "1" + entry + "x" + entry + line + "2" + entry +
                                    repeat + entry + line);
    // Row 4 ("NULL") stops the export with a filled row below it: worth a note, not a refusal.
    ASSERT_EQ(exported->notes.size(), 1u);
    // Counted with the header as row 1, NULL is row 4, and the row below it is the one the message
    // counts.
    EXPECT_EQ(exported->notes[0].row, 4u);
    EXPECT_NE(exported->notes[0].message.find("1 row with cells below it not exported"), std::string::npos);
    const std::string rule(68, '-');
    // The dump is made from the rows as packed, so it shows the marker and not the repeated value.
    EXPECT_EQ(exported->dump, "id: 1\n\tv:x\n" + rule + "\nid: 2\n\tv:" + repeat + "\n" + rule + "\n");
}

TEST(AuthoredCsv, ExportRefusesWithEveryProblem)
{
    std::vector<SheetProblem> problems;
    // The second bad cell is a single backslash. Problems in two different rows must both come
    // back, so the search may not end at the first one.
    EXPECT_EQ(AuthoredCsv::Export("S", "id,v\n1,\"a\"\"\"\n2,\\\n", &problems), std::nullopt);
    ASSERT_EQ(problems.size(), 2u);
    // The first 26 characters end just before the line number, which leaves that number out of the
    // comparison.
    EXPECT_EQ(problems[0].Describe().substr(0, 26), "row 2, column B (2), line ");
    EXPECT_EQ(problems[1].row, 3u);
}

TEST(AuthoredCsv, ColumnLetters)
{
    // Letters count from 1 without a zero digit, so widths change right after the last Z: 26 is Z
    // and 27 is AA, and 702 = 26 * 26 + 26 is ZZ, which makes 703 AAA.
    EXPECT_EQ(AuthoredCsv::ColumnLetters(1), "A");
    EXPECT_EQ(AuthoredCsv::ColumnLetters(26), "Z");
    EXPECT_EQ(AuthoredCsv::ColumnLetters(27), "AA");
    EXPECT_EQ(AuthoredCsv::ColumnLetters(702), "ZZ");
    EXPECT_EQ(AuthoredCsv::ColumnLetters(703), "AAA");
}

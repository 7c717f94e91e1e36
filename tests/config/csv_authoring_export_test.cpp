/*
 * Covers the way from a spreadsheet's JSON answer to the files a game loads.
 * ParseWebRequestResponse turns the answer into rows in which a repeated cell is already replaced
 * by a marker; GetSaveString and SaveTxtString then turn those rows into packed text and a dump,
 * and SaveToBinary writes both to disk. Rows at this stage are therefore not the authored values:
 * only LoadFromBinary puts the repeats back, as the round-trip test shows. Tests build their
 * worksheets from nested vectors and go through the same JSON parsing as a real answer.
 */
#include "config/csv_loader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// A row from its entries (CSVData({{"a", "1"}}) alone is ambiguous with one entry).
CSVData Row(CSVData::Entries i_entries)
{
    return CSVData(std::move(i_entries));
}

// Copied into std::string so that expected texts can be joined with +.
const std::string kRepeat(CSVLoader::RepeatString);
const std::string kEntry(CSVLoader::EntrySeparatorUtf8);
const std::string kLine(CSVLoader::LineSeparatorUtf8);

// The inner braces hold a string and a value, which nlohmann::json reads as a key with its value,
// so the result is an object with one key, values, holding an array of rows.
std::string Worksheet(const std::vector<std::vector<std::string>>& i_values)
{
    return nlohmann::json{{"values", i_values}}.dump();
}

// On failure the error text is reported and no rows come back, so the caller's size check fails
// too instead of reading an absent sheet.
CSVLoader::Rows Export(const std::vector<std::vector<std::string>>& i_values)
{
    std::string error;
    const auto sheet = CSVLoader::ParseWebRequestResponse("Sheet", Worksheet(i_values), &error);
    EXPECT_TRUE(sheet.has_value()) << error;
    return sheet ? sheet->rows : CSVLoader::Rows{};
}

// Binary mode keeps line ends as written, so the comparison is byte for byte.
std::string ReadFile(const std::filesystem::path& i_path)
{
    std::ifstream in(i_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Owns one folder for the length of a test. The destructor also runs when an ASSERT leaves the
// test early, so nothing stays behind on disk.
class TempFolder
{
public:
    // Has to run inside a test, because current_test_info() gives null outside one. Process id and
    // test name together keep parallel processes and neighbouring tests apart.
    TempFolder()
    {
        path = std::filesystem::temp_directory_path() /
               ("reelvault-export-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by a run that was cut off is cleared first; the
        // tests count files and rely on an empty start.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

} // namespace

TEST(CSVAuthoringExport, TargetNameAndRowsFromTheWorksheet)
{
    const auto sheet =
        CSVLoader::ParseWebRequestResponse("General", Worksheet({{"id", "name"}, {"1", "Ann"}, {"2", "Bo"}}));
    ASSERT_TRUE(sheet.has_value());
    // The Data/ prefix is added to the sheet's own name and later becomes the subfolder on disk.
    EXPECT_EQ(sheet->targetName, "Data/General");
    ASSERT_EQ(sheet->rows.size(), 2u);
    EXPECT_EQ(sheet->rows[0], Row({{"id", "1"}, {"name", "Ann"}}));
    EXPECT_EQ(sheet->rows[1], Row({{"id", "2"}, {"name", "Bo"}}));
}

TEST(CSVAuthoringExport, CommaInsideACellStaysOneCell)
{
    const auto rows = Export({{"id", "steps"}, {"1", "100,200,500"}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["steps"], "100,200,500");
}

TEST(CSVAuthoringExport, CommentColumnsAreSkippedAndAnEmptyNameEndsTheRow)
{
    const auto rows = Export({{"id", "*note", "value", "", "after"}, {"1", "why", "5", "x", "y"}});
    ASSERT_EQ(rows.size(), 1u);
    // The cells under the empty name and after it are dropped although they hold text, so a column
    // can be cut off by clearing the header cell before it.
    EXPECT_EQ(rows[0], Row({{"id", "1"}, {"value", "5"}}));
}

TEST(CSVAuthoringExport, StopsAtTheFirstRowWhoseFirstCellIsEmptyOrNull)
{
    EXPECT_EQ(Export({{"id"}, {"1"}, {"NULL"}, {"3"}}).size(), 1u);
    // The first cell alone decides: b in the second column doesn't save the row, and the filled
    // row 3 after it is not read either.
    EXPECT_EQ(Export({{"id", "v"}, {"1", "a"}, {"", "b"}, {"3", "c"}}).size(), 1u);
    EXPECT_EQ(Export({{"id"}, {"1"}, {}, {"3"}}).size(), 1u);
    EXPECT_TRUE(Export({{"id"}, {"NULL"}, {"1"}}).empty());
}

TEST(CSVAuthoringExport, RepeatsAreWrittenAsTheMarkerAndAnEmptyCellResets)
{
    const auto rows = Export(
        {{"id", "sym"}, {"1", "x"}, {"2", "x"}, {"3", "x"}, {"4", ""}, {"5", "x"}, {"6", "y"}, {"7", "x"}});
    ASSERT_EQ(rows.size(), 7u);
    // Each cell is compared with the column's last real value, not with the marker, so row 3 is
    // still a repeat of x. The empty cell in row 4 becomes the value to compare with, so row 5
    // writes x in full, and y does the same for row 7.
    const std::vector<std::string> expected{"x", kRepeat, kRepeat, "", "x", "y", "x"};
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]["sym"], expected[i]) << "row " << i;
}

TEST(CSVAuthoringExport, FirstColumnRepeatsTooButNeverInTheFirstRow)
{
    const auto rows = Export({{"group", "v"}, {"A", "A"}, {"A", "1"}});
    ASSERT_EQ(rows.size(), 2u);
    // The comparison runs down a column and not across a row: v is A right beside group A and is
    // still written in full.
    EXPECT_EQ(rows[0], Row({{"group", "A"}, {"v", "A"}}));
    EXPECT_EQ(rows[1], Row({{"group", kRepeat}, {"v", "1"}}));
}

TEST(CSVAuthoringExport, CellsAreStrippedOfTrimCharactersAsThePartSays)
{
    const auto rows = Export({{"[id]", "v"}, {"1", "[x]"}});
    ASSERT_EQ(rows.size(), 1u);
    // The brackets are taken off names as well as values, so the column is looked up as id.
    EXPECT_EQ(rows[0], Row({{"id", "1"}, {"v", "x"}}));
}

TEST(CSVAuthoringExport, ShortRowsFollowThePart)
{
    // The spreadsheet service leaves out trailing empty cells; the row simply lacks those columns and the
    // column's last value stands (sheetpack pads its rows to the header's width, see AuthoredCsv).
    const auto rows = Export({{"id", "a", "b"}, {"1", "x", "y"}, {"2"}, {"3", "x", "z"}});
    ASSERT_EQ(rows.size(), 3u);
    // The columns are absent here, not empty; ContainsKey would tell the two apart.
    EXPECT_EQ(rows[1], Row({{"id", "2"}}));
    // Since row 2 said nothing about a, the x of row 1 is still the last value, and row 3 gets the
    // marker. b changed from y to z and is written out.
    EXPECT_EQ(rows[2], Row({{"id", "3"}, {"a", kRepeat}, {"b", "z"}}));
}

TEST(CSVAuthoringExport, EmptyAndMalformedWorksheets)
{
    EXPECT_TRUE(Export({}).empty());
    EXPECT_TRUE(Export({{"id", "v"}}).empty());
    const auto noValues = CSVLoader::ParseWebRequestResponse("S", R"({"range":"S!A1:Z1000"})");
    // An answer without values counts as an empty sheet, while text that isn't JSON, or values of
    // the wrong type, gives no sheet and an error.
    ASSERT_TRUE(noValues.has_value());
    EXPECT_TRUE(noValues->rows.empty());
    std::string error;
    EXPECT_EQ(CSVLoader::ParseWebRequestResponse("S", "not json", &error), std::nullopt);
    EXPECT_NE(error.find("worksheet \"S\""), std::string::npos) << error;
    EXPECT_EQ(CSVLoader::ParseWebRequestResponse("S", R"({"values": 3})", &error), std::nullopt);
    EXPECT_NE(error.find("values"), std::string::npos) << error;
}

TEST(CSVAuthoringExport, SaveStringFormat)
{
    const CSVLoader::Rows rows{Row({{"id", "1"}, {"name", "Ann"}}), Row({{"id", "2"}})};
    // The header comes from the first row's columns, joined by separators. Data cells each end
    // with one, and the second row gets an empty cell for the name it lacks, so a reader still
    // finds a cell for each column.
    EXPECT_EQ(CSVLoader::GetSaveString(rows), "id" + kEntry + "name" + kLine + "1" + kEntry + "Ann" + kEntry +
                                                  kLine + "2" + kEntry + kEntry + kLine);
    EXPECT_EQ(CSVLoader::GetSaveString({}), "");
}

TEST(CSVAuthoringExport, DumpFormat)
{
    const CSVLoader::Rows rows{Row({{"id", "1"}, {"name", "Ann"}, {"note", ""}}), Row({{"id", ""}})};
    const std::string rule(68, '-');
    // An empty cell is printed as NULL, but a column the row doesn't have is left out, so the
    // second row shows only its id.
    EXPECT_EQ(CSVLoader::SaveTxtString(rows),
              "id: 1\n\tname:Ann\n\tnote:NULL\n" + rule + "\nid: NULL\n" + rule + "\n");
    EXPECT_EQ(CSVLoader::SaveTxtString({}), "");
}

TEST(CSVAuthoringExport, RoundTripThroughThePackedFormGivesBackTheRows)
{
    // Mixes the awkward cases: a symbol repeated over three rows, a value after an empty cell,
    // empty cells in succession, a comma inside a cell and a character of several bytes.
    const std::vector<std::vector<std::string>> values{{"id", "*comment", "symbol", "pay", "text"},
                                                       {"1", "c", "cherry", "5", "Line one, with a comma"},
                                                       {"2", "", "cherry", "5", ""},
                                                       {"3", "", "cherry", "7", "x"},
                                                       {"4", "", "bell", "", "x"},
                                                       {"5", "", "bell", "", "\xE2\x82\xAC 5"}};
    const auto rows = Export(values);
    std::string error;
    const auto loaded = CSVLoader::LoadFromBinary(CSVLoader::GetSaveString(rows), &error);
    ASSERT_TRUE(loaded.has_value()) << error;
    ASSERT_EQ(loaded->size(), values.size() - 1);
    for (std::size_t i = 1; i < values.size(); ++i) {
        // Index 1 is the comment column, which the export drops, so the expected row takes cells
        // 0, 2, 3 and 4.
        const CSVData expected(
            {{"id", values[i][0]}, {"symbol", values[i][2]}, {"pay", values[i][3]}, {"text", values[i][4]}});
        EXPECT_EQ((*loaded)[i - 1], expected) << "row " << i;
    }
}

TEST(CSVAuthoringExport, SaveToBinaryWritesThePackedFormAndTheDump)
{
    TempFolder folder;
    const CSVLoader::Rows rows{Row({{"id", "1"}})};
    ASSERT_TRUE(CSVLoader::SaveToBinary(folder.path.string(), "Data/General", rows));
    // Both paths come from the target name: Binary.bytes or .txt is appended, and the folders in
    // between are created, since the temporary folder starts empty.
    EXPECT_EQ(ReadFile(folder.path / "Resources/Data/GeneralBinary.bytes"), CSVLoader::GetSaveString(rows));
    EXPECT_EQ(ReadFile(folder.path / "Editor Default Resources/Data/General.txt"),
              CSVLoader::SaveTxtString(rows));
    // Only the two files: no temporary file is left beside them.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2u);
}

TEST(CSVAuthoringExport, SaveToBinaryRefusesAnEmptySheet)
{
    TempFolder folder;
    EXPECT_FALSE(CSVLoader::SaveToBinary(folder.path.string(), "Data/Empty", {}));
    // The refusal has to come before any folder is created, or an empty directory would remain.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
}

TEST(CSVAuthoringExport, ToStringArrayGivesTheJsonTextOfEachElement)
{
    // Each element comes back as JSON text, so the comma inside a string doesn't split it and a
    // bare number is accepted. The raw string hands the escape to the parser, which returns the
    // character as UTF-8.
    EXPECT_EQ(CSVLoader::ToStringArray(R"([["a","b,c"], [], ["\u20ac"], 5])"),
              (std::vector<std::string>{R"(["a","b,c"])", "[]", "[\"\xE2\x82\xAC\"]", "5"}));
    // An object instead of an array, and text that breaks off, both give an empty list and not an
    // exception.
    EXPECT_TRUE(CSVLoader::ToStringArray(R"({"a":1})").empty());
    EXPECT_TRUE(CSVLoader::ToStringArray("[").empty());
}

#include "config/csv_loader.h"

#include <gtest/gtest.h>

namespace {

// A row from its entries (CSVData({{"a", "1"}}) alone is ambiguous with one entry).
CSVData Row(CSVData::Entries i_entries)
{
    return CSVData(std::move(i_entries));
}

// Writes packed text readably: '|' for EntrySeparator, '#' for LineSeparator, '~' for RepeatString.
std::string Packed(std::string_view i_readable)
{
    // The three readable characters are always replaced, so a test cannot use them as cell text.
    std::string text;
    for (const char c : i_readable) {
        if (c == '|')
            text += CSVLoader::EntrySeparatorUtf8;
        else if (c == '#')
            text += CSVLoader::LineSeparatorUtf8;
        else if (c == '~')
            text += CSVLoader::RepeatString;
        else
            text += c;
    }
    return text;
}

CSVLoader::Rows Load(std::string_view i_readable)
{
    std::string error;
    auto rows = CSVLoader::LoadFromBinary(Packed(i_readable), &error);
    EXPECT_TRUE(rows.has_value()) << error;
    return rows.value_or(CSVLoader::Rows{});
}

std::string LoadError(std::string_view i_readable)
{
    std::string error;
    EXPECT_EQ(CSVLoader::LoadFromBinary(Packed(i_readable), &error), std::nullopt);
    return error;
}

} // namespace

TEST(CSVPackedForm, ReadsRowsWithTheirTrailingEmptyCell)
{
    // The separator that closes each row leaves one empty cell past the header's width, which must
    // be ignored. In the second row that makes two empty cells, of which the first is the name.
    const auto rows = Load("id|name#1|Ann|#2||#");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], Row({{"id", "1"}, {"name", "Ann"}}));
    EXPECT_EQ(rows[1], Row({{"id", "2"}, {"name", ""}}));
}

TEST(CSVPackedForm, CellsCarryCommasQuotesAndLineFeeds)
{
    const auto rows = Load("a|b#x, \"y\"|two\nlines|#");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["a"], "x, \"y\"");
    EXPECT_EQ(rows[0]["b"], "two\nlines");
}

TEST(CSVPackedForm, RepeatMarkerCopiesThePreviousRowIncludingChainedRepeats)
{
    const auto rows = Load("id|sym|pay#1|cherry|5|#2|~|~|#3|~|7|#4|bell|~|#");
    ASSERT_EQ(rows.size(), 4u);
    // The marker in row 3 copies from this finished row, so it yields cherry and not another
    // marker. Row 4 likewise takes 7 from row 3, not the older 5.
    EXPECT_EQ(rows[1], Row({{"id", "2"}, {"sym", "cherry"}, {"pay", "5"}}));
    EXPECT_EQ(rows[2], Row({{"id", "3"}, {"sym", "cherry"}, {"pay", "7"}}));
    EXPECT_EQ(rows[3], Row({{"id", "4"}, {"sym", "bell"}, {"pay", "7"}}));
}

TEST(CSVPackedForm, EmptyPartsAreSkippedAndRepeatUsesThePreviousAppendedRow)
{
    // The doubled # leaves an empty part between the rows. It doesn't count as a row, so the
    // marker after it still finds 1 in the row before the gap.
    const auto rows = Load("a|b#1|x|##~|y|###");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], Row({{"a", "1"}, {"b", "y"}}));
}

TEST(CSVPackedForm, EmptyColumnNameIsSkippedAndExtraCellsAreIgnored)
{
    // The nameless column still uses up a cell: 1 goes to a, the next cell is passed over, and 2
    // goes to b. The two cells after that have no column.
    const auto rows = Load("a||b#1|ignored|2|extra|more#");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], Row({{"a", "1"}, {"b", "2"}}));
}

TEST(CSVPackedForm, EmptySheets)
{
    EXPECT_TRUE(Load("").empty());
    EXPECT_TRUE(Load("a|b").empty());
    EXPECT_TRUE(Load("a|b###").empty());
}

TEST(CSVPackedForm, ShortRowIsAnErrorNamingRowAndColumn)
{
    // The second data row has only 4 and 5 and no closing separator, so c finds no cell. With a
    // separator after the 5 there would be an empty third cell and the row would load.
    const std::string error = LoadError("a|b|c#1|2|3|#4|5#");
    EXPECT_NE(error.find("row 2"), std::string::npos) << error;
    EXPECT_NE(error.find("column 3 \"c\""), std::string::npos) << error;
}

TEST(CSVPackedForm, RepeatedColumnNameInTheHeaderIsAnError)
{
    const std::string error = LoadError("a|b|a#1|2|3|#");
    EXPECT_NE(error.find("\"a\""), std::string::npos) << error;
    // The place given is that of the second a, not the first.
    EXPECT_NE(error.find("column 3"), std::string::npos) << error;
    // Repeated empty names are skipped columns, not an error.
    EXPECT_EQ(Load("a|||b#1|x|y|2|#").size(), 1u);
}

TEST(CSVPackedForm, RepeatMarkerWithoutPreviousRowIsAnError)
{
    // The header doesn't serve as a previous row, so a marker in the first data row has nothing to
    // copy.
    const std::string error = LoadError("a|b#1|~|#");
    EXPECT_NE(error.find("row 1, column 2 \"b\""), std::string::npos) << error;
    EXPECT_NE(error.find("no previous row"), std::string::npos) << error;
}

TEST(CSVPackedForm, OnlyAWholeCellIsTheRepeatMarker)
{
    const auto rows = Load("a#x|#~~|#");
    ASSERT_EQ(rows.size(), 2u);
    // Two markers in one cell are ordinary text: they come back unchanged, although a previous row
    // with x exists.
    EXPECT_EQ(rows[1]["a"], Packed("~~"));
}

#include "config/csv_loader.h"

#include <gtest/gtest.h>

namespace {

using Views = std::vector<std::string_view>;

CSVData Row(CSVData::Entries i_entries)
{
    return CSVData(std::move(i_entries));
}

} // namespace

TEST(CSVTextForm, SplitKeepsEmptyPiecesAsRegexSplitDoes)
{
    EXPECT_EQ(CSVLoader::SplitRows(""), (Views{""}));
    EXPECT_EQ(CSVLoader::SplitRows("\n"), (Views{"", ""}));
    EXPECT_EQ(CSVLoader::SplitRows("a\n\nb\n"), (Views{"a", "", "b", ""}));
    EXPECT_EQ(CSVLoader::SplitFields(""), (Views{""}));
    EXPECT_EQ(CSVLoader::SplitFields(","), (Views{"", ""}));
    EXPECT_EQ(CSVLoader::SplitFields("a,,b,,"), (Views{"a", "", "b", "", ""}));
}

TEST(CSVTextForm, SeparatorsInsideQuotesDoNotSplit)
{
    EXPECT_EQ(CSVLoader::SplitFields(R"(1,"a,b",c)"), (Views{"1", R"("a,b")", "c"}));
    EXPECT_EQ(CSVLoader::SplitRows("h\n\"x\ny\"\nz"), (Views{"h", "\"x\ny\"", "z"}));
}

TEST(CSVTextForm, SplitCountsQuotesToTheEndLikeTheExpressions)
{
    // Not a quote-toggling parser: a separator splits when the quotes after it are even in number, so an
    // unclosed quote at the end keeps every separator before it from splitting.
    EXPECT_EQ(CSVLoader::SplitFields(R"(a,b,"c)"), (Views{R"(a,b,"c)"}));
    EXPECT_EQ(CSVLoader::SplitFields(R"(a"b,c"d,e)"), (Views{R"(a"b,c"d)", "e"}));
    EXPECT_EQ(CSVLoader::SplitRows("h\nx\n\"y"), (Views{"h\nx\n\"y"}));
    // So a stray quote merges the header with the row below it into one column name.
    const auto rows = CSVLoader::ParseTextForm("a,b\n1,\"x\n2,y");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], Row({{"a,b\n1,\"x", "2"}}));
}

TEST(CSVTextForm, TrimRemovesQuotesBracketsAndBackslashesAtBothEndsOnly)
{
    EXPECT_EQ(CSVLoader::Trim(R"(["a"])"), "a");
    EXPECT_EQ(CSVLoader::Trim(R"(\"a[b]c\")"), "a[b]c");
    EXPECT_EQ(CSVLoader::Trim(R"("" x "")"), " x ");
    EXPECT_EQ(CSVLoader::Trim(R"("[]\")"), "");
}

TEST(CSVTextForm, QuotedCommaStaysOneCellAndInnerDoubledQuotesStayDoubled)
{
    const auto rows = CSVLoader::ParseTextForm("id,text\n1,\"a, \"\"b\"\" c\"\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], Row({{"id", "1"}, {"text", R"(a, ""b"" c)"}}));
}

TEST(CSVTextForm, QuotedLineFeedStaysInsideTheCell)
{
    const auto rows = CSVLoader::ParseTextForm("id,text\n1,\"two\nlines\"\n2,x");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["text"], "two\nlines");
    EXPECT_EQ(rows[1], Row({{"id", "2"}, {"text", "x"}}));
}

TEST(CSVTextForm, RowWithEmptyFirstCellIsSkippedEvenWhenOtherCellsAreFilled)
{
    const auto rows = CSVLoader::ParseTextForm("a,b\n1,x\n,filled\n\n3,z\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["a"], "1");
    EXPECT_EQ(rows[1]["a"], "3");
}

TEST(CSVTextForm, FirstCellIsTestedBeforeTrimming)
{
    // "" is not an empty cell until trimmed: the row is kept, with an empty value.
    const auto rows = CSVLoader::ParseTextForm("a,b\n\"\",x\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], Row({{"a", ""}, {"b", "x"}}));
}

TEST(CSVTextForm, ShortRowGetsOnlyLeadingColumnsAndLongRowDropsExtraCells)
{
    const auto rows = CSVLoader::ParseTextForm("a,b,c\n1\n2,x\n3,x,y,extra,more\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], Row({{"a", "1"}}));
    EXPECT_EQ(rows[1], Row({{"a", "2"}, {"b", "x"}}));
    EXPECT_EQ(rows[2], Row({{"a", "3"}, {"b", "x"}, {"c", "y"}}));
    EXPECT_EQ(rows[1].GetData("c"), std::nullopt);
}

TEST(CSVTextForm, EmptySheets)
{
    EXPECT_TRUE(CSVLoader::ParseTextForm("").empty());
    EXPECT_TRUE(CSVLoader::ParseTextForm("a,b,c").empty());
    EXPECT_TRUE(CSVLoader::ParseTextForm("a,b,c\n").empty());
    EXPECT_TRUE(CSVLoader::ParseTextForm("a,b,c\r\n\r\n,x\r\n").empty());
    // An unclosed quote keeps every line feed before it from splitting: here all of them.
    EXPECT_TRUE(CSVLoader::ParseTextForm("a,b\n1,2\n\"x").empty());
}

TEST(CSVTextForm, EveryCarriageReturnIsRemoved)
{
    const auto rows = CSVLoader::ParseTextForm("a,b\r\n1,x\ry\r\n2,\"q\r\nr\"\r\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], Row({{"a", "1"}, {"b", "xy"}}));
    EXPECT_EQ(rows[1]["b"], "q\nr");
}

TEST(CSVTextForm, ColumnNamesAreNotTrimmedButCellsAre)
{
    const auto rows = CSVLoader::ParseTextForm("\"id\", name ,[x]\n\"7\", Ann ,[\\1\\]\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], Row({{"\"id\"", "7"}, {" name ", " Ann "}, {"[x]", "1"}}));
}

TEST(CSVTextForm, RepeatedColumnNameKeepsTheLastCell)
{
    const auto rows = CSVLoader::ParseTextForm("a,b,a\n1,2,3\n4,5\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].GetKeys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(rows[0]["a"], "3");
    // The repeat lies beyond this row's cells: the first "a" stands.
    EXPECT_EQ(rows[1], Row({{"a", "4"}, {"b", "5"}}));
}

TEST(CSVTextForm, NonAsciiTextPassesThrough)
{
    const auto rows = CSVLoader::ParseTextForm("name,sym\nJackpot \xE2\x82\xAC,\xE2\x89\x88\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["name"], "Jackpot \xE2\x82\xAC");
    // The repeat marker means nothing in the text form.
    EXPECT_EQ(rows[0]["sym"], "\xE2\x89\x88");
}

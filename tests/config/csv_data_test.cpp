/*
 * Pins down one row of named cells that remembers the order in which its columns were added.
 * Overwriting a column, by Set or by a repeated key in a ready list, changes its value but not its
 * position.
 */
#include "config/csv_data.h"

#include <gtest/gtest.h>

namespace {

// A row from its entries (CSVData({{"a", "1"}}) alone is ambiguous with one entry).
CSVData Row(CSVData::Entries i_entries)
{
    return CSVData(std::move(i_entries));
}

} // namespace

TEST(CSVData, KeysEnumerateInInsertionOrder)
{
    CSVData row;
    row.Set("b", "1");
    row.Set("a", "2");
    row.Set("c", "3");
    EXPECT_EQ(row.GetKeys(), (std::vector<std::string>{"b", "a", "c"}));
}

TEST(CSVData, SetReplacesInPlace)
{
    CSVData row({{"a", "1"}, {"b", "2"}});
    row.Set("a", "9");
    EXPECT_EQ(row.GetKeys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(row["a"], "9");
}

TEST(CSVData, AbsentColumnIsEmptyThroughIndexerAndNoneThroughGetData)
{
    const CSVData row = Row({{"a", ""}});
    EXPECT_TRUE(row.ContainsKey("a"));
    EXPECT_FALSE(row.ContainsKey("z"));
    EXPECT_EQ(row["z"], "");
    // The indexer gives the same empty text for an absent and an empty cell; GetData is the way to
    // tell them apart.
    EXPECT_EQ(row.GetData("z"), std::nullopt);
    EXPECT_EQ(row.GetData("a"), std::optional<std::string>(""));
}

TEST(CSVData, ReadyMapWithRepeatedKeyKeepsFirstPositionAndLastValue)
{
    const CSVData row({{"a", "1"}, {"b", "2"}, {"a", "3"}});
    EXPECT_EQ(row.GetKeys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(row["a"], "3");
    EXPECT_EQ(row, Row({{"a", "3"}, {"b", "2"}}));
}

TEST(CSVData, ReadyMapWithManyColumnsCollapsesRepeatsToo)
{
    CSVData::Entries entries;
    for (int i = 0; i < 40; ++i)
        entries.emplace_back("k" + std::to_string(i), std::to_string(i));
    // The 41 entries hold 40 different names. The late k7 must replace the value at index 7 and
    // not move the column to the end.
    entries.emplace_back("k7", "last");
    const CSVData row(entries);
    EXPECT_EQ(row.GetKeys().size(), 40u);
    EXPECT_EQ(row["k7"], "last");
    EXPECT_EQ(row.Items()[7].first, "k7");
}

// Sheets with very many columns, and sheets larger than a reader keeps: both forms and the authoring export.
#include "config/authored_csv.h"
#include "config/csv_limits.h"
#include "config/csv_loader.h"

#include <gtest/gtest.h>

namespace {

constexpr int kWide = 20000;

std::string Name(int i_column)
{
    return "C" + std::to_string(i_column);
}

// Row r's value in column c: rows 1 and 2 repeat row 0 in every third column, so the packed form holds
// repeat markers there.
std::string Value(int i_row, int i_column)
{
    return std::to_string(i_row > 0 && i_column % 3 == 0 ? i_column : i_row * 100000 + i_column);
}

std::string WideCsv()
{
    std::string text;
    for (int c = 0; c < kWide; ++c)
        text += (c ? "," : "") + Name(c);
    text += "\n";
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < kWide; ++c)
            text += (c ? "," : "") + Value(r, c);
        text += "\n";
    }
    return text;
}

void ExpectWideRows(const CSVLoader::Rows& i_rows)
{
    ASSERT_EQ(i_rows.size(), 3u);
    for (int r = 0; r < 3; ++r) {
        const CSVData::Entries& cells = i_rows[static_cast<std::size_t>(r)].Items();
        ASSERT_EQ(cells.size(), static_cast<std::size_t>(kWide)) << "row " << r;
        for (int c = 0; c < kWide; ++c) {
            const auto& [name, value] = cells[static_cast<std::size_t>(c)];
            if (name != Name(c) || value != Value(r, c))
                FAIL() << "row " << r << ", column " << c << ": " << name << " = " << value;
        }
    }
}

} // namespace

TEST(WideSheet, TwentyThousandColumnsReadTheSameInBothFormsAndThroughTheExport)
{
    const std::string csv = WideCsv();
    ExpectWideRows(CSVLoader::ParseTextForm(csv));

    std::vector<SheetProblem> problems;
    const std::optional<SheetExport> exported = AuthoredCsv::Export("Wide", csv, &problems);
    ASSERT_TRUE(exported) << (problems.empty() ? "" : problems[0].Describe());
    EXPECT_NE(exported->packed.find(std::string(CSVLoader::RepeatString)), std::string::npos);
    std::string error;
    const std::optional<CSVLoader::Rows> packed = CSVLoader::LoadFromBinary(exported->packed, &error);
    ASSERT_TRUE(packed) << error;
    ExpectWideRows(*packed);
}

TEST(WideSheet, RepeatedNamesFarApartAreFoundInEveryReader)
{
    std::string header;
    for (int c = 0; c < kWide; ++c)
        header += (c ? "," : "") + Name(c);
    const std::string csv = header + ",C7\n1,2\n";
    std::vector<SheetProblem> problems;
    EXPECT_FALSE(AuthoredCsv::Export("Wide", csv, &problems));
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].Describe().find("\"C7\" already names column H"), std::string::npos)
        << problems[0].Describe();

    // The text form keeps a repeated name at its first place with its last cell.
    std::string row;
    for (int c = 0; c <= kWide; ++c)
        row += (c ? "," : "") + std::to_string(c);
    const CSVLoader::Rows rows = CSVLoader::ParseTextForm(csv.substr(0, csv.find('\n') + 1) + row + "\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Items().size(), static_cast<std::size_t>(kWide));
    EXPECT_EQ(rows[0].Items()[7], (std::pair<std::string, std::string>{"C7", std::to_string(kWide)}));

    std::string packed;
    for (int c = 0; c < kWide; ++c)
        packed += Name(c) + std::string(CSVLoader::EntrySeparatorUtf8);
    packed += "C19999";
    std::string error;
    EXPECT_FALSE(CSVLoader::LoadFromBinary(packed, &error));
    EXPECT_NE(error.find("\"C19999\" at column 20001 repeats column 20000"), std::string::npos) << error;
}

TEST(WideSheet, ASheetPastTheLimitsIsRefusedWithAReason)
{
    const std::string entry(CSVLoader::EntrySeparatorUtf8);
    const std::string line(CSVLoader::LineSeparatorUtf8);
    struct Case
    {
        const char* what;
        std::string text;
        const char* reason;
    };
    // Each holds little text but would make the reader keep more than the limits: a cell per row past the
    // cell count, a long column name or a long repeated cell copied into every row.
    std::string manyRows = "Key\n";
    for (std::size_t r = 0; r <= SheetLimits::maxCells; ++r)
        manyRows += "x\n";
    std::string longName = std::string(4096, 'n') + "\n";
    for (int r = 0; r < 17000; ++r)
        longName += "x\n";
    std::string repeated = "Key" + entry + line + std::string(1 << 20, 'v') + entry + line;
    for (int r = 0; r < 70; ++r)
        repeated += std::string(CSVLoader::RepeatString) + entry + line;

    std::string error;
    EXPECT_TRUE(CSVLoader::ParseTextForm(manyRows, &error).empty());
    EXPECT_NE(error.find("more than 1000000 cells"), std::string::npos) << error;
    EXPECT_TRUE(CSVLoader::ParseTextForm(longName, &error).empty());
    EXPECT_NE(error.find("more than 64 MiB"), std::string::npos) << error;
    EXPECT_FALSE(CSVLoader::LoadFromBinary(repeated, &error));
    EXPECT_NE(error.find("more than 64 MiB"), std::string::npos) << error;

    // The export pads short rows to the header's width: counted before they are made.
    std::string wideShort;
    for (int c = 0; c < 2000; ++c)
        wideShort += (c ? "," : "") + Name(c);
    wideShort += "\n";
    for (int r = 0; r < 600; ++r)
        wideShort += "x\n";
    std::vector<SheetProblem> problems;
    EXPECT_FALSE(AuthoredCsv::Export("Wide", wideShort, &problems));
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].message.find("more than 1000000 cells"), std::string::npos) << problems[0].message;
    EXPECT_FALSE(AuthoredCsv::Parse(manyRows + manyRows));
    // So does the export of a downloaded worksheet, which writes every row at the width of its first.
    std::string header = "[";
    for (int c = 0; c < 2000; ++c)
        header += (c ? ",\"" : "\"") + Name(c) + "\"";
    header += "]";
    std::string worksheet = "{\"values\": [" + header + ", " + header;
    for (int r = 0; r < 600; ++r)
        worksheet += ", [\"x" + std::to_string(r) + "\"]";
    worksheet += "]}";
    EXPECT_FALSE(CSVLoader::ParseWebRequestResponse("Wide", worksheet, &error));
    EXPECT_NE(error.find("more than 1000000 cells"), std::string::npos) << error;

    // Below the limits the same shapes read.
    EXPECT_EQ(CSVLoader::ParseTextForm("Key\nx\nx\n", &error).size(), 2u);
    EXPECT_TRUE(error.empty()) << error;
}

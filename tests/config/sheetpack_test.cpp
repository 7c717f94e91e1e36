// tools/sheetpack end to end: the built binary on a temporary folder.
#include "config/authored_csv.h"
#include "config/csv_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A row from its entries (CSVData({{"a", "1"}}) alone is ambiguous with one entry).
CSVData Row(CSVData::Entries i_entries)
{
    // The brace list can hold one pair or many, because the parameter type is fixed as Entries.
    // The vector is moved, not copied, into the row.
    return CSVData(std::move(i_entries));
}

struct RunResult
{
    // Stays -1 unless the command ran and exited normally, so it cannot be mistaken for one of
    // sheetpack's own codes.
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

// Wraps the text in single quotes, inside which the shell expands nothing. A single quote in the
// text closes the string, adds an escaped quote and opens the string again: it's becomes
// 'it'\''s'.
std::string ShellQuoted(const std::string& i_text)
{
    std::string quoted = "'";
    for (const char c : i_text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Builds one shell command from the binary and its quoted arguments, reads all it prints, then
// takes its exit code. If the pipe cannot be opened, the result is returned with exit code -1 and
// no output.
RunResult RunSheetpack(const std::vector<std::string>& i_arguments)
{
    std::string command = ShellQuoted(REELVAULT_BINARY_DIR "/sheetpack");
    for (const auto& argument : i_arguments)
        command += " " + ShellQuoted(argument);
    // popen in "r" mode captures standard output only, so error messages have to be redirected to
    // reach result.output.
    command += " 2>&1";
    RunResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), got);
    // Called only after the output has been read to its end. pclose waits for the command and
    // returns a wait status, not the exit code itself, hence the two macros below.
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string ReadFile(const fs::path& i_path)
{
    std::ifstream in(i_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& i_path, const std::string& i_text)
{
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before a test starts sheetpack.
    std::ofstream(i_path, std::ios::binary) << i_text;
}

std::vector<fs::path> FilesUnder(const fs::path& i_folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(i_folder))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), i_folder));
    // Directory iteration has no fixed order; sorting lets tests compare the result with a plain
    // list.
    std::sort(files.begin(), files.end());
    return files;
}

// Covers CRLF line ends, a column whose name starts with an asterisk, a quoted comma inside that
// column, values repeated from the row above (Cherry, 5) and an empty last cell.
const std::string kSymbols =
    "Id,Name,*Designer note,Pay\r\n1,Cherry,\"sweet, red\",5\r\n2,Cherry,,5\r\n3,Bell,,\r\n";
// The first cell is a list that needs its quotes to stay one cell. The second data row has an
// empty first cell but a filled second one.
const std::string kGeneral = "BetSteps,CoinsGained\n\"100,200,500\",10\n,20\n";

// Gives each test its own temporary folder with two good sheets in "sheets", and removes it
// afterwards. Tests add or change sheets there and then run the binary on them.
class Sheetpack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep tests apart when several processes run them at the
        // same time.
        folder = fs::temp_directory_path() /
                 ("reelvault-sheetpack-" + std::to_string(::getpid()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder / "sheets");
        WriteFile(folder / "sheets/Slot1-Symbols.csv", kSymbols);
        WriteFile(folder / "sheets/General.csv", kGeneral);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Sheet(const std::string& i_name) const { return (folder / "sheets" / i_name).string(); }

    fs::path folder;
};

} // namespace

TEST_F(Sheetpack, WritesThePackedFormAndTheDumpBesideTheSheets)
{
    const RunResult run = RunSheetpack({Sheet("Slot1-Symbols.csv"), Sheet("General.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The full listing also proves that no other file was written. It is in sorted order, in which
    // capitals come before "dump".
    EXPECT_EQ(
        FilesUnder(folder / "sheets"),
        (std::vector<fs::path>{"General.csv", "GeneralBinary.bytes", "Slot1-Symbols.csv",
                               "Slot1-SymbolsBinary.bytes", "dump/General.txt", "dump/Slot1-Symbols.txt"}));

    // Export runs here on the same text, so the comparison shows that the tool writes exactly the
    // library's bytes. Reading the packed file back below checks the content itself.
    const auto expected = AuthoredCsv::Export("Slot1-Symbols", kSymbols, nullptr);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(ReadFile(folder / "sheets/Slot1-SymbolsBinary.bytes"), expected->packed);
    EXPECT_EQ(ReadFile(folder / "sheets/dump/Slot1-Symbols.txt"), expected->dump);

    const auto rows = CSVLoader::LoadFromBinary(ReadFile(folder / "sheets/Slot1-SymbolsBinary.bytes"));
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 3u);
    // The designer note column is gone, while the repeated Cherry and 5 come back as full values.
    EXPECT_EQ((*rows)[1], Row({{"Id", "2"}, {"Name", "Cherry"}, {"Pay", "5"}}));
    EXPECT_EQ((*rows)[2], Row({{"Id", "3"}, {"Name", "Bell"}, {"Pay", ""}}));

    // The export stops at General's second row, whose first cell is empty.
    const auto general = CSVLoader::LoadFromBinary(ReadFile(folder / "sheets/GeneralBinary.bytes"));
    ASSERT_TRUE(general.has_value());
    ASSERT_EQ(general->size(), 1u);
    EXPECT_EQ((*general)[0]["BetSteps"], "100,200,500");
}

TEST_F(Sheetpack, OutAndDumpFoldersAreOptions)
{
    const fs::path out = folder / "packed";
    const fs::path dump = folder / "dumps";
    // The output folder does not exist yet, so the tool has to create it. Without --dump the dumps
    // go into a "dump" folder below it.
    ASSERT_EQ(RunSheetpack({"--out", out.string(), Sheet("General.csv")}).exitCode, 0);
    EXPECT_TRUE(fs::exists(out / "GeneralBinary.bytes"));
    EXPECT_TRUE(fs::exists(out / "dump/General.txt"));
    ASSERT_EQ(RunSheetpack({"--out", out.string(), "--dump", dump.string(), Sheet("General.csv")}).exitCode,
              0);
    EXPECT_TRUE(fs::exists(dump / "General.txt"));
}

// Runs the same check in three states: nothing packed yet, everything current, then one sheet
// edited and one dump deleted. Exit code 1 reports outputs that are missing or differ, 0 that all
// match.
TEST_F(Sheetpack, CheckListsMissingAndStaleOutputsAndWritesNothing)
{
    const std::vector<std::string> both{Sheet("Slot1-Symbols.csv"), Sheet("General.csv")};
    std::vector<std::string> check{"--check"};
    check.insert(check.end(), both.begin(), both.end());

    RunResult run = RunSheetpack(check);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("missing: " + (folder / "sheets/GeneralBinary.bytes").string()),
              std::string::npos)
        << run.output;
    // The two files are the source sheets from SetUp.
    EXPECT_EQ(FilesUnder(folder / "sheets").size(), 2u) << "--check wrote something";

    ASSERT_EQ(RunSheetpack(both).exitCode, 0);
    run = RunSheetpack(check);
    EXPECT_EQ(run.exitCode, 0) << run.output;

    // Editing General makes both its packed file and its dump differ, while deleting one dump of
    // the other sheet leaves that sheet's packed file current.
    WriteFile(folder / "sheets/General.csv", "BetSteps,CoinsGained\n\"100,200\",10\n");
    fs::remove(folder / "sheets/dump/Slot1-Symbols.txt");
    // Kept to prove that the check reports a stale file without refreshing it.
    const std::string packedBefore = ReadFile(folder / "sheets/GeneralBinary.bytes");
    run = RunSheetpack(check);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("differs: " + (folder / "sheets/GeneralBinary.bytes").string()),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("differs: " + (folder / "sheets/dump/General.txt").string()), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("missing: " + (folder / "sheets/dump/Slot1-Symbols.txt").string()),
              std::string::npos)
        << run.output;
    // An output that is up to date must not be listed, even when the dump of the same sheet is
    // missing.
    EXPECT_EQ(run.output.find("Slot1-SymbolsBinary.bytes"), std::string::npos) << run.output;
    EXPECT_EQ(ReadFile(folder / "sheets/GeneralBinary.bytes"), packedBefore);
    EXPECT_FALSE(fs::exists(folder / "sheets/dump/Slot1-Symbols.txt"));
}

TEST_F(Sheetpack, ABadCellNamesFileRowAndColumnAndNothingIsWritten)
{
    // Unquoted, the last cell reads: say "hi". The header counts as row 1, so this cell is in row
    // 3, and no earlier cell spans lines, so the line is 3 too.
    WriteFile(folder / "sheets/Bonus.csv", "Id,Text\n1,fine\n2,\"say \"\"hi\"\"\"\n");
    const RunResult run = RunSheetpack({Sheet("General.csv"), Sheet("Bonus.csv")});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("Bonus.csv: row 3, column B (2), line 3: the cell contains a double quote"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("JSON"), std::string::npos) << run.output;
    // Three files are the two sheets from SetUp and Bonus.csv. General is good and comes first, so
    // its absence from the outputs shows that one bad sheet holds back the whole run.
    EXPECT_EQ(FilesUnder(folder / "sheets").size(), 3u) << "the good sheet was written anyway";
}

// Sheets that cannot be packed end with exit code 2, which keeps them apart from the 1 that
// --check gives for outdated outputs.
TEST_F(Sheetpack, UnreadableAndEmptySheetsFail)
{
    RunResult run = RunSheetpack({Sheet("Missing.csv")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("Missing.csv: cannot read"), std::string::npos) << run.output;

    // A header without any data row counts as empty.
    WriteFile(folder / "sheets/Empty.csv", "Id,Value\n");
    run = RunSheetpack({Sheet("Empty.csv")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("Empty.csv: the sheet is empty"), std::string::npos) << run.output;

    // The cell holds just the repeat marker, which the tool refuses as a value.
    WriteFile(folder / "sheets/Marker.csv", "Id,Value\n1,\xE2\x89\x88\n");
    run = RunSheetpack({Sheet("Marker.csv")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("repeat marker"), std::string::npos) << run.output;

    // A call without any sheet is an error as well, not a run with nothing to do.
    EXPECT_EQ(RunSheetpack({}).exitCode, 2);
}

// Guards the repository itself: it fails when a sheet was edited but its packed file or dump was
// not made again.
TEST(SheetpackAssets, CommittedPackedSheetsAreCurrent)
{
    std::vector<std::string> arguments{"--check"};
    // Recursive: the translations live in a "Data/" folder under the sheet's own name.
    for (const auto& entry : fs::recursive_directory_iterator(REELVAULT_SOURCE_DIR "/assets/sheets"))
        if (entry.path().extension() == ".csv") arguments.push_back(entry.path().string());
    // Sorting starts after the first element so that --check stays in front of the sheets.
    std::sort(arguments.begin() + 1, arguments.end());
    ASSERT_GT(arguments.size(), 1u) << "no sheets in assets/sheets";
    const RunResult run = RunSheetpack(arguments);
    EXPECT_EQ(run.exitCode, 0)
        << run.output << "\nre-pack after editing a sheet: build/debug/sheetpack assets/sheets/*.csv assets/sheets/Data/*.csv";
}

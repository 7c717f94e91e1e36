// `reelvault --headless --bot N` as an operator runs it: the session it prints, its captures, and the spin
// history it leaves in the data folder for the next run.
#include <algorithm>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What one run of the game left behind. The exit code is -1 when the command could not be started
// or did not end by a normal exit.
struct RunResult
{
    int exitCode;
    std::string output;
};

// Runs the real program through the shell and waits for its end. The arguments are pasted into the
// command line as they are, so paths in them need their own quotes, as Data adds them. Error
// output is merged into the same text.
RunResult RunGame(const std::string& i_arguments)
{
    const std::string command = std::string(REELVAULT_BINARY_DIR) + "/reelvault --headless --assets '" +
                                REELVAULT_SOURCE_DIR + "/assets' " + i_arguments + " 2>&1";
    RunResult result{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    // A line longer than the buffer comes in several pieces, and appending them puts it together
    // again. If popen failed, the loop is skipped.
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        result.output += buffer;
    const int status = pipe ? ::pclose(pipe) : -1;
    // The value from pclose is a wait status and not the exit code, so it has to be unpacked
    // first.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Keeps only what the bot itself prints. Other lines may hold paths, which differ between two runs
// with different data folders and would spoil a comparison.
std::vector<std::string> BotLines(const std::string& i_output)
{
    std::vector<std::string> lines;
    std::istringstream in(i_output);
    // rfind with position 0 can match only at the start of the line, so it works as a prefix test.
    // The same form is used in the tests below.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("bot: ", 0) == 0) lines.push_back(line);
    return lines;
}

// Reads one JSON value per line. A line that does not parse, also an empty one, throws and fails
// the test.
std::vector<nlohmann::json> JsonLines(const std::filesystem::path& i_file)
{
    std::vector<nlohmann::json> records;
    std::ifstream in(i_file);
    for (std::string line; std::getline(in, line);)
        records.push_back(nlohmann::json::parse(line));
    return records;
}

// Reads the bytes unchanged, which the PNG and damaged-file checks need. A file that cannot be
// opened gives an empty string.
std::string ReadAll(const std::filesystem::path& i_file)
{
    std::ifstream in(i_file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test a scratch folder of its own, which is removed at the end with all the data, logs
// and captures in it.
class BotRun : public ::testing::Test
{
protected:
    BotRun()
    {
        // The process id and the test's name together keep tests that run at the same time out of
        // each other's folders.
        root = std::filesystem::temp_directory_path() /
               ("rv-bot-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are used again over time, so a folder left by an earlier broken run is
        // cleared first.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    ~BotRun() override { std::filesystem::remove_all(root); }

    // Two runs that get the same name share their saved data; different names keep them apart. The
    // quotes are for the shell.
    std::string Data(const char* i_name) const { return "--data-dir '" + (root / i_name).string() + "'"; }

    std::filesystem::path root;
};

TEST_F(BotRun, TheSameSeedPlaysTheSameSessionAndEndsWithASummary)
{
    const RunResult first = RunGame("--bot 12 --seed 9 " + Data("a"));
    // The second run has its own data folder, so it does not start from what the first one saved.
    // The seed is then all they have in common.
    const RunResult second = RunGame("--bot 12 --seed 9 " + Data("b"));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const std::vector<std::string> lines = BotLines(first.output);
    EXPECT_EQ(lines, BotLines(second.output));
    size_t spins = 0;
    for (const std::string& line : lines)
        if (line.rfind("bot: spin ", 0) == 0) {
            ++spins;
            EXPECT_TRUE(line.find("machine 1 (Classic Fruit), bet ") != std::string::npos ||
                        line.find("machine 2 (Jewel Treasure), bet ") != std::string::npos)
                << line;
            EXPECT_NE(line.find(" free spins; purse "), std::string::npos) << line;
        }
    // 12 spins on each of two machines make 24. It is checked as a lower bound, and the exact
    // count is compared with the session line at the end.
    EXPECT_GE(spins, 24u) << "12 on each machine";
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("bot: purse ", 0), 0u) << lines.back();
    EXPECT_NE(first.output.find("bot: machines played: 1 (Classic Fruit), 2 (Jewel Treasure)"),
              std::string::npos)
        << first.output;
    EXPECT_NE(first.output.find("bot: session: " + std::to_string(spins) + " spins"), std::string::npos);
}

// The reels' random source moves on every frame (the stops are those of the frame SPIN is pressed in), so a
// step of its own makes a session of its own (docs/bot.md): what is compared is that the same seed and step
// play the same session, and that every spin of it pays what the machine's sheets say.
TEST_F(BotRun, TheSameSeedAndStepPlayTheSameSessionAndEverySpinPaysByTheSheets)
{
    // One entry for each run: the bot's spin and session lines here, the raw text of the spin log
    // in records.
    std::vector<std::string> spins[2];
    std::string records[2];
    for (int run = 0; run < 2; ++run) {
        const std::filesystem::path log = root / ("spins" + std::to_string(run) + ".jsonl");
        // The log path differs between the runs, so the second cannot overwrite the records of the
        // first.
        const RunResult result = RunGame("--step 100 --bot 30 --seed 9 " + Data(run == 0 ? "a" : "b") +
                                         " --spin-log '" + log.string() + "'");
        ASSERT_EQ(result.exitCode, 0) << result.output;
        for (const std::string& line : BotLines(result.output))
            if (line.rfind("bot: spin ", 0) == 0 || line.rfind("bot: session: ", 0) == 0)
                spins[run].push_back(line);
        records[run] = ReadAll(log);
    }
    // 30 spins on two machines are 60 lines, with the session line on top.
    EXPECT_GE(spins[0].size(), 60u) << "30 on each machine and the summary";
    EXPECT_EQ(spins[0], spins[1]);
    EXPECT_EQ(records[0], records[1]) << "the spin records: stops, bets, lines and payments";

    // A second program works out the payments of the logged spins again from the sheets. The first
    // log is enough, because both were just found equal.
    const std::string command = std::string(REELVAULT_BINARY_DIR) + "/slotmath --sheets '" +
                                REELVAULT_SOURCE_DIR + "/assets/sheets' --packed replay '" +
                                (root / "spins0.jsonl").string() + "' --quiet 2>&1";
    std::string replayed;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        replayed += buffer;
    ASSERT_NE(pipe, nullptr);
    // A status of 0 means a normal exit with code 0.
    EXPECT_EQ(::pclose(pipe), 0) << replayed;
    // The comma before the 0 is part of the search, so "10 differ" cannot pass as "0 differ".
    EXPECT_NE(replayed.find(" payments match, 0 differ"), std::string::npos) << replayed;
}

TEST_F(BotRun, AFrameStepTheRunCannotUseIsRefused)
{
    // The option text and a piece of the message expected for it. The last case has a usable
    // number but is refused because the step belongs to the virtual clock, not the real one.
    const struct
    {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"--step 0", "--step"},
        {"--step 1000", "--step"},
        {"--step fast", "--step"},
        {"--real-clock --seconds 1 --step 50", "--step sets the virtual clock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const RunResult run = RunGame(std::string(c.arguments) + " --bot 1 " + Data("d"));
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        // The refusal must come before play starts, so no spin line may have been printed.
        EXPECT_EQ(run.output.find("bot: spin"), std::string::npos) << "nothing played";
    }
}

TEST_F(BotRun, TheHistoryKeepsTheLastHundredSpinsOfTwoRuns)
{
    // Both runs use the data folder "d", so the second one starts with the history of the first.
    // Their logs are separate files and hold all the spins, also those that the history drops.
    const RunResult first =
        RunGame("--bot 60 --seed 1 " + Data("d") + " --spin-log '" + (root / "a.jsonl").string() + "'");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const RunResult second =
        RunGame("--bot 60 --seed 2 " + Data("d") + " --spin-log '" + (root / "b.jsonl").string() + "'");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    std::vector<nlohmann::json> played = JsonLines(root / "a.jsonl");
    ASSERT_GE(played.size(), 60u);
    // The second run says how many spins it has loaded: all of the first run's spins if there were
    // fewer than 100, otherwise 100.
    EXPECT_NE(second.output.find("Spin history: " + std::to_string(std::min<size_t>(played.size(), 100)) +
                                 " spins from"),
              std::string::npos)
        << second.output;
    // Appended behind the first run's records, so the list is in the order of play over both runs.
    for (nlohmann::json& record : JsonLines(root / "b.jsonl"))
        played.push_back(std::move(record));

    const nlohmann::json history = nlohmann::json::parse(ReadAll(root / "d" / "spinhistory.dat"));
    ASSERT_EQ(history.at("spins").size(), 100u);
    // Compares the history with the tail of the list, oldest first. With 240 spins played, for
    // example, kept spin 0 has to be played[140] and kept spin 99 played[239].
    for (size_t i = 0; i < 100; ++i)
        ASSERT_EQ(history["spins"][i], played[played.size() - 100 + i]) << "kept spin " << i;
}

TEST_F(BotRun, ADamagedHistoryIsReportedAndReplacedWithoutACrash)
{
    constexpr std::size_t depth = 100000; // what overflowed the stack on every start
    // The first text breaks off in the middle of a record. The second has matching brackets and is
    // well-formed JSON, but it is nested 100000 levels deep.
    const std::string damages[] = {"{\"spins\": [{\"machine\": \"1\", \"stops\": [1, 2",
                                   std::string(depth, '[') + std::string(depth, ']')};
    for (const std::string& damage : damages) {
        // The second text is 200000 characters long, so only its start goes into the failure
        // messages.
        SCOPED_TRACE(damage.substr(0, 30));
        // Each damage starts in an empty folder, so the ".damaged" copy of the round before cannot
        // pass for the new one.
        std::filesystem::remove_all(root / "d");
        std::filesystem::create_directories(root / "d");
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the game starts.
        std::ofstream(root / "d" / "spinhistory.dat") << damage;
        const RunResult run = RunGame("--bot 3 --seed 4 " + Data("d"));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("is damaged"), std::string::npos) << run.output;
        // The damaged file is kept byte for byte under another name, while a new history takes its
        // place.
        EXPECT_EQ(ReadAll(root / "d" / "spinhistory.dat.damaged"), damage);
        const nlohmann::json history = nlohmann::json::parse(ReadAll(root / "d" / "spinhistory.dat"));
        EXPECT_GE(history.at("spins").size(), 3u);
    }
}

TEST_F(BotRun, WritesCapturesAtItsMoments)
{
    const RunResult run =
        RunGame("--bot 4 --seed 5 " + Data("d") + " --bot-captures '" + (root / "shots").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Only captures of machine 1 are checked: during a spin, in auto play and at the end.
    for (const char* shot : {"machine1-mid-spin", "machine1-auto", "machine1-end"}) {
        const std::string png = ReadAll(root / "shots" / (std::string(shot) + ".png"));
        // A PNG file starts with these four bytes. A missing capture reads as an empty string and
        // fails here with its name. The hex escape ends before the P, which is no hex digit.
        EXPECT_EQ(png.substr(0, 4), "\x89PNG") << shot << "\n" << run.output;
    }
}

TEST_F(BotRun, ASpinLogThatCannotBeWrittenIsRefused)
{
    // A folder stands where the log file should go, so opening it for writing fails whatever
    // rights the user has.
    std::filesystem::create_directories(root / "a-folder");
    const RunResult run =
        RunGame("--bot 3 " + Data("d") + " --spin-log '" + (root / "a-folder").string() + "'");
    // The run ends with its own exit code 2, which also tells the refusal apart from the -1 of a
    // run that did not exit normally.
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("--spin-log: cannot write"), std::string::npos) << run.output;
}

} // namespace

TEST_F(BotRun, RoundsPlayBothMachinesAgainAndEndOnce)
{
    // Two spins and the long frame step keep the three rounds short.
    const RunResult run = RunGame("--step 100 --bot 2 --bot-rounds 3 --seed 4 " + Data("d"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    int sessions = 0, switches = 0;
    for (const std::string& line : BotLines(run.output)) {
        // The comparison gives 0 or 1, so the sum counts the matching lines.
        sessions += line.rfind("bot: session: ", 0) == 0;
        switches += line == "bot: SwitchMachineButton: now at machine 2 (Jewel Treasure)";
    }
    EXPECT_EQ(sessions, 3) << run.output;
    // To switch to machine 2 three times, the bot has to be back at machine 1 before each new
    // round.
    EXPECT_EQ(switches, 3) << "each round goes to machine 2 again";
}

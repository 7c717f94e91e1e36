// `reelvault-sim` as an operator runs it: bad input refused before anything starts, and a short run of
// players through the game against the real back end whose figures reconcile with the ledger.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

struct SimRun
{
    int exitCode = -1;
    std::string output;
};

SimRun RunSim(const std::string& i_arguments)
{
    const std::string command = std::string(REELVAULT_BINARY_DIR) + "/reelvault-sim " + i_arguments + " 2>&1";
    SimRun result;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        result.output += buffer;
    const int status = pipe ? ::pclose(pipe) : -1;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string ReadText(const std::filesystem::path& i_file)
{
    std::ifstream in(i_file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SimRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("reelvault-sim-test-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // The shipped profile file with one line replaced.
    std::filesystem::path ProfilesWith(const std::string& i_line, const std::string& i_replacement)
    {
        std::string text = ReadText(std::string(REELVAULT_SOURCE_DIR) + "/tools/sim/profiles.toml");
        const std::size_t at = text.find(i_line);
        EXPECT_NE(at, std::string::npos) << i_line;
        if (at != std::string::npos) text.replace(at, i_line.size(), i_replacement);
        const std::filesystem::path file = folder / ("profiles-" + std::to_string(++files) + ".toml");
        std::ofstream(file) << text;
        return file;
    }

    std::filesystem::path folder;
    int files = 0;
};

TEST_F(SimRunTest, BadInputIsRefusedWithTheFieldNamedAndNothingStarted)
{
    struct Case
    {
        std::string arguments;
        std::string said;
    };
    const std::vector<Case> cases{
        {"--profile whale", "no profile \"whale\""},
        {"--players -3", "--players must be from 1 to 100000, not -3"},
        {"--players 100001", "--players must be from 1 to 100000"},
        {"--days 0", "--days must be from 1 to 365, not 0"},
        {"--days 100000", "--days must be from 1 to 365"},
        {"--jobs 0", "--jobs must be from 1 to 512, not 0"},
        {"--step 0", "--step must be from 1 to 100 milliseconds"},
        {"--step 250", "--step must be from 1 to 100 milliseconds"},
        {"--players many", "--players"},
        {"--profile casual --profile casual", "--profile casual is given twice"},
        {"--profiles " + ProfilesWith("spins_per_session = 20", "spins_per_session = \"many\"").string(),
         ".toml:16: profile.casual.spins_per_session must be a whole number from 1 to 5000"},
        {"--profiles " + ProfilesWith("rewarded_ad = 0.3", "rewarded_ad = 1.5").string(),
         ".toml:18: profile.casual.rewarded_ad must be from 0 to 1"},
        {"--profiles " + ProfilesWith("bet = \"base\"", "bet = \"all in\"").string(),
         ".toml:17: profile.casual.bet must be \"base\", \"varied\" or \"max\""},
        {"--profiles " + ProfilesWith("cash_out_at_minimum = true", "cash_out_at_minimum = 1").string(),
         "profile.casual.cash_out_at_minimum must be true or false"},
        {"--profiles " + ProfilesWith("offerwall = 0.0", "offer_wall = 0.0").string(),
         "profile.casual.offer_wall is not a known field"},
        {"--profiles " + ProfilesWith("min_payout_vouchers = 500000", "min_payout_vouchers = -5").string(),
         "economy.min_payout_vouchers must be a whole number from 1"},
        {"--profiles " + ProfilesWith("[profile.casual]", "[profile.casual").string(), "not valid TOML"},
        {"--profiles " + (folder / "missing.toml").string(), "missing.toml: cannot be read"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path keep = folder / ("run-" + std::to_string(++files));
        const SimRun run = RunSim(c.arguments + " --keep " + keep.string());
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << c.arguments << "\n" << run.output;
        EXPECT_FALSE(std::filesystem::exists(keep)) << c.arguments << ": a run was started";
    }
}

// The whole journey in short: players through the game's buttons for days against reelvault-server, the
// back end's ledger read through its admin command, the report's figures and the analytics store's events.
TEST_F(SimRunTest, FivePlayersForThreeDaysReconcileWithTheLedgerAndLeaveTheirEvents)
{
    const std::filesystem::path json = folder / "report.json", chart = folder / "chart.svg";
    const SimRun run =
        RunSim("--players 5 --days 3 --profile casual --seed 7 --jobs 5 --json " + json.string() +
               " --chart " + chart.string() + " --keep " + (folder / "run").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("reconciled: every player's vouchers credited equal the ledger's postings"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("ledger check: ok"), std::string::npos) << run.output;

    const nlohmann::json report = nlohmann::json::parse(ReadText(json));
    EXPECT_TRUE(report["reconciled"].get<bool>());
    EXPECT_TRUE(report["ledgerCheck"]["ok"].get<bool>());
    ASSERT_EQ(report["profiles"].size(), 1u);
    const nlohmann::json& casual = report["profiles"][0];
    EXPECT_EQ(casual["profile"], "casual");
    EXPECT_EQ(casual["players"], 5);
    EXPECT_EQ(casual["failed"], 0) << run.output;
    // Every player got the welcome bonus once and played its first day's spins at least.
    EXPECT_EQ(casual["vouchersBySourceMean"]["welcomeBonus"].get<double>(), 100000.0);
    EXPECT_GE(casual["vouchersCredited"]["p10"].get<double>(), 100000.0);
    EXPECT_GE(casual["spins"].get<int>(), 5 * 20);
    EXPECT_EQ(casual["playersWithAnalyticsEvents"], 5);
    EXPECT_GT(report["slotmathExactRtp"]["1"].get<double>(), 0.5);
    EXPECT_EQ(ReadText(chart).rfind("<svg", 0), 0u);

    // Each player's data folder holds what its game kept, and the back end's database its ledger.
    std::size_t players = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "run" / "players")) {
        ++players;
        EXPECT_TRUE(std::filesystem::exists(entry.path() / "result.json")) << entry.path();
    }
    EXPECT_EQ(players, 5u);
}

// The money's way out: players whose welcome bonus alone is over the payout minimum move it to the wallet by
// the piggy bank and cash out through the wallet's buttons; the operator pays through the admin command and
// the game's payout list shows the payment at the next boot of the player's data folder.
TEST_F(SimRunTest, APlayerCashesOutIsPaidByTheAdminAndSeesItPaidAfterARestart)
{
    const std::filesystem::path json = folder / "report.json";
    // Enough that the break's smallest extra-profit share still moves the payout minimum: whether the
    // player cashes out must not hang on which roll of the break's table the seed happens to give.
    const std::filesystem::path profiles =
        ProfilesWith("welcome_bonus_vouchers = 100000", "welcome_bonus_vouchers = 5000000");
    const SimRun run = RunSim("--players 2 --days 1 --profile grinder --seed 3 --jobs 2 --pay-payouts --profiles " +
                              profiles.string() + " --json " + json.string() + " --keep " +
                              (folder / "run").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("ledger check: ok"), std::string::npos) << run.output;
    const nlohmann::json report = nlohmann::json::parse(ReadText(json));
    EXPECT_TRUE(report["reconciled"].get<bool>());
    const nlohmann::json& grinder = report["profiles"][0];
    EXPECT_EQ(grinder["failed"], 0) << run.output;
    EXPECT_GE(grinder["payoutsRequested"].get<int>(), 1) << run.output;
    EXPECT_EQ(grinder["payoutsPaid"], grinder["payoutsRequested"]) << run.output;
    EXPECT_EQ(grinder["payoutsShownPaidAfterRestart"], grinder["payoutsPaid"]) << run.output;
    EXPECT_GT(grinder["moneyPaidPerPlayer"].get<double>(), 0.0);
    EXPECT_EQ(grinder["playersWithAnalyticsEvents"], 2);
}

// A seed is a run: the frames between spins follow the back end's answers in real time, and still the
// second run of a seed plays the same spins and counts the same figures. The players' logs are compared
// too, by the game time of each scene load and by each spin: a boot that took a frame more in one run
// shows there on the first day, where the figures would drift apart only over weeks.
TEST_F(SimRunTest, TheSameSeedPrintsTheSameFigures)
{
    const auto timeline = [](const std::filesystem::path& i_log) {
        std::istringstream lines(ReadText(i_log));
        std::string kept;
        for (std::string line; std::getline(lines, line);)
            if (line.find("of game time") != std::string::npos || line.find("bot: spin") != std::string::npos)
                // Without the wall-clock time the engine's lines start with.
                kept += (std::isdigit(static_cast<unsigned char>(line[0])) ? line.substr(line.find(' ') + 1) : line) +
                        "\n";
        return kept;
    };
    std::vector<nlohmann::json> profiles;
    std::vector<std::vector<std::string>> timelines(2);
    for (int run = 1; run <= 2; ++run) {
        const std::filesystem::path json = folder / ("report-" + std::to_string(run) + ".json");
        const std::filesystem::path keep = folder / ("run-" + std::to_string(run));
        const SimRun sim = RunSim("--players 2 --days 2 --profile casual --seed 11 --jobs 2 --json " +
                                  json.string() + " --keep " + keep.string());
        ASSERT_EQ(sim.exitCode, 0) << sim.output;
        profiles.push_back(nlohmann::json::parse(ReadText(json))["profiles"]);
        for (const char* player : {"0-casual", "1-casual"})
            timelines[run - 1].push_back(timeline(keep / "players" / player / "player.log"));
    }
    EXPECT_GT(profiles[0][0]["spins"].get<int>(), 0);
    EXPECT_EQ(profiles[0].dump(2), profiles[1].dump(2));
    for (std::size_t player = 0; player < 2; ++player) {
        EXPECT_NE(timelines[0][player].find("bot: spin"), std::string::npos) << "player " << player;
        EXPECT_EQ(timelines[0][player], timelines[1][player]) << "player " << player;
    }
}

} // namespace

// The spin history kept in the data folder: what survives a restart and what a damaged file becomes.
#include "slot_fixture.h"

#include "engine/debug.h"
#include "engine/random.h"
#include "platform/thread_pool.h"
#include "slot/history/spin_history_store.h"

#include <fstream>
#include <unistd.h>

using namespace Vantor;

namespace {

// Spins of machine 1 on stops drawn from a seed, recorded as the game records them.
std::vector<SpinRecord> Spins(int i_count, uint64_t i_seed)
{
    // The seed fixes every spin, so a test can ask for the same list again and compare against it
    // by index.
    std::string error;
    const auto math = MachineMath::Load(MachineDefinition::Machine1(), SlotTest::ShippedSheet,
                                        SheetSet::Regular, i_seed, &error);
    EXPECT_TRUE(math) << error;
    std::vector<SpinRecord> records;
    // EXPECT_TRUE does not leave the function, so a sheet that fails to load ends here with an
    // empty list instead of a null dereference below.
    if (!math) return records;
    Engine::Xoshiro256 pick(i_seed);
    const std::vector<uint16_t> lines = FirstLines(20);
    std::vector<int> stops(5);
    for (int i = 0; i < i_count; ++i) {
        // Each stop is drawn below its own strip's length, so it is a valid position even when the
        // five strips differ in length.
        for (size_t reel = 0; reel < stops.size(); ++reel)
            stops[reel] = static_cast<int>(pick.Below(static_cast<uint64_t>(math->strips()[reel].Length())));
        SpinResult result;
        math->Spin(stops, lines, true, result);
        // The bet runs 100, 200, 300 and then 100 again, so neighbouring records differ even if
        // their spins pay the same. That makes a shifted or swapped record show up in a
        // comparison.
        records.push_back(
            SpinRecord::Of(*math, SheetSet::Regular, stops, 100 * (1 + i % 3), lines, false, true, result));
    }
    return records;
}

std::string ReadAll(const std::filesystem::path& i_file)
{
    // Binary mode keeps the bytes as they are, which the byte-for-byte comparison of the damaged
    // copy relies on.
    std::ifstream in(i_file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SpinHistoryStoreTest : public ::testing::Test
{
protected:
    SpinHistoryStoreTest()
    {
        Engine::Debug::SetConsoleOutput(false);
        // The process id and the test's name keep tests that run side by side out of each other's
        // folder. Anything left by an earlier process with the same id is removed first.
        folder = std::filesystem::temp_directory_path() /
                 ("rv-history-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Only the path is set here. No file exists until a test or a store writes one.
        file = folder / "spinhistory.dat";
    }
    ~SpinHistoryStoreTest() override { std::filesystem::remove_all(folder); }

    // The saves run on the file store's pool; a restart reads what they left.
    static void WaitForSaves() { Platform::ThreadPool::Shared().WaitIdle(); }

    std::filesystem::path folder;
    std::filesystem::path file;
};

TEST_F(SpinHistoryStoreTest, TheLastHundredSurviveARestartOldestDropped)
{
    const std::vector<SpinRecord> spins = Spins(130, 3);
    {
        // The scope ends the first store's life before the second one opens the same file, as a
        // restart would.
        SpinHistoryStore store;
        store.Open(file);
        EXPECT_TRUE(store.history().spins().empty());
        for (const SpinRecord& spin : spins)
            store.Add(spin);
        ASSERT_EQ(store.history().spins().size(), 100u);
    }
    // Without this wait the next store could read the file before the last save has reached it.
    WaitForSaves();
    SpinHistoryStore restarted;
    restarted.Open(file);
    const auto& kept = restarted.history().spins();
    ASSERT_EQ(kept.size(), 100u);
    // 130 spins less the 100 kept leaves the first 30 dropped, so kept spin 0 is spin 30 of the
    // run.
    for (size_t i = 0; i < kept.size(); ++i)
        ASSERT_EQ(kept[i].ToJson(), spins[30 + i].ToJson()) << "kept spin " << i;

    // More spins after the restart push out the oldest of the earlier run.
    for (const SpinRecord& spin : Spins(5, 4))
        restarted.Add(spin);
    WaitForSaves();
    SpinHistoryStore again;
    again.Open(file);
    ASSERT_EQ(again.history().spins().size(), 100u);
    // The five new spins push out spins 30 to 34, so the oldest one left is spin 35.
    EXPECT_EQ(again.history().spins().front().ToJson(), spins[35].ToJson());
    EXPECT_EQ(again.history().spins().back().ToJson(), restarted.history().spins().back().ToJson());
}

TEST_F(SpinHistoryStoreTest, ADamagedFileIsSetAsideAndReplacedByAFreshHistory)
{
    const std::vector<SpinRecord> spins = Spins(3, 5);
    // The middle record holds nothing but its machine, so it cannot be read, while the records on
    // both sides can.
    nlohmann::json oneBad = {{"spins", {spins[0].ToJson(), {{"machine", "1"}}, spins[1].ToJson()}}};
    const std::string whole = nlohmann::json{{"spins", {spins[0].ToJson(), spins[1].ToJson()}}}.dump();
    nlohmann::json hugeBet = spins[1].ToJson();
    // 1e21 is valid JSON but far above the int64 limit of about 9.2e18, so the text parses and
    // only this record has to go.
    hugeBet["bet"] = 1e21;
    const nlohmann::json oneOutOfRange = {{"spins", {spins[0].ToJson(), hugeBet, spins[1].ToJson()}}};
    constexpr std::size_t depth = 100000;
    struct Case
    {
        const char* what;
        std::string bytes;
        size_t kept;
    };
    // Damage to the text as a whole keeps nothing, while one bad record costs only itself and
    // leaves 2. In the last case even the good first record is lost, because the nesting spoils
    // the whole text.
    const Case cases[] = {
        {"not JSON", "\x01\x02 garbage {{{", 0},
        {"cut short by a crash of another program", whole.substr(0, whole.size() / 2), 0},
        {"JSON that is no history", "{\"spins\": 5}", 0},
        {"a list of numbers", "[1, 2, 3]", 0},
        {"one record that does not read", oneBad.dump(), 2},
        {"one record with a bet past any integer", oneOutOfRange.dump(), 2},
        {"arrays nested 100,000 deep", std::string(depth, '[') + std::string(depth, ']'), 0},
        {"a record nested 100,000 deep",
         "{\"spins\":[" + spins[0].ToJson().dump() + "," + std::string(depth, '[') + std::string(depth, ']') +
             "]}",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy set aside in the previous case must go, or the check below could pass on old
        // bytes.
        std::filesystem::remove(file.string() + ".damaged");
        {
            // The stream is a temporary that closes at the end of the statement, so the bytes are
            // in the file before the store opens it.
            std::ofstream(file, std::ios::binary) << c.bytes;
        }
        // Captured lines are cleared for each case, so the report found below belongs to this
        // file.
        Engine::Debug::ClearCaptured();
        SpinHistoryStore store;
        ASSERT_NO_THROW(store.Open(file));
        EXPECT_EQ(store.history().spins().size(), c.kept);
        EXPECT_TRUE(Engine::Debug::HasLine("Spin history " + file.string())) << "reported in the log";
        EXPECT_EQ(ReadAll(file.string() + ".damaged"), c.bytes) << "nothing the player had is lost";
        store.Add(spins[2]);
        WaitForSaves();
        SpinHistoryStore restarted;
        restarted.Open(file);
        // With two records rescued the new file holds 3, and with none it holds 1. The added spin
        // is last either way.
        EXPECT_EQ(restarted.history().spins().size(), c.kept + 1) << "a fresh history took its place";
        EXPECT_EQ(restarted.history().spins().back().ToJson(), spins[2].ToJson());
    }
}

TEST_F(SpinHistoryStoreTest, NoFileOrAnEmptyOneStartsEmptyWithoutAComplaint)
{
    Engine::Debug::ClearCaptured();
    SpinHistoryStore store;
    store.Open(file);
    EXPECT_TRUE(store.history().spins().empty());
    {
        // Writing an empty string still creates the file, with a length of zero, which differs
        // from having no file at all.
        std::ofstream(file, std::ios::binary) << "";
    }
    SpinHistoryStore fromEmpty;
    fromEmpty.Open(file);
    EXPECT_TRUE(fromEmpty.history().spins().empty());
    // The capture is not cleared between the two opens, so this one check covers both.
    EXPECT_FALSE(Engine::Debug::HasLine("damaged"));
}

TEST_F(SpinHistoryStoreTest, TheSpinLogHoldsEverySpinOneObjectPerLine)
{
    // 120 spins are more than the 100 the history keeps, so a log cut to the history's size would
    // fail the count.
    const std::vector<SpinRecord> spins = Spins(120, 6);
    SpinHistoryStore store;
    std::string why;
    // The fixture does not create the "log" subfolder, so SetSpinLog has to succeed without it
    // being there.
    ASSERT_TRUE(store.SetSpinLog(folder / "log" / "spins.jsonl", &why)) << why;
    for (const SpinRecord& spin : spins)
        store.Add(spin);
    EXPECT_EQ(store.spinsLogged(), 120u);
    ASSERT_TRUE(store.SetSpinLog({}));
    std::ifstream log(folder / "log" / "spins.jsonl");
    std::string line;
    size_t count = 0;
    while (std::getline(log, line)) {
        // This stops a log with too many lines before spins[count] reads past the end of the list.
        ASSERT_LT(count, spins.size());
        EXPECT_EQ(nlohmann::json::parse(line), spins[count].ToJson());
        ++count;
    }
    EXPECT_EQ(count, 120u);
    std::filesystem::create_directories(folder / "a-folder");
    // A folder cannot be written as a log file, so the call must fail and name the path in its
    // reason.
    EXPECT_FALSE(store.SetSpinLog(folder / "a-folder", &why));
    EXPECT_NE(why.find("a-folder"), std::string::npos) << why;
}

} // namespace

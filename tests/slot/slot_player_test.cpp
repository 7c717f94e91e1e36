// The purse and the bet controls: their rules, their preferences and a purse that outlives a restart.
#include "slot_fixture.h"

#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/headless/headless_loop.h"
#include "engine/player_prefs.h"
#include "slot/controls/slot_controls.h"
#include "slot/slot_player.h"

#include <unistd.h>

namespace {

using Vantor::SlotControls;
using Vantor::SlotPlayer;

// Drives SlotPlayer and SlotControls in a headless loop with one empty scene, so no reels or
// screen take part. Each test calls Open first, which starts the loop, creates the player and
// loads its stored state; controls built on the stack then bet from that player's purse. The
// preference store is shared by the whole process, so it is cleared around each test, and the
// restart test alone backs it with a file.
class Purse : public ::testing::Test
{
protected:
    Purse()
    {
        Engine::Debug::SetConsoleOutput(false);
        Engine::PlayerPrefs::DeleteAll();
        // The process id keeps test processes that run side by side from sharing one file.
        prefsFile =
            std::filesystem::temp_directory_path() / ("rv-purse-" + std::to_string(::getpid()) + ".db");
        std::filesystem::remove(prefsFile);
    }
    ~Purse() override
    {
        // The loop goes first, so anything it still saves while shutting down is wiped with the
        // rest.
        loop.reset();
        Engine::PlayerPrefs::DeleteAll();
        std::filesystem::remove(prefsFile);
    }

    // Starts a new session and returns its player. The pointer belongs to that session: after a
    // reset or another Open, use the newly returned one.
    SlotPlayer* Open(const std::filesystem::path& i_prefs = {})
    {
        // Without this reset the second loop would be built while the first is still alive, since
        // the assignment below destroys the old one last.
        loop.reset();
        Engine::RuntimeOptions options;
        options.preferencesFile = i_prefs;
        loop = std::make_unique<Engine::HeadlessLoop>(std::move(options));
        loop->runtime().RegisterScene(0, "Slots", [](Engine::Scene&) {});
        loop->Start(0);
        auto* player = Engine::GameObject::Create("SlotPlayer")->AddComponent<SlotPlayer>();
        player->saveData = true;
        player->Load();
        return player;
    }

    std::filesystem::path prefsFile;
    std::unique_ptr<Engine::HeadlessLoop> loop;
};

TEST_F(Purse, LevelProgressRaisesTheLevelByWholeHundredsAndDropsTheRest)
{
    struct Case
    {
        float start, add;
        int levelsGained;
        float progress;
    };
    // 0 + 350 passes three hundreds: three levels, and the 50 left over is dropped. 99.5 + 2 gains
    // one level and drops 1.5, 40 + 60 shows that exactly 100 counts, and 10 + 0.5 keeps its
    // fraction.
    const Case cases[] = {{99.5f, 2, 1, 0}, {0, 350, 3, 0}, {10, 0.5f, 0, 10.5f}, {40, 60, 1, 0}};
    SlotPlayer* player = Open();
    std::vector<int> rewards;
    player->ChangeLevelEvent.AddListener(
        [&rewards](int, int i_reward, bool) { rewards.push_back(i_reward); });
    for (const Case& c : cases) {
        player->SetLevel(5, false);
        player->SetLevelProgress(c.start, false);
        // Forgets whatever setting the start values raised, so only AddLevelProgress is judged.
        rewards.clear();
        player->AddLevelProgress(c.add);
        EXPECT_EQ(player->Level(), 5 + c.levelsGained) << c.start << " + " << c.add;
        EXPECT_FLOAT_EQ(player->LevelProgress(), c.progress) << c.start << " + " << c.add;
        // A gain of several levels raises one event with the summed reward: three levels give a
        // single 9000.
        EXPECT_EQ(rewards, c.levelsGained ? std::vector<int>{3000 * c.levelsGained} : std::vector<int>{});
    }
}

TEST_F(Purse, SettingTheSameValueRaisesNothingAndWritesNothing)
{
    SlotPlayer* player = Open();
    int changes = 0;
    player->ChangeCoinsEvent.AddListener([&changes](int) { ++changes; });
    player->SetCoinsCount(500);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(SlotPlayer::coinsKey), 500);
    // With the key gone, a second write of 500 would bring it back and be noticed.
    Engine::PlayerPrefs::DeleteKey(SlotPlayer::coinsKey);
    player->SetCoinsCount(500);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(SlotPlayer::coinsKey));
    player->AddCoins(-900);
    EXPECT_EQ(player->Coins(), 0) << "never negative";
    // Five billion is beyond the 2147483647 that a 32-bit int holds.
    player->AddCoins(INT64_C(5000000000));
    EXPECT_GT(player->Coins(), 0) << "a huge payment does not wrap the purse";
}

TEST_F(Purse, ThePurseSurvivesARestart)
{
    SlotPlayer* player = Open(prefsFile);
    EXPECT_EQ(player->Coins(), 10000) << "a new player";
    player->SetCoinsCount(12345);
    player->SetDollarCount(1.25f);
    player->SetLevel(4, true);
    player->SetLevelProgress(37.5f, true);
    // The session ends before the store is cleared, so the second Open has nothing but the file to
    // read from.
    loop.reset();
    Engine::PlayerPrefs::DeleteAll(); // the in-memory store in between holds nothing

    player = Open(prefsFile);
    EXPECT_EQ(player->Coins(), 12345);
    EXPECT_FLOAT_EQ(player->Dollars(), 1.25f);
    EXPECT_EQ(player->Level(), 4);
    EXPECT_FLOAT_EQ(player->LevelProgress(), 37.5f);
}

TEST_F(Purse, BetStepsStopAtTheFirstEmptyCell)
{
    struct Case
    {
        const char* csv;
        bool loads;
        std::vector<int> steps;
    };
    // Row d has no step, so reading ends there and the 5000 of row e is ignored. A cell that is
    // not a number refuses the whole sheet, although row a was good.
    const Case cases[] = {
        {"Key,BetSteps\na,100\nb,500\nc,1000\nd,\ne,5000\n", true, {100, 500, 1000}},
        {"Key,BetSteps\na,100\nb,lots\n", false, {}},
    };
    Open();
    for (const Case& c : cases) {
        SlotControls controls;
        const std::vector<CSVData> rows = SlotTest::Rows("General", c.csv);
        EXPECT_EQ(controls.SetupBetValues(rows), c.loads) << c.csv;
        if (!c.loads) continue;
        EXPECT_EQ(controls.betIncrements, c.steps);
        EXPECT_EQ(controls.minLineBet, c.steps.front());
        EXPECT_EQ(controls.maxLineBet, c.steps.back());
    }
}

TEST_F(Purse, TheControlsCapFreeSpinsAndRefuseABetThePurseCannotPay)
{
    SlotPlayer* player = Open();
    SlotControls controls;
    // The refusal is expected without a sheet source; the steps come from the inline CSV below.
    ASSERT_TRUE(controls.Load(nullptr, 20) == false);
    ASSERT_TRUE(controls.SetupBetValues(SlotTest::Rows("General", "Key,BetSteps\na,100\nb,500\n")));
    // The argument is an index into the steps, not an amount: 7 lies past the two steps and gives
    // 500, -3 gives the first one, 100.
    controls.SetLineBet(7);
    EXPECT_EQ(controls.TotalBet(), 500) << "clamped to the last step";
    controls.SetLineBet(-3);
    EXPECT_EQ(controls.TotalBet(), 100);

    controls.AddFreeSpins(12);
    EXPECT_EQ(controls.FreeSpins(), 10);
    EXPECT_TRUE(controls.ApllyFreeSpin());
    EXPECT_EQ(controls.FreeSpins(), 9);

    // The bet is still 100 from the index of -3. A purse of 80 is refused and left untouched,
    // while 180 pays and keeps 80.
    player->SetCoinsCount(80);
    EXPECT_FALSE(controls.ApplyBet());
    EXPECT_EQ(player->Coins(), 80);
    player->SetCoinsCount(180);
    EXPECT_TRUE(controls.ApplyBet());
    EXPECT_EQ(player->Coins(), 80);
    controls.isBonusControls = true;
    EXPECT_TRUE(controls.ApplyBet());
    EXPECT_EQ(player->Coins(), 80) << "bonus bets cost nothing";
}

} // namespace

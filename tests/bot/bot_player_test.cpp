// The bot on the real game scene, headless on the manual clock: a long session through the game's own
// buttons, every spin of it replayed by slotmath with the game's evaluation.
#include "../core/boot_fixture.h"

#include "ads/ads_manager.h"
#include "analytics/tracking_manager.h"
#include "bot/bot_player.h"
#include "core/timer_utility.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "platform/sdk/desktop_ad_mediation_sdk.h"
#include "platform/thread_pool.h"
#include "slot/history/spin_history_panel.h"
#include "slot/history/spin_history_store.h"
#include "slot/slot_controller.h"
#include "slot/slot_player.h"

#include <algorithm>
#include <cstdio>
#include <regex>

namespace {

using Vantor::SpinHistoryStore;

std::string RunCommand(const std::string& i_command, int& o_status)
{
    std::string output;
    FILE* pipe = ::popen((i_command + " 2>&1").c_str(), "r");
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    const int status = pipe ? ::pclose(pipe) : -1;
    o_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

// slotmath replay on the shipped sheets the game read.
std::string Replay(const std::filesystem::path& i_file, int& o_status)
{
    const std::string sheets = (std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets" / "sheets").string();
    return RunCommand(std::string(REELVAULT_BINARY_DIR) + "/slotmath --sheets '" + sheets +
                          "' --packed replay '" + i_file.string() + "' --quiet",
                      o_status);
}

class BotSession : public BootTest
{
protected:
    BotSession()
    {
        Engine::PlayerPrefs::DeleteAll();
        data = sheets.string() + "-data";
        std::filesystem::remove_all(data);
        SpinHistoryStore::Shared().Close();
        SpinHistoryStore::Shared().Open(data / "spinhistory.dat");
    }
    ~BotSession() override
    {
        TimerUtility::Reset();
        loop.reset();
        SpinHistoryStore::Shared().SetSpinLog({});
        SpinHistoryStore::Shared().Close();
        Platform::ThreadPool::Shared().WaitIdle();
        std::filesystem::remove_all(data);
        Engine::PlayerPrefs::DeleteAll();
    }

    // Boots into the game scene and puts a bot beside it, on an object that survives scene loads.
    BotPlayer* StartBot(int i_spins, uint64_t i_seed, int64_t i_coins)
    {
        WriteShippedSheets();
        StartBoot();
        loop->RunUntil(
            [] {
                return Vantor::SlotController::CurrentSlot() &&
                       Vantor::SlotController::CurrentSlot()->ready();
            },
            5.0);
        // A purse that lasts the session: the bot stops, as a player must, when the coins run out.
        if (Vantor::SlotPlayer* purse = Vantor::SlotPlayer::Instance()) purse->SetCoinsCount(i_coins);
        Engine::GameObject* object = Engine::GameObject::Create("BotPlayer");
        Engine::DontDestroyOnLoad(object);
        auto* bot = object->AddComponent<BotPlayer>();
        bot->spinsPerMachine = i_spins;
        bot->seed = i_seed;
        bot->print = [this](const std::string& i_line) { printed.push_back(i_line); };
        return bot;
    }

    // A button on the machine's canvas, as the screens will have it, doing what the player asks of it.
    static void AddButton(const char* i_name, Engine::Vec2 i_anchor, Engine::Vec2 i_at,
                          std::function<void()> i_click)
    {
        Engine::GameObject* object =
            Engine::GameObject::Create(i_name, Engine::GameObject::Find("SlotScreen"));
        object->AddComponent<Engine::RectTransform>()->Place(i_anchor, i_at, {160, 120});
        object->AddComponent<Engine::Image>();
        object->AddComponent<Engine::Button>()->onClick.AddListener(std::move(i_click));
    }

    // The bot's last lines, to say why a session stopped.
    std::string LastPrinted(size_t i_count = 30) const
    {
        std::string text;
        for (size_t i = printed.size() > i_count ? printed.size() - i_count : 0; i < printed.size(); ++i)
            text += printed[i] + "\n";
        return text;
    }

    size_t Printed(const std::string& i_fragment) const
    {
        return static_cast<size_t>(
            std::count_if(printed.begin(), printed.end(), [&](const std::string& i_line) {
                return i_line.find(i_fragment) != std::string::npos;
            }));
    }

    std::filesystem::path data;
    std::vector<std::string> printed;
};

TEST_F(BotSession, AThousandSpinsThroughTheButtonsAllReplayWithTheSamePayments)
{
    std::string why;
    ASSERT_TRUE(SpinHistoryStore::Shared().SetSpinLog(data / "spins.jsonl", &why)) << why;
    // The game clock follows the session's, so that the timed boost's cooldowns pass while the bot plays.
    const int64_t start = TimerUtility::CurrentTs();
    TimerUtility::SetUtcSource([this, start] {
        return TimerUtility::ConvertToDateTime(start) +
               std::chrono::duration_cast<TimerUtility::Ticks>(
                   std::chrono::duration<double>(loop->clock().Now()));
    });
    // A seasoned player's purse: the regular strips on machine 2 are where the extra wilds pay more, and so
    // where they are offered.
    BotPlayer* bot = StartBot(500, 7, 20'000'000);
    Vantor::SlotPlayer::Instance()->SetDollarCount(40.0f);
    // Rewarded videos for the boosts; no interstitials, whose pauses the session's counts do not expect.
    auto* ads = dynamic_cast<Platform::DesktopAdMediationSdk*>(AdsManager::instance()->adSdk());
    ASSERT_NE(ads, nullptr);
    ads->settings().interstitialFill = false;
    ads->Init("test-key1", [] { TrackingManager::instance()->ironsourceInitialized = true; });
    ASSERT_TRUE(loop->RunUntil([ads] { return ads->isRewardedVideoAvailable(); }, 5.0));
    int clicks = 0;
    Engine::GameObject* spinButton = Engine::GameObject::Find("SpinButton");
    ASSERT_NE(spinButton, nullptr);
    spinButton->GetComponent<Engine::Button>()->onClick.AddListener([&clicks] { ++clicks; });

    ASSERT_TRUE(loop->RunUntil([bot] { return bot->finished(); }, 24 * 3600.0));
    EXPECT_TRUE(bot->succeeded()) << LastPrinted();
    const int spins = bot->report().totalSpins();
    ASSERT_GE(spins, 1000);
    for (const char* machine : {"1", "2"}) {
        ASSERT_NE(bot->report().Machine(machine), nullptr) << "machine " << machine;
        EXPECT_GE(bot->report().Machine(machine)->spins, 500) << "machine " << machine;
    }
    EXPECT_EQ(Printed("bot: spin "), static_cast<size_t>(spins)) << "one line per spin";
    EXPECT_EQ(Printed("bot: automatic mode on"), 2u) << "once on each machine";
    // Each run ends: by the tap, or by itself (a big win or free spins stop automatic mode).
    EXPECT_EQ(Printed("bot: tapped SPIN: automatic mode off after ") +
                  Printed("bot: automatic mode ended by itself"),
              2u);
    EXPECT_EQ(Printed("bot: session: " + std::to_string(spins) + " spins"), 1u);
    // Every paid spin of machine 1 outside automatic mode and the free-spin series began with a click of
    // its scene's button (the counter sits on that scene's button only).
    const auto* tally = bot->report().Machine("1");
    EXPECT_GE(clicks, tally->spins - tally->freeSpinsPlayed - 3);
    EXPECT_EQ(SpinHistoryStore::Shared().spinsLogged(), static_cast<size_t>(spins));
    // Both timed boosts were taken through their buttons, and their spins are among those replayed below.
    EXPECT_GE(Printed("bot: took the boost x2 COINS"), 1u);
    EXPECT_GE(Printed("bot: took the boost WILDS"), 1u);
    int doubled = 0, wild = 0;
    for (const BotSessionReport::MachineTally& machine : bot->report().machines()) {
        doubled += machine.doubledSpins;
        wild += machine.wildSpins;
    }
    EXPECT_GT(doubled, 0);
    EXPECT_GT(wild, 0);

    SpinHistoryStore::Shared().SetSpinLog({});
    int status = -1;
    std::string output = Replay(data / "spins.jsonl", status);
    EXPECT_EQ(status, 0) << output;
    const std::string all = std::to_string(spins);
    EXPECT_NE(output.find(all + " spins replayed, " + all + " payments match, 0 differ"), std::string::npos)
        << output;

    // The stored history is the last hundred of them, and replays the same way.
    Platform::ThreadPool::Shared().WaitIdle();
    output = Replay(data / "spinhistory.dat", status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("100 spins replayed, 100 payments match, 0 differ"), std::string::npos) << output;
}

TEST_F(BotSession, PressesTheBetHistoryAndSwitchButtonsTheScreenOffers)
{
    std::string why;
    ASSERT_TRUE(SpinHistoryStore::Shared().SetSpinLog(data / "spins.jsonl", &why)) << why;
    BotPlayer* bot = StartBot(20, 11, 2'000'000);
    bot->betChangeEvery = 2;

    ASSERT_TRUE(loop->RunUntil([bot] { return bot->finished(); }, 3600.0));
    EXPECT_TRUE(bot->succeeded());
    EXPECT_GE(bot->report().totalSpins(), 40);
    EXPECT_GT(Printed("bot: pressed BetPlusButton") + Printed("bot: pressed MaxBetButton"), 0u);
    EXPECT_GT(Printed("bot: pressed BetMinusButton") + Printed("bot: pressed Lines"), 0u);
    std::set<int64_t> bets;
    for (const Vantor::SpinRecord& spin : SpinHistoryStore::Shared().history().spins())
        bets.insert(spin.bet);
    EXPECT_GT(bets.size(), 1u) << "the bet changed now and then";
    EXPECT_EQ(Printed("bot: opened the spin history: "), 2u) << "once on each machine";
    EXPECT_EQ(Printed("bot: the spin history stayed open"), 0u) << "closed again with its close button";
    EXPECT_EQ(Printed("bot: SwitchMachineButton: now at machine 2 (Jewel Treasure)"), 1u);
    EXPECT_EQ(Printed("bot: SwitchMachineButton leads back to machine 1 (Classic Fruit)"), 1u);
    EXPECT_EQ(Printed("bot: machines played: 1 (Classic Fruit), 2 (Jewel Treasure)"), 1u);

    SpinHistoryStore::Shared().SetSpinLog({});
    int status = -1;
    const std::string output = Replay(data / "spins.jsonl", status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find(" 0 differ"), std::string::npos) << output;
}

TEST_F(BotSession, StopsWhenThePurseCannotPayTheBetAndSaysSo)
{
    BotPlayer* bot = StartBot(50, 3, 250);
    ASSERT_TRUE(loop->RunUntil([bot] { return bot->finished(); }, 3600.0));
    EXPECT_TRUE(bot->succeeded()) << "running out of coins is an end, not a fault";
    EXPECT_LT(bot->report().totalSpins(), 50);
    EXPECT_EQ(Printed("bot: out of coins for a bet of 100"), 2u)
        << "on each machine: switching needs no coins";
    EXPECT_LT(Vantor::SlotPlayer::Instance()->Coins(), 100);
}

} // namespace

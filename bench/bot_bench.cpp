// The bot through the game's buttons, headless on the manual clock: 1,000 spins on machine 1 from the
// boot's machine standing ready (the boot itself is not timed), at the default frame step and at a
// larger one. Counters: spins_per_s (wall), realtime_ratio (game seconds per wall second) and today_ratio
// (the 9.6 ms a spin the command-line bot took before this work, in release, over the time a spin takes now).
#include "bench_assets.h"
#include "bot/bot_player.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/headless/headless_loop.h"
#include "engine/render/assets.h"
#include "platform/thread_pool.h"
#include "scenes/game_scenes.h"
#include "slot/history/spin_history_store.h"
#include "slot/slot_controller.h"
#include "slot/slot_player.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSpins = 1000;
constexpr double kTodaySecondsPerSpin = 9.6e-3;

// The boot flow up to machine 1 standing ready, a purse that lasts, and the bot beside it.
class BotGame
{
public:
    explicit BotGame(double i_frameSeconds)
    {
        Engine::Debug::SetConsoleOutput(false);
        const std::filesystem::path assets = BenchAssetsFolder();
        Engine::Assets::SetRoot(assets);
        folder = std::filesystem::temp_directory_path() / ("rv-bot-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy(assets / "sheets", folder / "sheets");
        Vantor::SpinHistoryStore::Shared().Close();
        Vantor::SpinHistoryStore::Shared().Open(folder / "spinhistory.dat");
        Engine::RuntimeOptions options;
        options.resourceRoots = {folder / "sheets"};
        options.randomSeed = 7;
        loop = std::make_unique<Engine::HeadlessLoop>(std::move(options), i_frameSeconds);
        RegisterGameScenes(loop->runtime());
        loop->Start(0);
        const auto ready = [] {
            return Vantor::SlotController::CurrentSlot() && Vantor::SlotController::CurrentSlot()->ready();
        };
        if (!loop->RunUntil(ready, 10.0)) throw std::runtime_error("machine 1 did not come up");
        if (Vantor::SlotPlayer* purse = Vantor::SlotPlayer::Instance()) purse->SetCoinsCount(2'000'000);
        Engine::GameObject* object = Engine::GameObject::Create("BotPlayer");
        Engine::DontDestroyOnLoad(object);
        bot = object->AddComponent<BotPlayer>();
        bot->spinsPerMachine = kSpins;
        bot->seed = 7;
        bot->print = [](const std::string&) {};
    }
    ~BotGame()
    {
        loop.reset();
        Vantor::SpinHistoryStore::Shared().Close();
        Platform::ThreadPool::Shared().WaitIdle();
        std::filesystem::remove_all(folder);
    }

    int Machine1Spins() const
    {
        const auto* tally = bot->report().Machine("1");
        return tally ? tally->spins : 0;
    }

    std::unique_ptr<Engine::HeadlessLoop> loop;
    BotPlayer* bot = nullptr;
    std::filesystem::path folder;
};

void BM_BotThousandSpinsOnMachine1(benchmark::State& state)
{
    const double frameSeconds = static_cast<double>(state.range(0)) / 1e6;
    double wall = 0, game = 0;
    int64_t spins = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BotGame session(frameSeconds);
        const double gameStart = session.loop->clock().Now();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        const bool done = session.loop->RunUntil(
            [&session] { return session.Machine1Spins() >= kSpins || session.bot->finished(); }, 24 * 3600.0);
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        game += session.loop->clock().Now() - gameStart;
        spins += session.Machine1Spins();
        if (!done || session.Machine1Spins() < kSpins) state.SkipWithError("the bot did not play its spins");
        state.ResumeTiming();
    }
    state.counters["spins_per_s"] = static_cast<double>(spins) / std::max(wall, 1e-9);
    state.counters["realtime_ratio"] = game / std::max(wall, 1e-9);
    state.counters["today_ratio"] = kTodaySecondsPerSpin * static_cast<double>(spins) / std::max(wall, 1e-9);
    state.counters["game_s_per_spin"] = game / static_cast<double>(std::max<int64_t>(spins, 1));
}
// The frame step in microseconds: 60 frames a second, and 100 ms.
BENCHMARK(BM_BotThousandSpinsOnMachine1)
    ->Arg(16667)
    ->Arg(100000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();

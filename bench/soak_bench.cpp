// The game left running: the bot plays through the buttons, a few spins on machine 1, then on machine 2,
// and round again, for 30 minutes of game time on frames of 100 ms, drawing every frame into a 540 x 960 surface with the
// shipped art, as the window does. Resident memory is sampled every game minute. Counters: rss_1min_mb
// (after the first minute, when the art and the texts in use are loaded), rss_end_mb, growth_pct (end
// over the first minute) and peak_growth_pct (the largest sample over the first minute); the game should
// stay within 10%. REELVAULT_SOAK_MINUTES shortens or lengthens the run.
#include "bench_assets.h"
#include "bot/bot_player.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/headless/headless_display.h"
#include "engine/headless/headless_loop.h"
#include "engine/render/assets.h"
#include "engine/render/screen.h"
#include "engine/sdl/sdl_render_device.h"
#include "engine/sdl/sdl_text_cache.h"
#include "platform/thread_pool.h"
#include "scenes/game_scenes.h"
#include "slot/history/spin_history_store.h"
#include "slot/slot_controller.h"
#include "slot/slot_player.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kFrameSeconds = 0.1;

double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Objects in the scene, children included: a count that only rises is a leak of objects.
size_t ObjectCount(const Engine::GameObject* i_object)
{
    size_t count = 1;
    for (size_t i = 0; i < i_object->childCount(); ++i)
        count += ObjectCount(i_object->GetChild(i));
    return count;
}

double SoakMinutes()
{
    const char* text = std::getenv("REELVAULT_SOAK_MINUTES");
    const double minutes = text ? std::atof(text) : 30.0;
    return minutes >= 2 ? minutes : 30.0;
}

// The boot flow up to machine 1 standing ready, drawn every frame, with a purse that lasts.
class SoakGame
{
public:
    SoakGame()
    {
        Engine::Debug::SetConsoleOutput(false);
        const std::filesystem::path assets = BenchAssetsFolder();
        Engine::Assets::SetRoot(assets);
        folder = std::filesystem::temp_directory_path() / ("rv-soak-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy(assets / "sheets", folder / "sheets");
        Vantor::SpinHistoryStore::Shared().Close();
        Vantor::SpinHistoryStore::Shared().Open(folder / "spinhistory.dat");
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        Engine::RuntimeOptions options;
        options.resourceRoots = {folder / "sheets"};
        options.randomSeed = 7;
        loop = std::make_unique<Engine::HeadlessLoop>(std::move(options), kFrameSeconds);
        display = std::make_unique<Engine::HeadlessDisplay>(Engine::Vec2{540, 960});
        if (!display->ready()) throw std::runtime_error("no drawing surface");
        screen = std::make_unique<Engine::Screen>(loop->runtime(), *display->renderDevice());
        screen->drawEveryFrame = true;
        RegisterGameScenes(loop->runtime());
        loop->Start(0);
        const auto ready = [] {
            return Vantor::SlotController::CurrentSlot() && Vantor::SlotController::CurrentSlot()->ready();
        };
        if (!loop->RunUntil(ready, 10.0)) throw std::runtime_error("machine 1 did not come up");
    }
    ~SoakGame()
    {
        screen.reset();
        loop.reset();
        display.reset();
        Vantor::SpinHistoryStore::Shared().Close();
        Platform::ThreadPool::Shared().WaitIdle();
        std::filesystem::remove_all(folder);
    }

    // A bot session plays both machines and ends where it began; the next one starts from there.
    void KeepABotPlaying()
    {
        if (bot.exists() && !bot->finished()) return;
        if (bot.exists()) Engine::Destroy(bot->gameObject());
        if (Vantor::SlotPlayer* purse = Vantor::SlotPlayer::Instance(); purse && purse->Coins() < 1'000'000)
            purse->SetCoinsCount(2'000'000);
        Engine::GameObject* object = Engine::GameObject::Create("BotPlayer");
        Engine::DontDestroyOnLoad(object);
        auto* player = object->AddComponent<BotPlayer>();
        // A few spins a machine: the first minute has seen both machines, their popups and the history, so
        // what grows after it is what a long session keeps, not what a first visit loads.
        player->spinsPerMachine = 5;
        player->seed = ++sessions;
        player->print = [](const std::string&) {};
        bot = Engine::Handle<BotPlayer>(player);
    }

    std::unique_ptr<Engine::HeadlessLoop> loop;
    std::unique_ptr<Engine::HeadlessDisplay> display;
    std::unique_ptr<Engine::Screen> screen;
    Engine::Handle<BotPlayer> bot;
    uint64_t sessions = 0;
    std::filesystem::path folder;
};

void BM_SoakThirtyMinutesOfPlay(benchmark::State& state)
{
    const double minutes = SoakMinutes();
    std::vector<double> samples; // one a game minute, from the boot's end
    int64_t spins = 0;
    for (auto _ : state) {
        SoakGame game;
        const double start = game.loop->clock().Now();
        const int listener = Vantor::SpinHistoryStore::Shared().SpinAdded.AddListener(
            [&spins](const Vantor::SpinRecord&) { ++spins; });
        for (int minute = 1; minute <= static_cast<int>(minutes); ++minute) {
            const double until = start + 60.0 * minute;
            game.loop->RunUntil(
                [&game, until] {
                    game.KeepABotPlaying();
                    return game.loop->clock().Now() >= until;
                },
                61.0);
            samples.push_back(ResidentMegabytes());
            if (std::getenv("REELVAULT_SOAK_VERBOSE")) {
                const auto* device = dynamic_cast<Engine::SdlRenderDevice*>(game.display->renderDevice());
                size_t logBytes = 0;
                const auto lines = Engine::Debug::CapturedLines();
                for (const auto& line : lines)
                    logBytes += line.text.size();
                size_t objects = 0;
                for (const Engine::GameObject* root : game.loop->runtime().RootObjects())
                    objects += ObjectCount(root);
                std::fprintf(stderr,
                             "soak: minute %d: %.1f MB resident, %lld spins; texts %zu (%.1f MB), log %zu lines "
                             "(%.1f MB), %zu objects\n",
                             minute, samples.back(), static_cast<long long>(spins),
                             device ? device->textCache().cachedStrings() : 0,
                             device ? static_cast<double>(device->textCache().cachedBytes()) / (1 << 20) : 0.0,
                             lines.size(), static_cast<double>(logBytes) / (1 << 20), objects);
            }
        }
        Vantor::SpinHistoryStore::Shared().SpinAdded.RemoveListener(listener);
    }
    if (samples.size() < 2) {
        state.SkipWithError("the run was too short to compare");
        return;
    }
    const double first = samples.front();
    const double peak = *std::max_element(samples.begin(), samples.end());
    state.counters["rss_1min_mb"] = first;
    state.counters["rss_end_mb"] = samples.back();
    state.counters["growth_pct"] = 100.0 * (samples.back() - first) / first;
    state.counters["peak_growth_pct"] = 100.0 * (peak - first) / first;
    state.counters["spins"] = static_cast<double>(spins);
}
BENCHMARK(BM_SoakThirtyMinutesOfPlay)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

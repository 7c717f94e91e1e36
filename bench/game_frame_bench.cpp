// One frame of the game scene while the reels turn: machine 1 as the boot flow opens it, on the headless
// 540 x 960 display. Printed per frame: the whole frame (the benchmark's time), its update (everything
// before the render phase: input, Start and Update, routines, tweens, LateUpdate) and its draw (the
// screen's render-phase pass), as the counters update_ms (the frame less its draw) and draw_ms. Also the
// idle frame of the same scene and the idle screen's cost in cores; the spinning frame also as wall and
// CPU time and their ratios to before.
#include "bench_assets.h"
#include "engine/debug.h"
#include "engine/headless/headless_display.h"
#include "engine/headless/headless_loop.h"
#include "engine/render/assets.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "scenes/game_scenes.h"
#include "slot/slot_controller.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The boot flow up to machine 1 standing ready, then the screen, with a stamp on each side of its draw.
class GameFrame
{
public:
    GameFrame()
    {
        Engine::Debug::SetConsoleOutput(false);
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        const std::filesystem::path assets = BenchAssetsFolder();
        Engine::Assets::SetRoot(assets);
        // The boot reads the sheets from a private copy, as the game's tests do.
        sheets = std::filesystem::temp_directory_path() / ("rv-frame-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(sheets);
        std::filesystem::copy(assets / "sheets", sheets);
        Engine::RuntimeOptions options;
        options.resourceRoots = {sheets};
        options.randomSeed = 5;
        loop = std::make_unique<Engine::HeadlessLoop>(std::move(options));
        RegisterGameScenes(loop->runtime());
        loop->Start(0);
        if (!loop->RunUntil([] { return slot() && slot()->ready(); }, 10.0))
            throw std::runtime_error("machine 1 did not come up");

        display = std::make_unique<Engine::HeadlessDisplay>(Engine::Vec2{540, 960});
        if (!display->ready()) throw std::runtime_error("no headless display");
        // Hooks of a phase run in the order they were added: these two bracket the screen's.
        loop->runtime().AddFrameHook(Engine::FramePhase::Render, [this] { drawStart = Clock::now(); });
        screen = std::make_unique<Engine::Screen>(loop->runtime(), *display->renderDevice());
        loop->runtime().AddFrameHook(Engine::FramePhase::Render, [this] { drawEnd = Clock::now(); });
        loop->RunFrames(2);
    }
    ~GameFrame()
    {
        loop.reset();
        screen.reset();
        std::filesystem::remove_all(sheets);
    }

    static Vantor::SlotController* slot() { return Vantor::SlotController::CurrentSlot(); }
    bool Turning() const { return slot()->slotsRunned() && slot()->slotGroupsBeh[2]->isRotating(); }

    // Presses spin and runs frames until the reels turn; false when they never do.
    bool StartSpin()
    {
        slot()->SpinPress();
        return loop->RunUntil([this] { return Turning(); }, 2.0);
    }

    std::unique_ptr<Engine::HeadlessLoop> loop;
    std::unique_ptr<Engine::HeadlessDisplay> display;
    std::unique_ptr<Engine::Screen> screen;
    std::filesystem::path sheets;
    Clock::time_point drawStart, drawEnd;
};

// Before frames were recorded and drawn only where they changed, this frame took 26 ms.
constexpr double kFrameBeforeMs = 26;

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void SpinningFrames(benchmark::State& state, bool i_wholeFrames)
{
    GameFrame game;
    game.screen->drawChangedAreasOnly = !i_wholeFrames;
    double frameSeconds = 0, drawSeconds = 0, cpuSeconds = 0;
    int64_t spins = 0, drawCalls = 0;
    for (auto _ : state) {
        if (!game.Turning()) {
            // A new spin when the last one has stopped; its first frames are not timed.
            state.PauseTiming();
            const bool started = game.StartSpin();
            ++spins;
            state.ResumeTiming();
            if (!started) {
                state.SkipWithError("the reels did not start turning");
                break;
            }
        }
        const int64_t callsBefore = game.display->renderDevice()->drawCalls();
        const double cpuStart = ThreadCpuSeconds();
        const Clock::time_point start = Clock::now();
        game.loop->RunFrames(1);
        const Clock::time_point end = Clock::now();
        cpuSeconds += ThreadCpuSeconds() - cpuStart;
        drawCalls += game.display->renderDevice()->drawCalls() - callsBefore;
        frameSeconds += std::chrono::duration<double>(end - start).count();
        drawSeconds += std::chrono::duration<double>(game.drawEnd - game.drawStart).count();
    }
    const double frames = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["update_ms"] = 1000.0 * (frameSeconds - drawSeconds) / frames;
    state.counters["draw_ms"] = 1000.0 * drawSeconds / frames;
    state.counters["spins"] = static_cast<double>(spins);
    state.counters["drawCallsPerFrame"] = static_cast<double>(drawCalls) / frames;
    // The frame's wall and CPU time against the 26 ms of before (a loaded machine stretches the wall time).
    state.counters["frame_ms"] = 1000.0 * frameSeconds / frames;
    state.counters["cpu_ms"] = 1000.0 * cpuSeconds / frames;
    state.counters["vs_before"] = 1000.0 * frameSeconds / frames / kFrameBeforeMs;
    state.counters["cpu_vs_before"] = 1000.0 * cpuSeconds / frames / kFrameBeforeMs;
}

void BM_GameSceneFrameWhileSpinning(benchmark::State& state)
{
    SpinningFrames(state, false);
}
BENCHMARK(BM_GameSceneFrameWhileSpinning)->Unit(benchmark::kMillisecond);

// One frame of machine 1 standing idle, headless with nothing to draw (no capture due). Counters: drawn_ms,
// the same frame drawn as every headless frame was before frames were drawn only for captures, today_ratio
// (drawn_ms over this frame) and realtime_ratio (the frame's 1/60 s of game time over its wall time).
void BM_GameSceneIdleFrame(benchmark::State& state)
{
    GameFrame game;
    constexpr int kDrawnFrames = 120;
    const Clock::time_point drawnStart = Clock::now();
    game.loop->RunFrames(kDrawnFrames);
    const double drawnSeconds = std::chrono::duration<double>(Clock::now() - drawnStart).count() / kDrawnFrames;

    game.screen->drawEveryFrame = false;
    const int64_t drawnBefore = game.screen->framesDrawn;
    const Clock::time_point start = Clock::now();
    for (auto _ : state)
        game.loop->RunFrames(1);
    const double frameSeconds = std::chrono::duration<double>(Clock::now() - start).count() /
                                static_cast<double>(std::max<int64_t>(1, state.iterations()));
    if (game.screen->framesDrawn != drawnBefore) state.SkipWithError("a frame was drawn with no capture due");
    state.counters["drawn_ms"] = 1000.0 * drawnSeconds;
    state.counters["today_ratio"] = drawnSeconds / std::max(frameSeconds, 1e-12);
    state.counters["realtime_ratio"] = game.loop->frameSeconds() / std::max(frameSeconds, 1e-12);
}
BENCHMARK(BM_GameSceneIdleFrame)->Unit(benchmark::kMicrosecond);

// Every frame rasterised whole, as before frames were drawn only where they changed.
void BM_GameSceneFrameWhileSpinningWholeFrames(benchmark::State& state)
{
    SpinningFrames(state, true);
}
BENCHMARK(BM_GameSceneFrameWhileSpinningWholeFrames)->Unit(benchmark::kMillisecond);

// The same scene standing idle (its ambient animations play), drawn as in the window, over 15 s of game
// time (three of the reels' idle glows): counters drawn_share (frames rasterised, whole or in part),
// draw_ms, cores (CPU seconds per second of game time at 60 frames a second, the window's cost without
// its present) and goal_ratio (cores over the 0.15 of a core the idle window may take).
void BM_GameSceneFrameIdle(benchmark::State& state)
{
    GameFrame game;
    game.screen->drawChangedAreasOnly = true; // as the window draws
    game.screen->smallChangeSeconds = 1.0 / 20;
    double drawSeconds = 0, cpuSeconds = 0;
    const int64_t drawnBefore = game.screen->framesDrawn;
    for (auto _ : state) {
        const double cpuStart = ThreadCpuSeconds();
        game.loop->RunFrames(1);
        cpuSeconds += ThreadCpuSeconds() - cpuStart;
        drawSeconds += std::chrono::duration<double>(game.drawEnd - game.drawStart).count();
    }
    const double frames = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    constexpr double kIdleGoalCores = 0.15;
    const double cores = cpuSeconds / (frames * game.loop->frameSeconds());
    state.counters["draw_ms"] = 1000.0 * drawSeconds / frames;
    state.counters["drawn_share"] = static_cast<double>(game.screen->framesDrawn - drawnBefore) / frames;
    state.counters["cores"] = cores;
    state.counters["goal_ratio"] = cores / kIdleGoalCores;
}
BENCHMARK(BM_GameSceneFrameIdle)->Unit(benchmark::kMillisecond)->Iterations(900);

} // namespace

BENCHMARK_MAIN();

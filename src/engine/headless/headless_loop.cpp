/*
 * Drives a Runtime frame by frame, either on a manual clock moved by a fixed step or paced against
 * real time.
 */
#include "engine/headless/headless_loop.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace Engine {

HeadlessLoop::HeadlessLoop(RuntimeOptions i_options, double i_frameSeconds)
    : manualClock(std::make_shared<ManualClock>()), frameStep(i_frameSeconds > 0 ? i_frameSeconds : kDefaultFrameSeconds)
{
    // Replaces any clock the caller set; the loop and the engine must share this one for the steps
    // to reach the engine.
    i_options.clock = manualClock;
    engine = std::make_unique<Runtime>(std::move(i_options));
}

void HeadlessLoop::OneFrame()
{
    // The first frame runs at time 0; each later one moves the clock first.
    if (!firstFrame) manualClock->Advance(frameStep);
    firstFrame = false;
    engine->Frame();
}

void HeadlessLoop::RunFrames(int i_frames)
{
    for (int i = 0; i < i_frames && !engine->hasQuit(); ++i) OneFrame();
}

void HeadlessLoop::RunFor(double i_seconds)
{
    // Part frames round up, so 0.25 s at 0.1 s steps runs 3. The small subtraction keeps a
    // rounding error such as 3.0000000000000004 from adding a fourth.
    const auto frames = static_cast<long long>(std::ceil(i_seconds / frameStep - 1e-9));
    for (long long i = 0; i < frames && !engine->hasQuit(); ++i) OneFrame();
}

bool HeadlessLoop::RunUntil(const std::function<bool()>& i_condition, double i_limitSeconds)
{
    if (i_condition()) return true;
    const double deadline = manualClock->Now() + i_limitSeconds;
    while (!engine->hasQuit()) {
        OneFrame();
        // Tested before the deadline, so a condition met on the last frame still counts.
        if (i_condition()) return true;
        if (manualClock->Now() >= deadline) return false;
    }
    return i_condition();
}

void RunRealtimeLoop(Runtime& i_runtime, double i_framesPerSecond, const std::function<bool()>& i_stop,
                     const std::function<void(double)>& i_frameDone)
{
    using namespace std::chrono;
    const auto period = duration_cast<steady_clock::duration>(duration<double>(1.0 / i_framesPerSecond));
    auto next = steady_clock::now();
    while (!i_runtime.hasQuit() && !(i_stop && i_stop())) {
        const auto start = steady_clock::now();
        i_runtime.Frame();
        // Counted from the previous due time, not from now, so small delays do not add up.
        next += period;
        const auto now = steady_clock::now();
        if (i_frameDone) i_frameDone(duration<double>(now - start).count());
        if (next < now) next = now; // a slow frame does not make the next ones rush
        std::this_thread::sleep_until(next);
    }
}

} // namespace Engine

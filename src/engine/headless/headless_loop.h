#pragma once

#include "engine/clock.h"
#include "engine/runtime.h"

#include <functional>
#include <memory>

namespace Engine {

// Drives the engine without a window on a manual clock: tests, bots and servers step frames
// explicitly, so minutes of game time pass in microseconds.
class HeadlessLoop
{
public:
    static constexpr double kDefaultFrameSeconds = 1.0 / 60.0;

    explicit HeadlessLoop(RuntimeOptions i_options = {}, double i_frameSeconds = kDefaultFrameSeconds);

    Runtime& runtime() { return *engine; }
    ManualClock& clock() { return *manualClock; }
    double frameSeconds() const { return frameStep; }

    void Start(int i_firstScene) { engine->Start(i_firstScene); }
    // Each frame first moves the clock on by one frame step (the very first frame measures nothing).
    void RunFrames(int i_frames);
    // Frames until the clock has moved on by i_seconds.
    void RunFor(double i_seconds);
    // Frames until the condition holds (tested after each frame) or i_limitSeconds have passed.
    bool RunUntil(const std::function<bool()>& i_condition, double i_limitSeconds);

private:
    void OneFrame();

    std::shared_ptr<ManualClock> manualClock;
    std::unique_ptr<Runtime> engine;
    double frameStep;
    bool firstFrame = true;
};

// Runs frames on the real clock at about i_framesPerSecond until the engine quits or i_stop holds, sleeping
// between them; i_frameDone hears each frame's work time in seconds.
void RunRealtimeLoop(Runtime& i_runtime, double i_framesPerSecond, const std::function<bool()>& i_stop,
                     const std::function<void(double)>& i_frameDone = {});

} // namespace Engine

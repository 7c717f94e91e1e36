#pragma once

#include "engine/render/screen.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace Engine {

// What frames cost: the time of each frame's work, how many were drawn, and the process's CPU time, over
// the whole run and over stretches of it; and an overlay in the canvas's top-left corner with the figures
// of the last second.
class FrameStats : public ScreenLayer
{
public:
    struct Figures
    {
        double seconds = 0; // wall time covered
        int64_t frames = 0;
        int64_t framesDrawn = 0;
        double p50Ms = 0;
        double p99Ms = 0;
        double cpuPerSecond = 0; // CPU seconds of the process per wall second

        double drawnPerSecond() const { return seconds > 0 ? static_cast<double>(framesDrawn) / seconds : 0; }
        double framesPerSecond() const { return seconds > 0 ? static_cast<double>(frames) / seconds : 0; }
        // "p50 1.2 ms, p99 3.4 ms, 60.0 frames/s, 2.0 drawn/s, 0.04 CPU s/s over 10.0 s".
        std::string Describe() const;
    };

    // i_screen: the screen whose drawn frames are counted; none counts none.
    explicit FrameStats(Screen* i_screen);
    ~FrameStats() override;
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    // One frame's work, in seconds of wall time.
    void AddFrame(double i_seconds);
    Figures Total() const { return total.Read(*this); }
    // The figures since the last call (or the start); a new stretch begins.
    Figures TakeStretch();
    double stretchSeconds() const
    {
        return std::chrono::duration<double>(Clock::now() - stretch.start).count();
    }

    void SetOverlayVisible(bool i_visible);
    bool overlayVisible() const { return visible; }
    // The text the overlay shows (refreshed once a second).
    const std::string& overlayText() const { return shownText; }

    int layerOrder() const override { return std::numeric_limits<int>::max(); }
    void DrawLayer(Screen& i_screen) override;

    // Frame times by 1 % steps from a microsecond: percentiles to about 1 %, in fixed memory.
    class Histogram
    {
    public:
        void Add(double i_seconds);
        // The time below which i_fraction of the frames took (0 without frames), in milliseconds.
        double PercentileMs(double i_fraction) const;
        int64_t count() const { return samples; }

    private:
        static constexpr size_t kBuckets = 2048;
        std::array<int64_t, kBuckets> buckets{};
        int64_t samples = 0;
    };

private:
    using Clock = std::chrono::steady_clock;
    struct Stretch
    {
        Clock::time_point start;
        double cpuStart = 0;
        int64_t drawnStart = 0;
        Histogram times;
        Figures Read(const FrameStats& i_stats) const;
    };
    Stretch Begin() const;
    int64_t drawn() const;
    static double CpuSeconds();

    Screen* screen;
    Stretch total;
    Stretch stretch;
    Stretch overlayStretch;
    bool visible = false;
    std::string shownText;
};

} // namespace Engine

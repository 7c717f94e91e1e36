/*
 * Measures frames over three stretches that run side by side: the whole run, the time since the
 * last TakeStretch, and the overlay's current second. AddFrame puts each time into all three
 * histograms, while CPU time and drawn frames are running totals that a stretch notes at its start
 * and subtracts when read. The overlay is a screen layer, registered only while visible.
 */
#include "engine/render/frame_stats.h"

#include "engine/render/assets.h"
#include "engine/render/render_device.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace Engine {

namespace {

constexpr double kSmallestSeconds = 1e-6;
constexpr double kStep = 1.01;

} // namespace

// Bucket i holds times from 1.01^i to 1.01^(i+1) microseconds, so 1 ms falls into bucket 694.
// Times of a microsecond or less go into bucket 0, and the last bucket takes everything from about
// 700 seconds up.
void FrameStats::Histogram::Add(double i_seconds)
{
    size_t index = 0;
    if (i_seconds > kSmallestSeconds)
        index = static_cast<size_t>(std::min<double>(std::log(i_seconds / kSmallestSeconds) / std::log(kStep),
                                                     static_cast<double>(kBuckets - 1)));
    ++buckets[index];
    ++samples;
}

double FrameStats::Histogram::PercentileMs(double i_fraction) const
{
    if (samples == 0) return 0;
    // The nearest-rank sample: the smallest one with at least that fraction of the frames at or below it.
    const auto rank =
        std::max<int64_t>(1, static_cast<int64_t>(std::ceil(i_fraction * static_cast<double>(samples))));
    int64_t seen = 0;
    for (size_t i = 0; i < kBuckets; ++i) {
        seen += buckets[i];
        // The middle of the bucket stands for its samples: bucket 694 answers about 1.003 ms. With
        // 10 samples, the 0.99 fraction has rank 10, the slowest.
        if (seen >= rank) return 1000.0 * kSmallestSeconds * std::pow(kStep, static_cast<double>(i) + 0.5);
    }
    return 0;
}

std::string FrameStats::Figures::Describe() const
{
    char text[200];
    std::snprintf(text, sizeof text,
                  "frame p50 %.2f ms, p99 %.2f ms; %.1f frames/s, %.1f drawn/s; %.3f CPU s/s over %.1f s",
                  p50Ms, p99Ms, framesPerSecond(), drawnPerSecond(), cpuPerSecond, seconds);
    return text;
}

FrameStats::FrameStats(Screen* i_screen) : screen(i_screen)
{
    // Begin reads the screen through drawn(), so the screen has to be set first, as the
    // initializer list does.
    total = stretch = overlayStretch = Begin();
}

FrameStats::~FrameStats()
{
    if (visible) Screen::Unregister(static_cast<ScreenLayer*>(this));
}

// This clock adds up the time of all the process's threads, so the CPU seconds per wall second can
// exceed 1.
double FrameStats::CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

int64_t FrameStats::drawn() const
{
    return screen ? screen->framesDrawn : 0;
}

FrameStats::Stretch FrameStats::Begin() const
{
    Stretch begun;
    begun.start = Clock::now();
    begun.cpuStart = CpuSeconds();
    begun.drawnStart = drawn();
    return begun;
}

// Reading does not end the stretch; TakeStretch and DrawLayer start a new one themselves.
FrameStats::Figures FrameStats::Stretch::Read(const FrameStats& i_stats) const
{
    Figures figures;
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.frames = times.count();
    figures.framesDrawn = i_stats.drawn() - drawnStart;
    figures.p50Ms = times.PercentileMs(0.5);
    figures.p99Ms = times.PercentileMs(0.99);
    figures.cpuPerSecond = figures.seconds > 0 ? (CpuSeconds() - cpuStart) / figures.seconds : 0;
    return figures;
}

void FrameStats::AddFrame(double i_seconds)
{
    total.times.Add(i_seconds);
    stretch.times.Add(i_seconds);
    overlayStretch.times.Add(i_seconds);
}

FrameStats::Figures FrameStats::TakeStretch()
{
    const Figures figures = stretch.Read(*this);
    stretch = Begin();
    return figures;
}

void FrameStats::SetOverlayVisible(bool i_visible)
{
    // A repeated call must not register the layer twice or restart the measurement.
    if (visible == i_visible) return;
    visible = i_visible;
    if (visible) {
        overlayStretch = Begin();
        shownText = "frame stats: measuring";
        Screen::Register(static_cast<ScreenLayer*>(this));
    } else {
        Screen::Unregister(static_cast<ScreenLayer*>(this));
    }
}

void FrameStats::DrawLayer(Screen& i_screen)
{
    // Refreshed once a second: a changing overlay makes its own frames to draw, and those are counted too.
    const Figures figures = overlayStretch.Read(*this);
    if (figures.seconds >= 1.0) {
        char text[160];
        std::snprintf(text, sizeof text, "p50 %.2f ms  p99 %.2f ms\n%.0f drawn/s  CPU %.2f s/s",
                      figures.p50Ms, figures.p99Ms, figures.drawnPerSecond(), figures.cpuPerSecond);
        shownText = text;
        overlayStretch = Begin();
    }
    RenderDevice& device = i_screen.device();
    const std::optional<TextImage> image =
        device.RenderText({Assets::Resolve(Assets::kDefaultFont), 30, shownText, 0, HorizontalAlign::Left});
    if (!image || !image->texture) return;
    const Vec2 at{12, 12};
    // A clip left by earlier drawing would cut the overlay.
    device.SetClip(std::nullopt);
    // The box reaches 6 units past the text at the sides and 4 above and below.
    device.FillRect({at.x - 6, at.y - 4, image->size.x + 12, image->size.y + 8}, Color(0, 0, 0, 0.6f));
    const Vec2 corners[4] = {
        at, {at.x + image->size.x, at.y}, at + image->size, {at.x, at.y + image->size.y}};
    device.DrawQuad(*image->texture, {}, corners, Color(0.6f, 1.0f, 0.6f, 1.0f));
}

} // namespace Engine

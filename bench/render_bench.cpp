// One frame of a busy screen (100 sprites, 30 labels, a few panels) drawn by the headless backend.
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/headless/headless_display.h"
#include "engine/headless/headless_loop.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/render/transform.h"
#include "engine/sprites/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

using namespace Engine;

namespace {

// Draws one crowded scene again and again, first with fixed texts and then with new text in every
// label before each frame. BusyScreen builds the world sprites and the canvas once, outside the
// timed loops, and the benchmarks then call DrawFrame directly, without running a loop frame. The
// font is searched for from the binary's folder upward and then in the system's font folder; an
// empty path makes both benchmarks end with an error instead of a figure.
std::filesystem::path FindFont()
{
    std::error_code error;
    for (auto folder = std::filesystem::canonical("/proc/self/exe", error).parent_path();
         !folder.empty() && folder != folder.root_path(); folder = folder.parent_path())
        if (std::filesystem::exists(folder / "assets/fonts/DejaVuSans.ttf"))
            return folder / "assets/fonts/DejaVuSans.ttf";
    const std::filesystem::path system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return std::filesystem::exists(system) ? system : std::filesystem::path();
}

struct BusyScreen
{
    // Member order matters: the screen is built from the loop's runtime and the display's device,
    // so it comes after both and is destroyed before them.
    HeadlessLoop loop;
    HeadlessDisplay display{{540, 960}};
    Screen screen{loop.runtime(), *display.renderDevice()};
    // Plain pointers for changing the texts later; this vector does not own the labels.
    std::vector<Label*> labels;
    std::filesystem::path font = FindFont();

    BusyScreen()
    {
        Debug::SetConsoleOutput(false);
        // The scene must be registered before Start(0) asks for it. Its builder is empty because
        // the objects are created below.
        loop.runtime().RegisterScene(0, "Busy", [](Scene&) {});
        loop.Start(0);
        std::vector<uint8_t> pixels(64 * 64 * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            const size_t p = i / 4;
            // Red follows the column and green the row: pixel 130 is column 2, row 2, so both are
            // 8. The largest value is 63 * 4 = 252, which fits a byte.
            pixels[i] = static_cast<uint8_t>(p % 64 * 4), pixels[i + 1] = static_cast<uint8_t>(p / 64 * 4);
            // Every seventh pixel is half transparent, so the sprites have something to blend.
            pixels[i + 2] = 200, pixels[i + 3] = (p % 7) ? 255 : 128;
        }
        // One texture serves all 100 sprites.
        const Sprite symbol = Sprite::FromTexture(display.renderDevice()->CreateTexture(64, 64, pixels));
        for (int i = 0; i < 100; ++i) {
            GameObject* object = GameObject::Create("Sprite");
            auto* transform = object->AddComponent<Transform>();
            // A 10 x 10 grid around the origin, from (-4.5, -4.5) to (4.5, 4.5). The spacing is 1
            // and the size 1.2, so neighbours overlap.
            transform->localPosition = {static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) - 4.5f,
                                        0};
            transform->localRotation = static_cast<float>(i % 3) * 15;
            auto* renderer = object->AddComponent<SpriteRenderer>();
            renderer->sprite = symbol;
            renderer->size = {1.2f, 1.2f};
            renderer->sortingOrder = i % 5;
        }
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>()->Stretch();
        canvas->AddComponent<Canvas>();
        for (int i = 0; i < 30; ++i) {
            GameObject* object = GameObject::Create("Label", canvas);
            auto* rect = object->AddComponent<RectTransform>();
            // Three columns and ten rows: label 4 is column 1, row 1, at (380, 240).
            rect->Place({0, 0}, {40 + static_cast<float>(i % 3) * 340, 60 + static_cast<float>(i / 3) * 180},
                        {320, 80});
            rect->pivot = {0, 0};
            object->AddComponent<Image>()->color = Color(0, 0, 0, 0.4f);
            auto* label = object->AddComponent<Label>();
            label->font = font;
            label->fontSize = 44;
            label->text = "Win " + std::to_string(i * 250);
            labels.push_back(label);
        }
    }
};

void BM_BusyScreenFrame(benchmark::State& state)
{
    BusyScreen busy;
    if (busy.font.empty()) state.SkipWithError("no DejaVuSans.ttf: labels would draw nothing");
    // Drawn whole every time, as a frame that changed all over.
    busy.screen.drawOnlyOnChange = false;
    busy.screen.DrawFrame();
    const int64_t before = busy.display.renderDevice()->drawCalls();
    for (auto _ : state)
        busy.screen.DrawFrame();
    state.counters["drawCallsPerFrame"] =
        static_cast<double>(busy.display.renderDevice()->drawCalls() - before) /
        static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_BusyScreenFrame)->Unit(benchmark::kMillisecond);

// Nothing changed since the frame shown: recorded and compared, not rasterised.
void BM_BusyScreenUnchangedFrame(benchmark::State& state)
{
    BusyScreen busy;
    busy.screen.DrawFrame();
    for (auto _ : state)
        busy.screen.DrawFrame();
}
BENCHMARK(BM_BusyScreenUnchangedFrame)->Unit(benchmark::kMillisecond);

// One label of the thirty changes each frame: only its area is drawn again.
void BM_BusyScreenOneLabelChanging(benchmark::State& state)
{
    BusyScreen busy;
    if (busy.font.empty()) state.SkipWithError("no DejaVuSans.ttf: labels would draw nothing");
    busy.screen.drawChangedAreasOnly = true;
    busy.screen.DrawFrame();
    const int64_t before = busy.display.renderDevice()->drawCalls();
    int64_t frame = 0;
    for (auto _ : state) {
        busy.labels[7]->text = std::to_string(++frame % 1000);
        busy.screen.DrawFrame();
    }
    state.counters["drawCallsPerFrame"] =
        static_cast<double>(busy.display.renderDevice()->drawCalls() - before) /
        static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_BusyScreenOneLabelChanging)->Unit(benchmark::kMillisecond);

// Every label shows a new number each frame (count-ups): the text cache misses every time.
void BM_BusyScreenFrameCountingLabels(benchmark::State& state)
{
    BusyScreen busy;
    if (busy.font.empty()) state.SkipWithError("no DejaVuSans.ttf: labels would draw nothing");
    int64_t frame = 0;
    for (auto _ : state) {
        ++frame;
        // The step of 31 is larger than the 30 labels, so no number ever comes back: frame 1 shows
        // 31 to 60, frame 2 shows 62 to 91.
        for (size_t i = 0; i < busy.labels.size(); ++i)
            busy.labels[i]->text = std::to_string(frame * 31 + static_cast<int64_t>(i));
        busy.screen.DrawFrame();
    }
}
BENCHMARK(BM_BusyScreenFrameCountingLabels)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

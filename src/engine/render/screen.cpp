/*
 * Collects what has to be drawn, records one frame of it and decides whether that recording
 * reaches the output. Drawables and layers sit in lists shared by the process; DrawFrame sorts
 * copies of them and lets them draw into the recorder through device(). It then replays the
 * recording whole, replays only its changed areas, or drops it. Only a replayed frame updates the
 * shown state and gets as far as the captures and Present, so a dropped one leaves the comparison
 * with the picture still on the output.
 */
#include "engine/render/screen.h"

#include "engine/debug.h"
#include "engine/render/assets.h"
#include "engine/render/frame_recorder.h"
#include "engine/render/render_device.h"
#include "engine/runtime.h"

#include <algorithm>

namespace Engine {

namespace {

Screen* current = nullptr;

// The share of the output a small change covers at most.
constexpr float kSmallChange = 0.1f;

// Built on first use, so objects can register before any Screen exists. The pointers are not
// owned: an object must unregister before it is destroyed.
std::vector<WorldDrawable*>& WorldList()
{
    static std::vector<WorldDrawable*> list;
    return list;
}

std::vector<ScreenLayer*>& LayerList()
{
    static std::vector<ScreenLayer*> list;
    return list;
}

// Adding an item twice keeps its first place. That order settles ties in DrawFrame, so moving an
// item to the end takes a Remove first.
template <class T> void Add(std::vector<T*>& i_list, T* i_item)
{
    if (std::find(i_list.begin(), i_list.end(), i_item) == i_list.end()) i_list.push_back(i_item);
}

template <class T> void Remove(std::vector<T*>& i_list, T* i_item)
{
    std::erase(i_list, i_item);
}

} // namespace

Screen::Screen(Runtime& i_runtime, RenderDevice& i_device)
    : runtime(i_runtime), runtimeLife(i_runtime.Life()), renderDevice(i_device),
      recorder(std::make_unique<FrameRecorder>(i_device)), drawingDevice(&i_device)
{
    current = this;
    world.canvasSize = renderDevice.viewport().canvasSize;
    // The hook holds this screen's address, so the destructor has to remove it while the runtime
    // lives.
    hook = runtime.AddFrameHook(FramePhase::Render, [this] { RenderPhase(); });
}

Screen::~Screen()
{
    // The engine may already be gone: its objects are torn down before the display they drew on.
    if (runtimeLife->alive) runtime.RemoveFrameHook(hook);
    // A screen built later may have taken this place and must keep it.
    if (current == this) current = nullptr;
}

Screen* Screen::Current()
{
    return current;
}

void Screen::Register(WorldDrawable* i_drawable)
{
    Add(WorldList(), i_drawable);
}
void Screen::Unregister(WorldDrawable* i_drawable)
{
    Remove(WorldList(), i_drawable);
}
void Screen::Register(ScreenLayer* i_layer)
{
    Add(LayerList(), i_layer);
}
void Screen::Unregister(ScreenLayer* i_layer)
{
    Remove(LayerList(), i_layer);
}

// The result is borrowed: a texture set in the sprite lives by the sprite's shared pointer, a
// named one stays in this screen's cache.
Texture* Screen::Resolve(const Sprite& i_sprite)
{
    if (i_sprite.texture) return i_sprite.texture.get();
    if (i_sprite.name.empty()) return nullptr;
    auto found = textures.find(i_sprite.name);
    if (found == textures.end())
        // A miss is remembered too: a missing file is reported once, not every frame.
        found = textures.emplace(i_sprite.name, renderDevice.LoadTexture(Assets::ResolveImage(i_sprite.name)))
                    .first;
    return found->second.get();
}

void Screen::CaptureAt(double i_gameTime, std::filesystem::path i_file, std::function<void(bool)> i_done)
{
    captures.push_back(Capture{i_gameTime, std::move(i_file), std::move(i_done)});
}

bool Screen::CaptureDue() const
{
    const double now = runtime.time().time;
    // The tolerance absorbs rounding in summed frame times: a capture at 2.0 is due at
    // 1.9999999995. DrawFrame uses the same margin, so both agree on what is due.
    return std::any_of(captures.begin(), captures.end(),
                       [now](const Capture& i_capture) { return now + 1e-9 >= i_capture.at; });
}

void Screen::RenderPhase()
{
    if (drawEveryFrame || CaptureDue()) DrawFrame();
}

void Screen::DrawIfNotDrawn()
{
    if (drawnAtFrame != runtime.time().frameCount) DrawFrame();
}

void Screen::Invalidate()
{
    // Clearing this rules out both the fingerprint skip and the redraw by areas.
    shown = false;
    recorder->DropBase();
}

void Screen::DrawFrame()
{
    // Set before anything draws, so a DrawIfNotDrawn call made while drawing does not start the
    // frame again.
    drawnAtFrame = runtime.time().frameCount;
    recorder->Begin();
    drawingDevice = recorder.get();
    recorder->Clear(clearColor);
    std::vector<ScreenLayer*> layers = LayerList();
    // The stable sort keeps registration order among equals: A(5), B(1), C(5) draws as B, A, C.
    std::stable_sort(layers.begin(), layers.end(), [](const ScreenLayer* a, const ScreenLayer* b) {
        return a->layerOrder() < b->layerOrder();
    });
    std::vector<WorldDrawable*> drawables = WorldList();
    std::stable_sort(drawables.begin(), drawables.end(), [](const WorldDrawable* a, const WorldDrawable* b) {
        if (a->drawLayer() != b->drawLayer()) return a->drawLayer() < b->drawLayer();
        return a->drawOrder() < b->drawOrder();
    });

    for (ScreenLayer* layer : layers)
        if (layer->behindWorld()) layer->DrawLayer(*this);
    for (WorldDrawable* drawable : drawables)
        drawable->DrawWorld(*this);
    for (ScreenLayer* layer : layers)
        if (!layer->behindWorld()) layer->DrawLayer(*this);
    recorder->SetClip(std::nullopt);
    // Must come before the early returns below, or device() would go on returning the recorder
    // between frames.
    drawingDevice = &renderDevice;

    const double now = runtime.time().time;
    const bool captureDue = CaptureDue();
    // A due capture rules out the skip because captures are written only further down.
    if (drawOnlyOnChange && shown && recorder->fingerprint() == shownFingerprint && !captureDue) {
        ++framesUnchanged;
        return;
    }
    // Without a value, the whole frame is replayed.
    std::optional<std::vector<RectF>> areas;
    if (drawOnlyOnChange && drawChangedAreasOnly && shown && !captureDue && renderDevice.keepsFrames())
        areas = recorder->ChangedAreas();
    // On a 1000 x 2000 output the limit is 200000: a 400 x 300 change waits, a 500 x 500 one is
    // drawn at once. Overlapping areas count twice. Since shownAt stays as it was, a held change
    // is drawn by the first frame after the interval has run out.
    if (areas && smallChangeSeconds > 0 && now - shownAt < smallChangeSeconds) {
        float changed = 0;
        for (const RectF& area : *areas)
            changed += area.w * area.h;
        const Vec2 output = renderDevice.OutputSize();
        if (changed <= kSmallChange * output.x * output.y) {
            ++framesUnchanged;
            return;
        }
    }
    if (areas) {
        for (const RectF& area : *areas) {
            renderDevice.BeginFrame(area);
            recorder->Replay(area);
        }
    } else {
        renderDevice.BeginFrame(std::nullopt);
        recorder->Replay();
    }
    recorder->MarkShown();
    shownFingerprint = recorder->fingerprint();
    shownAt = now;
    shown = true;
    ++framesDrawn;

    for (size_t i = 0; i < captures.size();) {
        if (now + 1e-9 < captures[i].at) {
            ++i;
            continue;
        }
        // Taken out of the list before its callback runs, so the callback may call CaptureAt. The
        // next entry moves into this slot, hence i stays.
        Capture due = std::move(captures[i]);
        captures.erase(captures.begin() + static_cast<std::ptrdiff_t>(i));
        const bool written = renderDevice.CapturePng(due.file);
        if (written)
            Debug::Log("Captured the frame at " + std::to_string(now) + " s to " + due.file.string());
        if (due.done) due.done(written);
    }
    renderDevice.Present();
}

} // namespace Engine

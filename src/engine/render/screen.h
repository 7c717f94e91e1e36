#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/sprite.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class FrameRecorder;
class RenderDevice;
class Runtime;
class Texture;
class Screen;

// How world units (y up, as the game's positions are written) land on the canvas.
struct WorldView
{
    Vec2 center;               // the world point at the middle of the canvas
    float pixelsPerUnit = 100; // canvas units per world unit
    Vec2 canvasSize{1080, 1920};

    Vec2 WorldToCanvas(Vec2 p) const
    {
        return {canvasSize.x / 2 + (p.x - center.x) * pixelsPerUnit,
                canvasSize.y / 2 - (p.y - center.y) * pixelsPerUnit};
    }
    Vec2 CanvasToWorld(Vec2 p) const
    {
        return {center.x + (p.x - canvasSize.x / 2) / pixelsPerUnit,
                center.y - (p.y - canvasSize.y / 2) / pixelsPerUnit};
    }
};

// Something drawn in world space, ordered by sorting layer, then order, then when it was enabled.
class WorldDrawable
{
public:
    virtual ~WorldDrawable() = default;
    virtual int drawLayer() const = 0;
    virtual int drawOrder() const = 0;
    virtual void DrawWorld(Screen& i_screen) = 0;
};

// A screen-space layer (a UI canvas): drawn after the world unless it asks to be behind it.
class ScreenLayer
{
public:
    virtual ~ScreenLayer() = default;
    virtual int layerOrder() const = 0;
    virtual bool behindWorld() const { return false; }
    virtual void DrawLayer(Screen& i_screen) = 0;
};

// The frame's drawing: at the engine's render phase it clears, draws the screen layers behind the world,
// the world, the layers in front, writes any capture that is due, and presents. The drawing is recorded
// first; a frame whose picture equals the one shown is not rasterised or presented (drawOnlyOnChange).
// Headless, it may draw only the frames a capture is due in (drawEveryFrame false): nothing the game does
// depends on drawing.
class Screen
{
public:
    Screen(Runtime& i_runtime, RenderDevice& i_device);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    static Screen* Current();

    // While the frame is drawn, the recorder standing in for the device.
    RenderDevice& device() { return *drawingDevice; }
    // The texture of a sprite, loaded on first use; none when its file is missing (logged once).
    Texture* Resolve(const Sprite& i_sprite);
    void DrawFrame();
    // Draws the frame as it stands now unless the frame just run was drawn: for readers of the device's
    // pixels when frames are drawn only for captures.
    void DrawIfNotDrawn();

    // Written right after the first frame drawn at or after that game time (Time::time()).
    void CaptureAt(double i_gameTime, std::filesystem::path i_file, std::function<void(bool)> i_done = {});
    bool capturePending() const { return !captures.empty(); }

    static void Register(WorldDrawable* i_drawable);
    static void Unregister(WorldDrawable* i_drawable);
    static void Register(ScreenLayer* i_layer);
    static void Unregister(ScreenLayer* i_layer);

    // The next frame is drawn whole, from its first drawing, even if its picture did not change (the window
    // lost what it showed).
    void Invalidate();

    Color clearColor = Color::FromBytes(12, 8, 28);
    WorldView world;
    // Off: every frame is rasterised and presented, changed or not.
    bool drawOnlyOnChange = true;
    // On a device that keeps its frames, only the areas that changed are drawn again (a capture is drawn
    // whole). Off by default: a scaled picture cut by the area's edge can land a shade apart from the same
    // picture drawn whole, and tests compare frames read back to the pixel; the window turns it on.
    bool drawChangedAreasOnly = false;
    // With drawChangedAreasOnly, a change over a small part of the output (a pulsing button, a twinkle) is
    // drawn at most once in this much game time; larger changes at once (0: every change at once).
    double smallChangeSeconds = 0;
    // Frames rasterised and presented, and frames whose unchanged picture was left on screen.
    int64_t framesDrawn = 0;
    int64_t framesUnchanged = 0;
    // False: the render phase draws only when a capture is due (headless runs, where no one looks).
    bool drawEveryFrame = true;

private:
    struct Capture
    {
        double at;
        std::filesystem::path file;
        std::function<void(bool)> done;
    };

    void RenderPhase();
    bool CaptureDue() const;

    Runtime& runtime;
    std::shared_ptr<LifeToken> runtimeLife;
    RenderDevice& renderDevice;
    std::unique_ptr<FrameRecorder> recorder;
    RenderDevice* drawingDevice;
    uint64_t shownFingerprint = 0;
    double shownAt = -1e9;
    bool shown = false;
    int hook = 0;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures;
    std::vector<Capture> captures;
    int64_t drawnAtFrame = -1;
};

} // namespace Engine

#pragma once

#include "engine/math.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

struct SDL_Window;

namespace Engine {

class RenderDevice;
class Runtime;
class SdlDeviceScreen;
class SdlRenderDevice;

struct WindowOptions
{
    std::string title = "Reelvault";
    int width = 540;
    int height = 960;
    bool resizable = true;
};

// The game's window: an accelerated renderer where there is one (SDL's software renderer otherwise),
// and the platform events of every frame turned into engine input, UI input, pause and quit.
class SdlWindow
{
public:
    explicit SdlWindow(const WindowOptions& i_options = {});
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False when no window or renderer could be made (logged).
    bool ready() const { return device != nullptr; }
    RenderDevice* renderDevice() const;

    // Pumps this window's events at the start of each of the engine's frames until detached.
    void Attach(Runtime& i_runtime);
    void Detach();
    void PumpEvents();

    // F3: the frame-stats overlay on or off.
    std::function<void()> onToggleFrameStats;

private:
    Vec2 WindowToCanvas(float i_x, float i_y) const;
    void SetPaused(bool i_paused);

    SDL_Window* window = nullptr;
    std::unique_ptr<SdlRenderDevice> device;
    std::unique_ptr<SdlDeviceScreen> deviceScreen;
    Runtime* runtime = nullptr;
    int hook = 0;
    bool videoStarted = false;
    bool paused = false;
    bool minimized = false;
    bool textEntryOn = false;
    std::set<int> keysHeld;
    int touches = 0;
};

} // namespace Engine

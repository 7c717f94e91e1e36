#pragma once

#include "engine/math.h"

#include <memory>

struct SDL_Surface;

namespace Engine {

class RenderDevice;
class SdlRenderDevice;

// The window's drawing without a window: an off-screen surface drawn by SDL's software renderer, so
// that tests, bots and captures see exactly the frames the player would.
class HeadlessDisplay
{
public:
    static constexpr Vec2 kDefaultSize{540, 960};

    explicit HeadlessDisplay(Vec2 i_pixels = kDefaultSize);
    ~HeadlessDisplay();
    HeadlessDisplay(const HeadlessDisplay&) = delete;
    HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

    // False when SDL could not make the surface or the renderer (logged); nothing is drawn then.
    bool ready() const { return device != nullptr; }
    RenderDevice* renderDevice() const;

private:
    SDL_Surface* surface = nullptr;
    std::unique_ptr<SdlRenderDevice> device;
};

} // namespace Engine

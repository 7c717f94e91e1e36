/*
 * Sets up SDL software drawing into memory, leaving the device null when a step fails, so callers
 * must check ready() before they use renderDevice().
 */
#include "engine/headless/headless_display.h"

#include "engine/debug.h"
#include "engine/sdl/sdl_render_device.h"

#include <SDL.h>

#include <string>

namespace Engine {

HeadlessDisplay::HeadlessDisplay(Vec2 i_pixels)
{
    // Fractions are cut and anything below 1 becomes 1, so a zero or negative size still asks for
    // a valid surface.
    const int w = std::max(1, static_cast<int>(i_pixels.x)), h = std::max(1, static_cast<int>(i_pixels.y));
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        Debug::LogError(std::string("Headless display: no surface: ") + SDL_GetError());
        return;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Debug::LogError(std::string("Headless display: no software renderer: ") + SDL_GetError());
        return;
    }
    device = std::make_unique<SdlRenderDevice>(renderer);
    device->SetOutputFormat(surface->format->format);
}

HeadlessDisplay::~HeadlessDisplay()
{
    // The device draws into the surface, so it must go before the surface is freed.
    device.reset();
    if (surface) SDL_FreeSurface(surface);
}

RenderDevice* HeadlessDisplay::renderDevice() const
{
    return device.get();
}

} // namespace Engine

/*
 * Starts SDL_ttf and SDL_image for the first holder and shares that one instance with later ones.
 */
#include "engine/sdl/sdl_libraries.h"

#include "engine/debug.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

namespace Engine {

std::shared_ptr<SdlLibraries> SdlLibraries::Acquire()
{
    // Weak, so this static does not keep the libraries running; once the last holder lets go, the
    // next call starts them afresh.
    static std::weak_ptr<SdlLibraries> current;
    if (auto live = current.lock()) return live;
    std::shared_ptr<SdlLibraries> made(new SdlLibraries());
    current = made;
    return made;
}

SdlLibraries::SdlLibraries()
{
    ttfReady = TTF_Init() == 0;
    if (!ttfReady)
        Debug::LogError(std::string("SDL_ttf could not start; text is not drawn: ") + TTF_GetError());
    imageReady = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!imageReady) Debug::LogError(std::string("SDL_image could not start PNG support: ") + IMG_GetError());
}

SdlLibraries::~SdlLibraries()
{
    // Only what started successfully is shut down.
    if (imageReady) IMG_Quit();
    if (ttfReady) TTF_Quit();
}

} // namespace Engine

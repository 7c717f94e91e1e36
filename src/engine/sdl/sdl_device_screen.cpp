/*
 * Passes screen saver and clipboard requests straight to SDL, keeping no state of its own.
 */
#include "engine/sdl/sdl_device_screen.h"

#include <SDL.h>

namespace Engine {

void SdlDeviceScreen::SetScreenSaverAllowed(bool i_allowed)
{
    if (i_allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

bool SdlDeviceScreen::SetClipboardText(const std::string& i_text)
{
    return SDL_SetClipboardText(i_text.c_str()) == 0;
}

std::string SdlDeviceScreen::ClipboardText() const
{
    char* text = SDL_GetClipboardText(); // never null; empty on failure
    std::string copy = text ? text : "";
    // SDL allocated this text, so it is freed with SDL_free, after the copy is made.
    SDL_free(text);
    return copy;
}

} // namespace Engine

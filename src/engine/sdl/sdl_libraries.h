#pragma once

#include <memory>

namespace Engine {

// SDL_ttf and SDL_image set up while anyone holds a reference; torn down with the last one.
class SdlLibraries
{
public:
    static std::shared_ptr<SdlLibraries> Acquire();
    ~SdlLibraries();
    SdlLibraries(const SdlLibraries&) = delete;
    SdlLibraries& operator=(const SdlLibraries&) = delete;

    bool fontsReady() const { return ttfReady; }

private:
    SdlLibraries();
    bool ttfReady = false;
    bool imageReady = false;
};

} // namespace Engine

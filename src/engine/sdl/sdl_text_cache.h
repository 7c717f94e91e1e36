#pragma once

#include "engine/render/render_device.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

struct SDL_Surface;

namespace Engine {

// Fonts opened once per pixel size, and rendered strings kept until they have not been drawn for a while
// (a counting label leaves a trail of strings drawn once). Both are bounded: the least recently used go
// first once there are too many strings, their pixels take too much memory (a large window's labels are
// large textures) or too many sizes are open (every resize and every shrink-to-fit asks for new ones).
class SdlTextCache
{
public:
    using MakeTexture = std::function<std::shared_ptr<Texture>(SDL_Surface*)>;
    struct Limits
    {
        size_t strings = 600;
        // Of rendered pixels, four bytes each: a few screens of text; the window soak grew 10.5% with 24 MB.
        size_t bytes = size_t{8} << 20;
        size_t fonts = 24;
        // A string goes once this many texts have been drawn since it last was (a second or two of frames).
        uint64_t idleUses = 6000;
    };

    explicit SdlTextCache(MakeTexture i_makeTexture);
    SdlTextCache(MakeTexture i_makeTexture, Limits i_limits);
    ~SdlTextCache();

    // i_pixelScale: output pixels per canvas unit; glyphs are rendered at output size so they stay sharp.
    std::optional<TextImage> Render(const TextRequest& i_request, float i_pixelScale);
    void Clear();
    // Takes effect from the next string rendered.
    void SetLimits(Limits i_limits);
    size_t cachedStrings() const { return strings.size(); }
    size_t cachedBytes() const { return bytes; }
    size_t openFonts() const { return fonts.size(); }

private:
    struct Entry
    {
        TextImage image;
        uint64_t lastUse;
        size_t bytes;
    };
    struct OpenedFont
    {
        void* font;
        uint64_t lastUse;
    };
    void* OpenFont(const std::filesystem::path& i_font, int i_pixels);
    void Trim();
    void DropIdle();
    void CloseLeastUsedFont();

    MakeTexture makeTexture;
    Limits limits;
    size_t bytes = 0;
    std::map<std::pair<std::string, int>, OpenedFont> fonts;
    std::set<std::string> missingFonts;
    std::unordered_map<std::string, Entry> strings;
    uint64_t useCounter = 0;
    uint64_t lastSweep = 0;
};

} // namespace Engine

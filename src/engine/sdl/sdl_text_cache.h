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

// Fonts opened once per pixel size, and rendered strings kept until they have not been drawn for a while.
class SdlTextCache
{
public:
    using MakeTexture = std::function<std::shared_ptr<Texture>(SDL_Surface*)>;

    explicit SdlTextCache(MakeTexture i_makeTexture);
    ~SdlTextCache();

    // i_pixelScale: output pixels per canvas unit; glyphs are rendered at output size so they stay sharp.
    std::optional<TextImage> Render(const TextRequest& i_request, float i_pixelScale);
    void Clear();
    size_t cachedStrings() const { return strings.size(); }

private:
    struct Entry
    {
        TextImage image;
        uint64_t lastUse;
    };
    void* OpenFont(const std::filesystem::path& i_font, int i_pixels);
    void Trim();

    static constexpr size_t kMaxStrings = 600;

    MakeTexture makeTexture;
    std::map<std::pair<std::string, int>, void*> fonts;
    std::set<std::string> missingFonts;
    std::unordered_map<std::string, Entry> strings;
    uint64_t useCounter = 0;
};

} // namespace Engine

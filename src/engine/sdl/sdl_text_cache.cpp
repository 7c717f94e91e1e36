/*
 * Renders strings with SDL_ttf and keeps the resulting textures, so a label drawn every frame is
 * rasterised once. Render looks the string up first, and on a miss opens the font, rasterises,
 * stores the image and trims the store. Fonts are kept open per path and pixel size.
 */
#include "engine/sdl/sdl_text_cache.h"

#include "engine/debug.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {

SdlTextCache::SdlTextCache(MakeTexture i_makeTexture) : makeTexture(std::move(i_makeTexture)) {}

SdlTextCache::~SdlTextCache()
{
    Clear();
}

// Missing fonts stay on record, so a resize does not bring another try or warning for them.
void SdlTextCache::Clear()
{
    strings.clear();
    for (auto& [key, font] : fonts)
        if (font) TTF_CloseFont(static_cast<TTF_Font*>(font));
    fonts.clear();
}

void* SdlTextCache::OpenFont(const std::filesystem::path& i_font, int i_pixels)
{
    const std::string path = i_font.string();
    auto key = std::make_pair(path, i_pixels);
    if (auto found = fonts.find(key); found != fonts.end()) return found->second;
    // Failure is recorded by path alone: once one size fails, no further size of that file is
    // tried.
    if (missingFonts.contains(path)) return nullptr;
    TTF_Font* font = TTF_OpenFont(path.c_str(), i_pixels);
    if (!font) {
        missingFonts.insert(path);
        Debug::LogWarning("Font " + path + " cannot be opened; its labels are not drawn: " + TTF_GetError());
        return nullptr;
    }
    fonts[key] = font;
    return font;
}

std::optional<TextImage> SdlTextCache::Render(const TextRequest& i_request, float i_pixelScale)
{
    if (i_request.text.empty() || i_pixelScale <= 0 || i_request.size <= 0 || !TTF_WasInit())
        return std::nullopt;
    // Size 16 at scale 1.5 gives 24 pixels.
    const int pixels = std::max(1, static_cast<int>(std::lround(i_request.size * i_pixelScale)));
    // For SDL_ttf a wrap of 0 means breaking at newlines only, so a very narrow width is raised to
    // 1 to keep it wrapping.
    const int wrapPixels = i_request.wrapWidth > 0
                               ? std::max(1, static_cast<int>(std::floor(i_request.wrapWidth * i_pixelScale)))
                               : 0;
    std::string key = i_request.font.string();
    // The separator keeps fields apart: size 12 with wrap 34 must not equal size 123 with wrap 4.
    key += '\x1f' + std::to_string(pixels) + '\x1f' + std::to_string(wrapPixels) + '\x1f' +
           std::to_string(static_cast<int>(i_request.align)) + '\x1f' + i_request.text;
    if (auto found = strings.find(key); found != strings.end()) {
        found->second.lastUse = ++useCounter;
        return found->second.image;
    }

    auto* font = static_cast<TTF_Font*>(OpenFont(i_request.font, pixels));
    if (!font) return std::nullopt;
    const int align = i_request.align == HorizontalAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                      : i_request.align == HorizontalAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_LEFT;
    // Alignment is stored in the font, which other labels share, so it is set before each
    // rendering.
    TTF_SetFontWrappedAlign(font, align);
    // White glyphs: the colour is a tint at draw time, so recolouring a label costs no new texture.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, i_request.text.c_str(),
                                                          SDL_Color{255, 255, 255, 255}, wrapPixels);
    if (!surface) {
        Debug::LogWarning("Text \"" + i_request.text.substr(0, 40) +
                          "\" cannot be rendered: " + TTF_GetError());
        return std::nullopt;
    }
    // Dividing by the scale returns the size to canvas units: 48 pixels at scale 1.5 measure 32.
    TextImage image{makeTexture(surface), Vec2(surface->w / i_pixelScale, surface->h / i_pixelScale)};
    SDL_FreeSurface(surface);
    // A failed texture is not stored, so the next request tries again.
    if (!image.texture) return std::nullopt;
    strings[key] = Entry{image, ++useCounter};
    Trim();
    return image;
}

void SdlTextCache::Trim()
{
    if (strings.size() <= kMaxStrings) return;
    // Drop the least recently drawn quarter at once, so trimming stays rare.
    std::vector<uint64_t> uses;
    uses.reserve(strings.size());
    for (const auto& [key, entry] : strings)
        uses.push_back(entry.lastUse);
    // Each use gets its own counter value, so exactly the entries before the cut are dropped: 100
    // of 401. The entry just added has the highest value and stays.
    auto cut = uses.begin() + static_cast<std::ptrdiff_t>(uses.size() / 4);
    std::nth_element(uses.begin(), cut, uses.end());
    const uint64_t threshold = *cut;
    std::erase_if(strings, [threshold](const auto& i_item) { return i_item.second.lastUse < threshold; });
}

} // namespace Engine

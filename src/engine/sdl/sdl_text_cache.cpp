/*
 * Turns text requests into textures and keeps them by everything that shapes their pixels. Render
 * looks for a finished string first; otherwise it gets a font from OpenFont, rasterises the text
 * and passes the surface to the texture maker. One counter stamps both string and font use, and
 * those stamps decide what goes: DropIdle removes strings long undrawn, Trim enforces the string
 * limits and CloseLeastUsedFont the font limit. The byte total must change together with the
 * string map.
 */
#include "engine/sdl/sdl_text_cache.h"

#include "engine/debug.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {

SdlTextCache::SdlTextCache(MakeTexture i_makeTexture) : SdlTextCache(std::move(i_makeTexture), Limits{}) {}

SdlTextCache::SdlTextCache(MakeTexture i_makeTexture, Limits i_limits) : makeTexture(std::move(i_makeTexture))
{
    // Goes through SetLimits so the minimums apply to the constructor's limits too.
    SetLimits(i_limits);
}

void SdlTextCache::SetLimits(Limits i_limits)
{
    limits = i_limits;
    // With at least four strings, the quarter that Trim frees is never rounded down to zero.
    limits.strings = std::max<size_t>(limits.strings, 4);
    limits.fonts = std::max<size_t>(limits.fonts, 1);
}

SdlTextCache::~SdlTextCache()
{
    Clear();
}

// Fonts that could not be opened stay remembered and the use counter runs on, so clearing on a
// resize does not retry missing files.
void SdlTextCache::Clear()
{
    strings.clear();
    bytes = 0;
    for (auto& [key, opened] : fonts)
        if (opened.font) TTF_CloseFont(static_cast<TTF_Font*>(opened.font));
    fonts.clear();
}

// The cache keeps ownership of the returned font. The pointer holds only until the font is evicted
// or Clear runs, so it is used at once and not stored.
void* SdlTextCache::OpenFont(const std::filesystem::path& i_font, int i_pixels)
{
    const std::string path = i_font.string();
    auto key = std::make_pair(path, i_pixels);
    if (auto found = fonts.find(key); found != fonts.end()) {
        found->second.lastUse = ++useCounter;
        return found->second.font;
    }
    // Failures are remembered by path alone: a font missing at one size is not tried at another,
    // and is warned about once.
    if (missingFonts.contains(path)) return nullptr;
    TTF_Font* font = TTF_OpenFont(path.c_str(), i_pixels);
    if (!font) {
        missingFonts.insert(path);
        Debug::LogWarning("Font " + path + " cannot be opened; its labels are not drawn: " + TTF_GetError());
        return nullptr;
    }
    // Room is made before the new font goes in, so the font about to be used cannot be the one
    // closed.
    if (fonts.size() >= limits.fonts) CloseLeastUsedFont();
    fonts[key] = OpenedFont{font, ++useCounter};
    return font;
}

void SdlTextCache::CloseLeastUsedFont()
{
    // The strings already rendered with it keep their textures.
    auto oldest = std::min_element(fonts.begin(), fonts.end(), [](const auto& a, const auto& b) {
        return a.second.lastUse < b.second.lastUse;
    });
    if (oldest == fonts.end()) return;
    if (oldest->second.font) TTF_CloseFont(static_cast<TTF_Font*>(oldest->second.font));
    fonts.erase(oldest);
}

// Gives the texture with its size in canvas units, or none for empty text, a size or scale not
// above zero, or a font or render failure.
std::optional<TextImage> SdlTextCache::Render(const TextRequest& i_request, float i_pixelScale)
{
    if (i_request.text.empty() || i_pixelScale <= 0 || i_request.size <= 0 || !TTF_WasInit())
        return std::nullopt;
    // Size 18 at scale 1.5 opens the font at 27 pixels; tiny labels still get one pixel.
    const int pixels = std::max(1, static_cast<int>(std::lround(i_request.size * i_pixelScale)));
    // Zero makes SDL_ttf break at line feeds only, so a real wrap width is kept at 1 or more.
    const int wrapPixels = i_request.wrapWidth > 0
                               ? std::max(1, static_cast<int>(std::floor(i_request.wrapWidth * i_pixelScale)))
                               : 0;
    // Colour is left out because it is applied as a tint. The separator keeps neighbouring numbers
    // apart: 12 and 3 must not read like 1 and 23.
    std::string key = i_request.font.string();
    key += '\x1f' + std::to_string(pixels) + '\x1f' + std::to_string(wrapPixels) + '\x1f' +
           std::to_string(static_cast<int>(i_request.align)) + '\x1f' + i_request.text;
    // Runs before the lookup, so the sweep cannot invalidate an iterator in use.
    if (useCounter - lastSweep >= 1024) DropIdle();
    if (auto found = strings.find(key); found != strings.end()) {
        found->second.lastUse = ++useCounter;
        return found->second.image;
    }

    auto* font = static_cast<TTF_Font*>(OpenFont(i_request.font, pixels));
    if (!font) return std::nullopt;
    const int align = i_request.align == HorizontalAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                      : i_request.align == HorizontalAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_LEFT;
    // Alignment is a setting of the font, which strings of other alignments share, so it is set
    // before each rendering.
    TTF_SetFontWrappedAlign(font, align);
    // White glyphs: the colour is a tint at draw time, so recolouring a label costs no new texture.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, i_request.text.c_str(),
                                                          SDL_Color{255, 255, 255, 255}, wrapPixels);
    if (!surface) {
        Debug::LogWarning("Text \"" + i_request.text.substr(0, 40) +
                          "\" cannot be rendered: " + TTF_GetError());
        return std::nullopt;
    }
    // Dividing by the scale returns to canvas units: 54 pixels at scale 1.5 are 36 units.
    TextImage image{makeTexture(surface), Vec2(surface->w / i_pixelScale, surface->h / i_pixelScale)};
    SDL_FreeSurface(surface);
    // A failed texture is not cached, so the next request tries again.
    if (!image.texture) return std::nullopt;
    const size_t size = static_cast<size_t>(image.texture->width()) * static_cast<size_t>(image.texture->height()) * 4;
    strings[key] = Entry{image, ++useCounter, size};
    bytes += size;
    Trim();
    return image;
}

void SdlTextCache::DropIdle()
{
    lastSweep = useCounter;
    // Without this the unsigned subtraction below would wrap and every string would be dropped.
    if (useCounter <= limits.idleUses) return;
    // At 7168 uses with 6000 allowed the threshold is 1168: a string last used at 1167 goes, one
    // used at 1168 stays.
    const uint64_t threshold = useCounter - limits.idleUses;
    std::erase_if(strings, [this, threshold](const auto& i_item) {
        if (i_item.second.lastUse >= threshold) return false;
        bytes -= i_item.second.bytes;
        return true;
    });
}

void SdlTextCache::Trim()
{
    if (strings.size() <= limits.strings && bytes <= limits.bytes) return;
    // Drop the least recently drawn until a quarter of each limit is free, so trimming stays rare; the
    // string just rendered is the newest and stays.
    std::vector<std::pair<uint64_t, size_t>> uses; // last use, size
    uses.reserve(strings.size());
    for (const auto& [key, entry] : strings)
        uses.emplace_back(entry.lastUse, entry.bytes);
    std::sort(uses.begin(), uses.end());
    // A limit of 600 strings trims down to 450, and 8 MiB down to 6 MiB.
    const size_t keepStrings = limits.strings - limits.strings / 4;
    const size_t keepBytes = limits.bytes - limits.bytes / 4;
    size_t count = strings.size(), total = bytes;
    uint64_t threshold = 0;
    // Stopping before the last element spares the newest string even when it alone exceeds the
    // byte limit.
    for (size_t i = 0; i + 1 < uses.size() && (count > keepStrings || total > keepBytes); ++i) {
        // Each use has its own counter value, so erasing below this threshold removes exactly the
        // strings counted here and the new byte total is right.
        threshold = uses[i].first + 1;
        --count;
        total -= uses[i].second;
    }
    std::erase_if(strings, [threshold](const auto& i_item) { return i_item.second.lastUse < threshold; });
    bytes = total;
}

} // namespace Engine

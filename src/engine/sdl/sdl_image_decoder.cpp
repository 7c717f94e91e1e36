/*
 * Turns the bytes of an encoded image into tightly packed RGBA pixels, using SDL_image to decode
 * and SDL to convert. Each failure returns nothing and, if the caller gave a string, puts the
 * reason in it.
 */
#include "engine/render/image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace Engine {

std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> i_bytes, std::string* o_error)
{
    constexpr int kLargestSide = 8192;
    auto fail = [o_error](std::string i_why) -> std::optional<DecodedImage> {
        if (o_error) *o_error = std::move(i_why);
        return std::nullopt;
    };
    if (i_bytes.empty()) return fail("no bytes");
    SDL_RWops* source = SDL_RWFromConstMem(i_bytes.data(), static_cast<int>(i_bytes.size()));
    if (!source) return fail(SDL_GetError());
    // The 1 hands the source over: SDL_image closes it whether or not loading succeeds.
    SDL_Surface* loaded = IMG_Load_RW(source, 1);
    if (!loaded) return fail(std::string("not an image: ") + IMG_GetError());
    // Checked before conversion, so an oversized image costs no second surface.
    if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > kLargestSide || loaded->h > kLargestSide) {
        SDL_FreeSurface(loaded);
        return fail("the image is larger than " + std::to_string(kLargestSide) + " pixels a side");
    }
    // R, G, B, A bytes in memory whatever the machine: the order CreateTexture takes.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return fail(SDL_GetError());
    DecodedImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    image.rgba.resize(row * static_cast<std::size_t>(image.height));
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may exceed width * 4; the padding is left out of
    // the result.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(image.rgba.data() + row * static_cast<std::size_t>(y),
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

} // namespace Engine

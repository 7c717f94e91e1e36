#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Engine {

// Pixels decoded from an image file's bytes: straight RGBA, row after row, as CreateTexture takes them.
struct DecodedImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// PNG, JPEG and the other formats the backend reads, from memory; none, with the reason, for bytes that
// are not an image (or one larger than 8192 pixels a side). Any thread.
std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> i_bytes, std::string* o_error = nullptr);

} // namespace Engine

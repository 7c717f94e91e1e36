#pragma once

#include "engine/math.h"

#include <memory>
#include <string>

namespace Engine {

class Texture;

// A picture to draw: an art file by name (loaded by the screen when first drawn) or a texture made in
// code, and the part of it to show.
struct Sprite
{
    std::string name;                 // relative to the assets root, e.g. "art/logo" (".png" implied)
    std::shared_ptr<Texture> texture; // made from pixels; wins over the name
    RectF source;                     // texture pixels; empty shows the whole texture

    static Sprite Named(std::string i_name, RectF i_source = {})
    {
        return {std::move(i_name), nullptr, i_source};
    }
    static Sprite FromTexture(std::shared_ptr<Texture> i_texture, RectF i_source = {})
    {
        return {{}, std::move(i_texture), i_source};
    }
    bool empty() const { return name.empty() && !texture; }
};

} // namespace Engine

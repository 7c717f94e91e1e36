/*
 * Works out a sprite's source rect, world size and mirroring, then hands one centred quad to
 * DrawWorldQuad.
 */
#include "engine/sprites/sprite_renderer.h"

#include "engine/render/render_device.h"
#include "engine/render/transform.h"
#include "engine/sprites/world_quad.h"

namespace Engine {

void SpriteRenderer::DrawWorld(Screen& i_screen)
{
    if (sprite.empty()) return;
    const Texture* texture = i_screen.Resolve(sprite);
    if (!texture) return;
    RectF source = sprite.source;
    if (source.w <= 0 || source.h <= 0)
        source = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    Vec2 extent = size;
    // A source 128 pixels wide at 100 pixels per unit becomes 1.28 units.
    if (extent.x <= 0 || extent.y <= 0) extent = Vec2{source.w, source.h} / i_screen.world.pixelsPerUnit;
    const Transform* transform = GetComponent<Transform>();
    Affine2D toWorld = transform ? transform->LocalToWorld() : Affine2D{};
    // The flip applies before the object's transform, and the quad is centred on the origin, so
    // the sprite mirrors in place.
    toWorld = toWorld * Affine2D::Scale({flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f});
    DrawWorldQuad(i_screen, toWorld, {-extent.x / 2, -extent.y / 2, extent.x, extent.y}, texture, source,
                  color, color);
}

} // namespace Engine

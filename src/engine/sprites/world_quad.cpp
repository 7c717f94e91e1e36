/*
 * Maps a local rect's four corners through the object's transform and the world view onto the
 * canvas, then picks the device call that can draw it. Nothing is drawn when both colours are
 * fully transparent.
 */
#include "engine/sprites/world_quad.h"

#include "engine/render/render_device.h"
#include "engine/render/screen.h"

namespace Engine {

void DrawWorldQuad(Screen& i_screen, const Affine2D& i_toWorld, const RectF& i_local,
                   const Texture* i_texture, const RectF& i_source, Color i_top, Color i_bottom)
{
    if (i_top.a <= 0 && i_bottom.a <= 0) return;
    // i_local.y is the bottom edge in world units (y up); the corners go top-left first as the device wants.
    const RectF& r = i_local;
    const Vec2 local[4] = {{r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}, {r.x, r.y}};
    Vec2 corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = i_screen.world.WorldToCanvas(i_toWorld.Apply(local[i]));
    RectF source = i_source;
    // An empty source rect stands for the whole texture.
    if (i_texture && (source.w <= 0 || source.h <= 0))
        source = {0, 0, static_cast<float>(i_texture->width()), static_cast<float>(i_texture->height())};
    // DrawQuad takes a single tint, so a gradient or an untextured fill goes through triangles
    // with a colour on each vertex.
    if (i_texture && i_top == i_bottom) {
        i_screen.device().DrawQuad(*i_texture, source, corners, i_top);
        return;
    }
    Vec2 uv[4];
    if (i_texture) {
        const float tw = static_cast<float>(i_texture->width()), th = static_cast<float>(i_texture->height());
        // Source pixels become fractions of the texture: x = 64 in a texture 256 wide gives 0.25.
        uv[0] = {source.x / tw, source.y / th};
        uv[1] = {(source.x + source.w) / tw, source.y / th};
        uv[2] = {(source.x + source.w) / tw, (source.y + source.h) / th};
        uv[3] = {source.x / tw, (source.y + source.h) / th};
    }
    const Color colors[4] = {i_top, i_top, i_bottom, i_bottom};
    // Two triangles sharing the diagonal from top-left to bottom-right.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    Vertex vertices[6];
    for (int i = 0; i < 6; ++i)
        vertices[i] = Vertex{corners[order[i]], colors[order[i]], uv[order[i]]};
    i_screen.device().DrawTriangles(i_texture, vertices);
}

} // namespace Engine

/*
 * Draws a UI rectangle, textured or plain, with an optional vertical gradient. DrawGraphic settles
 * the texture, the two colours and the source rectangle, then chooses between nine slices, a
 * partial fill and the whole image. Rectangular parts go through DrawPiece, which picks a device
 * call to suit the colours and the transform; a radial fill goes through DrawRadial, which builds
 * its own triangles. Shapes are worked out in the element's local rectangle, where y grows
 * downwards, and toCanvas is applied when corners or vertices are made.
 */
#include "engine/ui/image.h"

#include "engine/render/render_device.h"
#include "engine/render/screen.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {

namespace {

constexpr float kPi = 3.14159265358979f;

Color GradientAt(Color i_top, Color i_bottom, const RectF& i_rect, float i_y)
{
    // A rectangle from y 10 with height 40 gives a quarter of the way to the bottom colour at y
    // 20. The height check avoids dividing by zero.
    return i_rect.h > 0 ? Color::Lerp(i_top, i_bottom, Clamp01((i_y - i_rect.y) / i_rect.h)) : i_top;
}

Vec2 UvOf(const Texture* i_texture, const RectF& i_source, const RectF& i_local, Vec2 i_point)
{
    if (!i_texture || i_local.w == 0 || i_local.h == 0) return {};
    const float fx = (i_point.x - i_local.x) / i_local.w, fy = (i_point.y - i_local.y) / i_local.h;
    // Source pixels become fractions of the texture: a point a quarter across, in a source from x
    // 64 and 32 wide on a 128-wide texture, gets (64 + 8) / 128 = 0.5625.
    return {(i_source.x + fx * i_source.w) / static_cast<float>(i_texture->width()),
            (i_source.y + fy * i_source.h) / static_cast<float>(i_texture->height())};
}

} // namespace

void Image::DrawGraphic(UiDrawContext& i_context, const RectTransform::Frame& i_frame)
{
    const Texture* texture = nullptr;
    if (!sprite.empty()) {
        texture = i_context.screen.Resolve(sprite);
        // A sprite that is set but does not resolve draws nothing, while an empty sprite goes on
        // as a plain coloured shape.
        if (!texture) return;
    }
    const Color top = DrawColor(i_context.alpha);
    // Dividing top.a by the image's own alpha leaves the fade from the tint and the groups, which
    // the bottom colour must share. With an opaque tint, color.a 0.5 and group alpha 0.5, top.a is
    // 0.25, the fade 0.5, and a bottom alpha of 0.8 becomes 0.4. The lower bound keeps a zero
    // color.a from dividing by zero.
    const Color bottom = gradientBottom
                             ? gradientBottom->WithAlpha(gradientBottom->a * top.a / std::max(color.a, 1e-6f))
                             : top;
    if (top.a <= 0 && bottom.a <= 0) return;

    const RectF full = i_frame.rect;
    RectF source = sprite.source;
    if (texture && (source.w <= 0 || source.h <= 0))
        source = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};

    auto drawOne = [&](const Piece& i_piece) {
        // Colours are sampled at the piece's own edges within the full rectangle, so neighbouring
        // slices continue one gradient instead of restarting it.
        DrawPiece(i_context, i_frame, texture, i_piece, GradientAt(top, bottom, full, i_piece.local.y),
                  GradientAt(top, bottom, full, i_piece.local.y + i_piece.local.h));
    };

    if (type == Type::Sliced && texture) {
        const float l = border.left * borderScale, t = border.top * borderScale;
        const float r = border.right * borderScale, b = border.bottom * borderScale;
        // borderScale changes the drawn border but not the source one. With width 100, borders of
        // 10 and scale 2, the columns lie at 0, 20, 80, 100, while a 30-wide source is cut at 0,
        // 10, 20, 30.
        const float xs[4] = {full.x, full.x + l, full.x + full.w - r, full.x + full.w};
        const float ys[4] = {full.y, full.y + t, full.y + full.h - b, full.y + full.h};
        const float us[4] = {source.x, source.x + border.left, source.x + source.w - border.right,
                             source.x + source.w};
        const float vs[4] = {source.y, source.y + border.top, source.y + source.h - border.bottom,
                             source.y + source.h};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                const Piece piece{{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]},
                                  {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]}};
                // A zero border gives an empty slice, and borders wider than the rectangle a
                // negative middle: two 20-unit edges in a width of 30 leave -10. Both are skipped.
                if (piece.local.w > 0 && piece.local.h > 0 && piece.source.w > 0 && piece.source.h > 0)
                    drawOne(piece);
            }
        return;
    }

    if (type == Type::Filled) {
        const float amount = Clamp01(fillAmount);
        if (amount <= 0) return;
        if (fillMethod == FillMethod::Radial360) {
            DrawRadial(i_context, i_frame, texture, source, top, bottom);
            return;
        }
        // The local and source rectangles shrink by the same share, so the image is uncovered
        // rather than squeezed. At amount 0.25 and origin 1, a 200-wide bar draws its last 50
        // units, from offset 150, with the last quarter of the source.
        Piece piece{full, source};
        if (fillMethod == FillMethod::Horizontal) {
            piece.local.w = full.w * amount;
            piece.source.w = source.w * amount;
            if (fillOrigin == 1) {
                piece.local.x = full.x + full.w - piece.local.w;
                piece.source.x = source.x + source.w - piece.source.w;
            }
        } else {
            piece.local.h = full.h * amount;
            piece.source.h = source.h * amount;
            // Origin 0 keeps the bottom edge fixed, which means moving the start down as y grows
            // downwards; other values fill from the top.
            if (fillOrigin == 0) {
                piece.local.y = full.y + full.h - piece.local.h;
                piece.source.y = source.y + source.h - piece.source.h;
            }
        }
        drawOne(piece);
        return;
    }

    Piece piece{full, source};
    if (preserveAspect && texture && source.w > 0 && source.h > 0 && full.w > 0 && full.h > 0) {
        // The smaller scale makes both sides fit: a 50 by 50 source in a 200 by 100 rectangle
        // takes min(4, 2) = 2, giving 100 by 100 with 50 units free left and right.
        const float scale = std::min(full.w / source.w, full.h / source.h);
        const Vec2 size{source.w * scale, source.h * scale};
        piece.local = {full.x + (full.w - size.x) / 2, full.y + (full.h - size.y) / 2, size.x, size.y};
    }
    drawOne(piece);
}

void Image::DrawPiece(UiDrawContext& i_context, const RectTransform::Frame& i_frame, const Texture* i_texture,
                      const Piece& i_piece, Color i_top, Color i_bottom) const
{
    const RectF& r = i_piece.local;
    // Clockwise from the top left; the rectangle fill relies on 0 and 2 being opposite corners,
    // and the triangles share that diagonal.
    const Vec2 local[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    Vec2 corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = i_frame.toCanvas.Apply(local[i]);
    const bool flat = i_top == i_bottom;
    if (flat && i_texture) {
        i_context.device.DrawQuad(*i_texture, i_piece.source, corners, i_top);
        return;
    }
    // FillRect receives just a position and a size, so a rotated plain piece has to go on to the
    // triangles, as gradients do.
    if (flat && i_frame.toCanvas.IsAxisAligned()) {
        i_context.device.FillRect(
            {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y}, i_top);
        return;
    }
    const Color colors[4] = {i_top, i_top, i_bottom, i_bottom};
    Vertex vertices[6];
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
        const int k = order[i];
        vertices[i] = Vertex{corners[k], colors[k], UvOf(i_texture, i_piece.source, r, local[k])};
    }
    i_context.device.DrawTriangles(i_texture, vertices);
}

void Image::DrawRadial(UiDrawContext& i_context, const RectTransform::Frame& i_frame,
                       const Texture* i_texture, RectF i_source, Color i_top, Color i_bottom) const
{
    const RectF& r = i_frame.rect;
    const Vec2 center = r.Center();
    const float hw = r.w / 2, hh = r.h / 2;
    if (hw <= 0 || hh <= 0) return;
    const float sweep = Clamp01(fillAmount) * 2 * kPi;
    auto vertex = [&](Vec2 i_local) {
        return Vertex{i_frame.toCanvas.Apply(i_local), GradientAt(i_top, i_bottom, r, i_local.y),
                      UvOf(i_texture, i_source, r, i_local)};
    };
    if (ringWidth > 0) {
        // An ellipse band: two triangles per step between its outer and inner edges.
        constexpr int kRingSteps = 96;
        // Steps follow the filled share, keeping them at about 3.75 degrees: a quarter ring takes
        // 24. The minimum of 1 keeps the divisions below valid.
        const int steps = std::max(1, static_cast<int>(std::ceil(kRingSteps * Clamp01(fillAmount))));
        // A ring at least as wide as both half sizes has inner radii of 0 and becomes a full
        // ellipse sector.
        const float iw = std::max(0.0f, hw - ringWidth), ih = std::max(0.0f, hh - ringWidth);
        auto at = [&](float i_angle, float i_rx, float i_ry) {
            const float dx = (fillClockwise ? 1.0f : -1.0f) * std::sin(i_angle), dy = -std::cos(i_angle);
            return Vec2{center.x + dx * i_rx, center.y + dy * i_ry};
        };
        std::vector<Vertex> band;
        band.reserve(static_cast<size_t>(steps) * 6);
        for (int i = 0; i < steps; ++i) {
            const float a0 = sweep * static_cast<float>(i) / static_cast<float>(steps);
            const float a1 = sweep * static_cast<float>(i + 1) / static_cast<float>(steps);
            const Vertex o0 = vertex(at(a0, hw, hh)), o1 = vertex(at(a1, hw, hh));
            const Vertex n0 = vertex(at(a0, iw, ih)), n1 = vertex(at(a1, iw, ih));
            band.insert(band.end(), {o0, o1, n1, o0, n1, n0});
        }
        i_context.device.DrawTriangles(i_texture, band);
        return;
    }
    // Angles measured from the top, clockwise on the screen; the rect's corners must be fan points or
    // the fill would cut across them.
    std::vector<float> angles;
    constexpr int kSteps = 48;
    for (int i = 0; i <= kSteps; ++i)
        angles.push_back(sweep * static_cast<float>(i) / kSteps);
    // The angle from straight up to the top right corner; the others follow by symmetry. In a
    // square they are 45, 135, 225 and 315 degrees, and a half fill adds the first two.
    const float cornerAngle = std::atan2(hw, hh);
    for (float corner : {cornerAngle, kPi - cornerAngle, kPi + cornerAngle, 2 * kPi - cornerAngle})
        if (corner < sweep) angles.push_back(corner);
    // The corners were appended after the even steps, and the fan joins neighbouring entries, so
    // they must be in order.
    std::sort(angles.begin(), angles.end());

    auto boundary = [&](float i_angle) {
        const float dx = (fillClockwise ? 1.0f : -1.0f) * std::sin(i_angle), dy = -std::cos(i_angle);
        // The ray ends at whichever side it meets first; 1e30 stands in for a side it runs
        // parallel to. With half sizes 50 and 20 at 45 degrees, the distances are about 70.7 and
        // 28.3, so it stops on the top edge, 20 units across.
        const float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f,
                                 std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f);
        return Vec2{center.x + dx * t, center.y + dy * t};
    };
    std::vector<Vertex> vertices;
    vertices.reserve(angles.size() * 3);
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        // A corner can coincide with a step, as 45 degrees does in a full square, and would add a
        // triangle with no area.
        if (angles[i + 1] - angles[i] <= 1e-6f) continue;
        vertices.push_back(vertex(center));
        vertices.push_back(vertex(boundary(angles[i])));
        vertices.push_back(vertex(boundary(angles[i + 1])));
    }
    i_context.device.DrawTriangles(i_texture, vertices);
}

} // namespace Engine

/*
 * Turns the window cells of a pay line into quads on the canvas and decides when they are seen.
 * Instantiate builds the wanted kind and copies the template's settings; Create then ties it to
 * its line, raises the copied sorting order and fixes the segment colours, so it has to come
 * second. Drawing goes through DrawWorld, which projects the cells and hands the points to the
 * kind's DrawLine. Flashing and burning draw nothing themselves: a tween moves flashAlpha, a
 * routine switches visible, and the next DrawWorld picks both up.
 */
#include "slot/win/slot_line_renderer.h"

#include "core/game_settings.h"
#include "engine/game_object.h"
#include "engine/render/render_device.h"
#include "engine/render/transform.h"
#include "engine/time.h"
#include "slot/reels/slot_symbol.h"
#include "slot/tween/tween_simple.h"
#include "slot/win/line_behavior.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr double kBurnSeconds = 0.25; // 15 frames at 60 frames a second

// Clamped before scaling, so a channel outside 0..1 cannot wrap round in the cast. 0.5 becomes
// 127.5, which lround takes to 128.
uint8_t Byte(float i_channel)
{
    return static_cast<uint8_t>(std::lround(std::clamp(i_channel, 0.0f, 1.0f) * 255.0f));
}

// i_at counts pixels, not bytes; the caller has already sized the buffer to four bytes a pixel.
void PutPixel(std::vector<uint8_t>& o_rgba, size_t i_at, Engine::Color i_color)
{
    o_rgba[i_at * 4 + 0] = Byte(i_color.r);
    o_rgba[i_at * 4 + 1] = Byte(i_color.g);
    o_rgba[i_at * 4 + 2] = Byte(i_color.b);
    o_rgba[i_at * 4 + 3] = Byte(i_color.a);
}

// A quad from a to b, i_width wide, as the corners DrawQuad and the triangle lists take.
void SegmentCorners(Engine::Vec2 a, Engine::Vec2 b, float i_width, Engine::Vec2 (&o_corners)[4])
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    // The floor keeps the division defined when a and b coincide; the normal is then zero and the
    // quad has no area.
    const float length = std::max(1e-4f, std::sqrt(dx * dx + dy * dy));
    // The direction turned a quarter and scaled to half the width: from (0,0) to (10,0) at width
    // 4, n is (0,2) and the corners are (0,2), (10,2), (10,-2), (0,-2).
    const Engine::Vec2 n{-dy / length * i_width / 2, dx / length * i_width / 2};
    o_corners[0] = {a.x + n.x, a.y + n.y};
    o_corners[1] = {b.x + n.x, b.y + n.y};
    o_corners[2] = {b.x - n.x, b.y - n.y};
    o_corners[3] = {a.x - n.x, a.y - n.y};
}

void DotCorners(Engine::Vec2 c, float i_size, Engine::Vec2 (&o_corners)[4])
{
    const float h = i_size / 2;
    o_corners[0] = {c.x - h, c.y - h};
    o_corners[1] = {c.x + h, c.y - h};
    o_corners[2] = {c.x + h, c.y + h};
    o_corners[3] = {c.x - h, c.y + h};
}

void AddQuad(std::vector<Engine::Vertex>& o_vertices, const Engine::Vec2 (&i_corners)[4],
             Engine::Color i_color)
{
    // In the corner order of SegmentCorners u runs from a to b and v across, which is what
    // stretches the gradient texture along a segment.
    static constexpr Engine::Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Two triangles sharing the diagonal 0-2, so every quad adds six vertices.
    for (int idx : {0, 1, 2, 0, 2, 3})
        o_vertices.push_back({i_corners[idx], i_color, uv[idx]});
}

} // namespace

Engine::Color ColorGradient::Evaluate(float i_t) const
{
    if (keys.empty()) return Engine::Color::White();
    if (i_t <= keys.front().first) return keys.front().second;
    // Keys must be in ascending order, as the first one at or past i_t closes the span. With keys
    // at 0.2 and 0.6, 0.3 gives f = 0.25. Two keys at one position make a hard step: the earlier
    // colour holds at that position, the later one just past it.
    for (size_t k = 1; k < keys.size(); ++k)
        if (i_t <= keys[k].first) {
            const float span = keys[k].first - keys[k - 1].first;
            const float f = span > 0 ? (i_t - keys[k - 1].first) / span : 1.0f;
            return Engine::Color::Lerp(keys[k - 1].second, keys[k].second, f);
        }
    return keys.back().second;
}

SlotLineRenderer* SlotLineRenderer::Instantiate(const SlotLineRendererTemplate& i_template,
                                                Engine::GameObject* i_parent)
{
    Engine::GameObject* object = Engine::GameObject::Create("LineRenderer", i_parent);
    SlotLineRenderer* renderer = nullptr;
    switch (i_template.kind) {
    case ELineRendererKind::Gradient:
        renderer = object->AddComponent<GradientLineRenderer>();
        break;
    case ELineRendererKind::Dot:
        renderer = object->AddComponent<DotLineRenderer>();
        break;
    case ELineRendererKind::Solid:
        renderer = object->AddComponent<SolidLineRenderer>();
        break;
    }
    // The template's address is kept, so the template must live as long as lineCreator is used.
    renderer->lineCreator = &i_template;
    // These are copies: changing the template later leaves existing renderers as they are.
    renderer->gradient = i_template.gradient;
    renderer->useBehColor = i_template.useBehColor;
    renderer->width = i_template.width;
    renderer->dotSize = i_template.dotSize;
    renderer->sortingOrder = i_template.sortingOrder;
    renderer->sortingLayerID = i_template.sortingLayerID;
    return renderer;
}

void SlotLineRenderer::Create(LinesController* i_linesController, LineBehavior* i_lineBehavior)
{
    linesController = i_linesController;
    lineBehavior = i_lineBehavior;
    // A snapshot of the line's cells; without a line the list is empty and nothing is drawn.
    rayCasters = i_lineBehavior ? i_lineBehavior->rayCasters : std::vector<SlotSymbol*>{};
    // Each line draws a little above the one made before it, so crossings read the same every time.
    AddSortingOrder = AddSortingOrder >= 100 ? 0 : AddSortingOrder + 1;
    // The counter is shared by all renderers, and the remainder keeps the offset within 0..3: with
    // a base order of 5, the first four lines made get 6, 7, 8 and 5. It adds to the present
    // order, so another Create on the same renderer shifts it again.
    sortingOrder += AddSortingOrder % 4;
    int cells = 0;
    for (const SlotSymbol* cell : rayCasters)
        cells += cell ? 1 : 0;
    // One colour per gap between cells that exist, matching the points CanvasPoints returns: five
    // reels with one cell missing give four points and three segments. No cells at all would give
    // -1, hence the max.
    segmentColors.assign(static_cast<size_t>(std::max(0, cells - 1)), LineColor());
    visible = false;
}

Engine::Color SlotLineRenderer::LineColor() const
{
    return useBehColor && lineBehavior ? lineBehavior->lineInfoColor : Engine::Color::White();
}

void SlotLineRenderer::LineFlashing(bool i_flashing)
{
    // Tested before the cancel, so with the setting off even a call with false leaves the flash
    // state untouched.
    if (const GameSettings* settings = GameSettings::instance(); settings && !settings->showWinningLines)
        return;
    // The earlier flash goes first, or two tweens would write flashAlpha in turn. Resetting it to
    // 1 keeps a line stopped in mid-flash from staying faint.
    SimpleTween::Cancel(gameObject(), false);
    flashing = i_flashing;
    flashAlpha = 1;
    if (!i_flashing) return;
    // One full cosine period a second: alpha starts at 1, reaches 0 halfway and is back at 1 at
    // the end, so the cycle repeats without a jump.
    SimpleTween::Value(gameObject(), 0, kTwoPi, 1.0f)->SetCycled()->SetOnUpdate([this](float i_v) {
        flashAlpha = (std::cos(i_v) + 1) * 0.5f;
    });
}

void SlotLineRenderer::LineBurn(bool i_burn, float i_burnDelay, std::function<void()> i_completeCallBack)
{
    burnCancelled = !i_burn;
    // The earlier burn is stopped so that it cannot hide the line in the middle of the new one.
    // With i_burn false no routine starts and i_completeCallBack is dropped uncalled.
    StopCoroutine(burnRoutine);
    burnRoutine = {};
    SetLineVisible(false);
    if (i_burn) burnRoutine = StartCoroutine(Burn(i_burnDelay, std::move(i_completeCallBack)));
}

Engine::Routine SlotLineRenderer::Burn(float i_burnDelay, std::function<void()> i_completeCallBack)
{
    co_await Engine::WaitForSeconds(std::max(0.0f, i_burnDelay));
    SetLineVisible(true);
    // Shown in every frame that begins within the burn, at least one, whatever the frame rate.
    const double until = Engine::Time::timeAsDouble() + kBurnSeconds;
    // Each check comes at the end of a frame and asks whether the next one, a delta later, still
    // begins inside the burn. At 60 frames a second a frame at 14/60 does and one at 15/60 does
    // not, which makes 15 frames; the small margin keeps rounding from adding another.
    for (bool first = true;
         !burnCancelled && lineBehavior && lineBehavior->IsSelected &&
         (first || Engine::Time::timeAsDouble() + Engine::Time::deltaTime() < until - 1e-6);
         first = false)
        co_await Engine::WaitForEndOfFrame();
    // Reached also when the line loses its selection early, so completion is still reported.
    // Hiding comes first, so whatever the callback shows is not undone here.
    SetLineVisible(false);
    if (i_completeCallBack) i_completeCallBack();
}

std::vector<Engine::Vec2> SlotLineRenderer::CanvasPoints(const Engine::Screen& i_screen,
                                                         float* o_pixelsPerUnit) const
{
    std::vector<Engine::Vec2> points;
    for (const SlotSymbol* cell : rayCasters) {
        // The neighbours of a missing cell are then joined directly.
        if (!cell) continue;
        const auto* transform = cell->GetComponent<Engine::Transform>();
        const Engine::Vec3 p = transform ? transform->position() : Engine::Vec3{};
        points.push_back(i_screen.world.WorldToCanvas({p.x, p.y}));
    }
    if (o_pixelsPerUnit) *o_pixelsPerUnit = i_screen.world.pixelsPerUnit;
    return points;
}

void SlotLineRenderer::DrawWorld(Engine::Screen& i_screen)
{
    if (!visible) return;
    float pixelsPerUnit = 100;
    const std::vector<Engine::Vec2> points = CanvasPoints(i_screen, &pixelsPerUnit);
    // A single point passes: it makes no segment, but the gradient and dot kinds still draw its
    // dot.
    if (points.empty()) return;
    DrawLine(i_screen, points, pixelsPerUnit);
}

// Gradient ----------------------------------------------------------------------------------------------

std::vector<uint8_t> GradientLineRenderer::LineTexturePixels(const ColorGradient& i_gradient)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(lineTextureWidth * lineTextureHeight) * 4);
    for (int x = 0; x < lineTextureWidth; ++x) {
        // Dividing by the width less one puts the first column at 0 and the last at exactly 1, so
        // both end keys appear.
        const Engine::Color c = i_gradient.Evaluate(static_cast<float>(x) / (lineTextureWidth - 1));
        for (int y = 0; y < lineTextureHeight; ++y)
            PutPixel(rgba, static_cast<size_t>(y * lineTextureWidth + x), c);
    }
    return rgba;
}

std::vector<uint8_t> GradientLineRenderer::DotTexturePixels(const ColorGradient& i_gradient)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(dotTextureSize * dotTextureSize) * 4);
    const float center = dotTextureSize / 2.0f, radius = dotTextureSize / 2.0f;
    for (int y = 0; y < dotTextureSize; ++y)
        for (int x = 0; x < dotTextureSize; ++x) {
            const float d =
                std::hypot(static_cast<float>(x) - center, static_cast<float>(y) - center) / radius;
            // Measured from (16, 16) with radius 16, pixel (0, 0) lies at about 1.41. It takes the
            // colour of the gradient's end and then loses its alpha.
            Engine::Color c = i_gradient.Evaluate(std::min(1.0f, d));
            if (d > 1) c = c.WithAlpha(0); // the square's corners
            PutPixel(rgba, static_cast<size_t>(y * dotTextureSize + x), c);
        }
    return rgba;
}

void GradientLineRenderer::DrawLine(Engine::Screen& i_screen, const std::vector<Engine::Vec2>& i_points,
                                    float i_pixelsPerUnit)
{
    Engine::RenderDevice& device = i_screen.device();
    // Made at the first draw, where a device is at hand, and kept from then on; a gradient changed
    // afterwards does not reach the textures.
    if (!lineTexture) {
        const std::vector<uint8_t> line = LineTexturePixels(gradient);
        const std::vector<uint8_t> dot = DotTexturePixels(gradient);
        lineTexture = device.CreateTexture(lineTextureWidth, lineTextureHeight, line);
        dotTexture = device.CreateTexture(dotTextureSize, dotTextureSize, dot);
    }
    std::vector<Engine::Vertex> vertices;
    for (size_t k = 0; k + 1 < i_points.size(); ++k) {
        Engine::Vec2 corners[4];
        SegmentCorners(i_points[k], i_points[k + 1], width * i_pixelsPerUnit, corners);
        // The fallback covers more segments than Create counted, as when rayCasters was changed
        // afterwards.
        const Engine::Color base = k < segmentColors.size() ? segmentColors[k] : LineColor();
        AddQuad(vertices, corners, base.WithAlpha(base.a * alphaFactor()));
    }
    // All segments go out in one call and before the dots, so that the dots cover the joints.
    if (lineTexture && !vertices.empty()) device.DrawTriangles(lineTexture.get(), vertices);
    if (!dotTexture) return;
    const Engine::Color dotColor = LineColor();
    for (const Engine::Vec2& p : i_points) {
        Engine::Vec2 corners[4];
        DotCorners(p, dotSize * i_pixelsPerUnit, corners);
        device.DrawQuad(*dotTexture, {}, corners, dotColor.WithAlpha(dotColor.a * alphaFactor()));
    }
}

// Dots --------------------------------------------------------------------------------------------------

void DotLineRenderer::DrawLine(Engine::Screen& i_screen, const std::vector<Engine::Vec2>& i_points,
                               float i_pixelsPerUnit)
{
    std::vector<Engine::Vertex> vertices;
    const float small = width * i_pixelsPerUnit * 1.4f;
    for (size_t k = 0; k + 1 < i_points.size(); ++k) {
        const Engine::Vec2 a = i_points[k], b = i_points[k + 1];
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        // Dots stand at least 2.5 dot sizes apart. At width 0.14 and 100 pixels a unit, small is
        // 19.6 and the spacing 49, so a 200 pixel segment has 4 steps and dots at a quarter, a
        // half and three quarters. The loop leaves out both ends, where the cells' larger dots go;
        // a short segment gets none.
        const int steps = std::max(1, static_cast<int>(length / (small * 2.5f)));
        const Engine::Color base = k < segmentColors.size() ? segmentColors[k] : LineColor();
        const Engine::Color c = base.WithAlpha(base.a * alphaFactor());
        for (int s = 1; s < steps; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(steps);
            Engine::Vec2 corners[4];
            DotCorners({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, small, corners);
            AddQuad(vertices, corners, c);
        }
    }
    const Engine::Color cell = LineColor().WithAlpha(LineColor().a * alphaFactor());
    for (const Engine::Vec2& p : i_points) {
        Engine::Vec2 corners[4];
        // With the template's defaults at 100 pixels a unit this is 25.2 against 19.6 for the
        // small dots.
        DotCorners(p, dotSize * i_pixelsPerUnit * 0.6f, corners);
        AddQuad(vertices, corners, cell);
    }
    if (!vertices.empty()) i_screen.device().DrawTriangles(nullptr, vertices);
}

// Solid -------------------------------------------------------------------------------------------------

void SolidLineRenderer::DrawLine(Engine::Screen& i_screen, const std::vector<Engine::Vec2>& i_points,
                                 float i_pixelsPerUnit)
{
    std::vector<Engine::Vertex> vertices;
    // Appends one quad per segment to the shared list; i_rim picks the fixed dark colour, which
    // fades with the flash but ignores the line's own alpha.
    const auto stroke = [&](float i_width, bool i_rim) {
        for (size_t k = 0; k + 1 < i_points.size(); ++k) {
            const Engine::Color base = k < segmentColors.size() ? segmentColors[k] : LineColor();
            const Engine::Color c = i_rim ? Engine::Color(0.08f, 0.03f, 0.16f, 0.85f * alphaFactor())
                                          : base.WithAlpha(base.a * alphaFactor());
            // Half a width past each end, so the joints show no gaps.
            const Engine::Vec2 a = i_points[k], b = i_points[k + 1];
            const float length = std::max(1e-4f, std::hypot(b.x - a.x, b.y - a.y));
            const Engine::Vec2 u{(b.x - a.x) / length * i_width / 2, (b.y - a.y) / length * i_width / 2};
            Engine::Vec2 corners[4];
            // At width 14 a segment from x = 0 to 100 is drawn from -7 to 107.
            SegmentCorners({a.x - u.x, a.y - u.y}, {b.x + u.x, b.y + u.y}, i_width, corners);
            AddQuad(vertices, corners, c);
        }
    };
    // The rim of the whole line goes in before any fill; done segment by segment, the next rim
    // would cut across the fill at each joint. Six more in width leaves three showing on each
    // side.
    stroke(width * i_pixelsPerUnit + 6, true);
    stroke(width * i_pixelsPerUnit, false);
    if (!vertices.empty()) i_screen.device().DrawTriangles(nullptr, vertices);
}

} // namespace Vantor

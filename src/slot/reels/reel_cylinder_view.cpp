/*
 * Draws each reel as the front half of a cylinder: a shaded plate, then the strip entries near the
 * reel's position, bent over it in thin slices. Awake loads the art, Update advances the glow's
 * timers, and DrawGraphic clips to the reel window and hands each column to DrawReel. Angles run
 * from -90 degrees at the top edge to 90 at the bottom; heightAt turns them into a place and Light
 * into a brightness. Once a reel stands, its cells take hiding and scale from the win controller's
 * symbols, and glow from those or from the idle timer.
 */
#include "slot/reels/reel_cylinder_view.h"

#include "engine/game_object.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/time.h"
#include "slot/reels/slot_group_behavior.h"
#include "slot/reels/slot_symbol.h"
#include "slot/win/win_controller.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kSlicesPerTile = 6; // enough for the curve to read as round
constexpr float kGlowSteps = 30;

// Light darkens the colour channels alone; opacity has its own factor, so the dim edges of the
// cylinder do not turn transparent.
Engine::Color Shade(Engine::Color i_color, float i_light, float i_alpha)
{
    return {i_color.r * i_light, i_color.g * i_light, i_color.b * i_light, i_color.a * i_alpha};
}
} // namespace

void ReelCylinderView::Awake()
{
    raycastTarget = false;
    faces.clear();
    blurs.clear();
    // Both lists grow together, so one symbol id indexes either, and DrawReel's range check
    // against faces covers blurs too.
    for (const std::string& name : iconNames) {
        faces.push_back(Engine::Sprite::Named(artFolder + "/" + name));
        blurs.push_back(Engine::Sprite::Named(artFolder + "/" + name + "_blur"));
    }
}

void ReelCylinderView::Update()
{
    elapsed += Engine::Time::deltaTime();
    if (idleLeft > 0) idleLeft -= Engine::Time::deltaTime();
}

void ReelCylinderView::PlayVisibleOnce()
{
    // Sets the time instead of adding to it, so a repeated call restarts the 1.2 seconds.
    idleLeft = 1.2f;
}

Engine::Sprite ReelCylinderView::FaceSprite(int i_iconId) const
{
    if (i_iconId < 0 || i_iconId >= static_cast<int>(faces.size())) return {};
    return faces[static_cast<size_t>(i_iconId)];
}

float ReelCylinderView::Light(float i_radians) const
{
    // The eighth power makes the light fall off quickly from the middle: 1.0 at 0 degrees, about
    // 0.47 at 30 and about 0.22 at 60. The max keeps angles past 90 degrees at the 0.22 floor,
    // since an even power would brighten them again.
    return 0.22f + 0.78f * std::pow(std::max(0.0f, std::cos(i_radians)), 8.0f);
}

float ReelCylinderView::CellGlow(int i_reel, int i_row) const
{
    const SlotSymbol* symbol = winController ? winController->Symbol(i_reel, i_row) : nullptr;
    // The idle glow needs no symbol, so it works without a win controller; a win glow lasts while
    // the symbol has a win object or animation time left.
    const bool lit =
        idleLeft > 0 || (symbol && (symbol->winObject() || symbol->winAnimationLeftSeconds() > 0));
    if (!lit) return 0;
    // The pulse steps 30 times a second: the window redraws every cell at each step, and at 60 a step
    // would move a face by half a pixel.
    const float t = std::floor(elapsed * kGlowSteps) / kGlowSteps;
    // Swings between 0.5 and 1 at 1.5 pulses a second, 20 steps to a pulse, so a lit cell never
    // drops to the 0 that means unlit.
    return 0.75f + 0.25f * std::cos(t * 2 * kPi * 1.5f);
}

void ReelCylinderView::DrawGraphic(Engine::UiDrawContext& i_context,
                                   const Engine::RectTransform::Frame& i_frame)
{
    if (reels.empty()) return;
    const Engine::RectF& r = i_frame.rect;
    const Engine::Vec2 a = i_frame.toCanvas.Apply({r.x, r.y});
    const Engine::Vec2 b = i_frame.toCanvas.Apply({r.x + r.w, r.y + r.h});
    // Min and abs give a proper rectangle even when the transform flips an axis.
    Engine::RectF clip{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    if (i_context.clip) {
        const Engine::RectF& c = *i_context.clip;
        const float x0 = std::max(c.x, clip.x), y0 = std::max(c.y, clip.y);
        const float x1 = std::min(c.x + c.w, clip.x + clip.w), y1 = std::min(c.y + c.h, clip.y + clip.h);
        // Rectangles that do not overlap would give a negative size: a left edge of 350 against a
        // right edge of 300 becomes width 0, not -50.
        clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    i_context.device.SetClip(clip);
    const float columnWidth = r.w / static_cast<float>(reels.size());
    for (size_t reel = 0; reel < reels.size(); ++reel)
        DrawReel(i_context, i_frame, static_cast<int>(reel),
                 {r.x + columnWidth * static_cast<float>(reel), r.y, columnWidth, r.h});
    // Puts the caller's clip back, so what is drawn next is not cut to the reel window.
    i_context.device.SetClip(i_context.clip);
}

void ReelCylinderView::DrawReel(Engine::UiDrawContext& i_context, const Engine::RectTransform::Frame& i_frame,
                                int i_reel, const Engine::RectF& i_column)
{
    const SlotGroupBehavior& reel = *reels[static_cast<size_t>(i_reel)];
    // Must be above zero, as the cell height is divided by it; the tile angle must not be zero
    // either, for the radius below.
    const int rows = reel.windowSize();
    const float cellHeight = i_column.h / static_cast<float>(rows);
    const float step = reel.anglePerTileDeg() * kPi / 180;
    // Row centres land on the frame's cells: one tile's turn moves a centre by exactly one cell.
    const float radius = cellHeight / std::sin(step);
    // Angle 0 lies here. With three rows of 100 units and a step of 30 degrees, the radius is 100
    // / 0.5 = 200, and the next row's centre falls 200 * 0.5 = 100 units lower.
    const float centerY = i_column.y + i_column.h / 2;
    const double position = reel.shownPosition();
    const bool blurred = reel.speed() >= blurSpeed;
    const float alpha = i_context.alpha;
    const auto toCanvas = [&](float i_x, float i_y) { return i_frame.toCanvas.Apply({i_x, i_y}); };
    // Past 90 degrees the sine would turn back towards the middle; the clamp flattens whatever
    // part of a tile reaches over the edge onto the edge itself.
    const auto heightAt = [&](float i_angle) {
        return centerY + radius * std::sin(std::clamp(i_angle, -kPi / 2, kPi / 2));
    };

    // The plate: the cylinder's surface from edge to edge, shaded by its angle.
    std::vector<Engine::Vertex> plate;
    const int plateSlices = 24;
    for (int k = 0; k < plateSlices; ++k) {
        const float a0 = -kPi / 2 + kPi * static_cast<float>(k) / plateSlices;
        const float a1 = -kPi / 2 + kPi * static_cast<float>(k + 1) / plateSlices;
        const Engine::Color c0 = Shade(plateColor, Light(a0), alpha);
        const Engine::Color c1 = Shade(plateColor, Light(a1), alpha);
        const Engine::Vec2 p[4] = {
            toCanvas(i_column.x + 3, heightAt(a0)), toCanvas(i_column.x + i_column.w - 3, heightAt(a0)),
            toCanvas(i_column.x + i_column.w - 3, heightAt(a1)), toCanvas(i_column.x + 3, heightAt(a1))};
        const Engine::Color c[4] = {c0, c0, c1, c1};
        for (int idx : {0, 1, 2, 0, 2, 3})
            plate.push_back({p[idx], c[idx], {}});
    }
    i_context.device.DrawTriangles(nullptr, plate);

    // Two spare entries on either side cover tiles partly turned into view: at position 10.25 with
    // three rows, entries 8 to 15 are tried.
    const int first = static_cast<int>(std::floor(position)) - 2;
    const int last = static_cast<int>(std::floor(position)) + rows + 2;
    const float middle = static_cast<float>(rows - 1) / 2;
    std::vector<Engine::Vertex> face;
    for (int entry = first; entry <= last; ++entry) {
        const int symbol = reel.SymbolAt(entry);
        if (symbol < 0 || symbol >= static_cast<int>(faces.size())) continue;
        // The entry at the position sits in the top row: at position 10 with three rows, entry 10
        // is at -1 step and entry 11 at 0. Subtracting as double before narrowing keeps the
        // fraction exact enough on large positions.
        const float center = (static_cast<float>(entry - position) - middle) * step;
        if (std::abs(center) >= kPi / 2) continue;
        const int row = static_cast<int>(std::lround(static_cast<double>(entry) - position));
        // A turning reel has no settled rows, so its tiles skip the hiding, scale and glow below.
        const bool inWindow = !reel.isRotating() && row >= 0 && row < rows;
        const SlotSymbol* cell = inWindow && winController ? winController->Symbol(i_reel, row) : nullptr;
        if (cell && cell->symbolHidden()) continue; // a win effect shows its own picture here
        const float glowLevel = inWindow ? CellGlow(i_reel, row) : 0.0f;
        // A scale effect on the cell pulses the face about its centre.
        const float faceScale = cell ? std::clamp(cell->faceScale(), 0.1f, 3.0f) : 1.0f;
        // Half the face's angle: with an inset of 0.06 it is 0.44 of a step, growing to about 0.49
        // at full glow, still inside the tile's own half step at scale 1.
        const float half = step / 2 * (1 - 2 * symbolInset) * (1 + 0.12f * glowLevel) * faceScale;
        const float insetBase = i_column.w * symbolInset * (1 - 0.6f * glowLevel);
        // Scales the width about the column's centre: for a column of 100 and a base inset of 6,
        // scale 0.5 gives 28, and a large scale gives a negative inset that reaches over the
        // neighbours.
        const float inset = i_column.w / 2 - (i_column.w / 2 - insetBase) * faceScale;
        const float x0 = i_column.x + inset, x1 = i_column.x + i_column.w - inset;

        if (glowLevel > 0) {
            // Drawn before the face so that the art covers its middle.
            if (Engine::Texture* glowTexture = i_context.screen.Resolve(glow)) {
                // A little larger than the cell so the halo shows around the art, not only behind it.
                const float top = heightAt(center - step * 0.62f), bottom = heightAt(center + step * 0.62f);
                const float spread = i_column.w * 0.1f;
                const float left = i_column.x - spread, right = i_column.x + i_column.w + spread;
                const Engine::Vec2 corners[4] = {toCanvas(left, top), toCanvas(right, top),
                                                 toCanvas(right, bottom), toCanvas(left, bottom)};
                for (int pass = 0; pass < 2; ++pass)
                    i_context.device.DrawQuad(*glowTexture, {}, corners,
                                              winGlowColor.WithAlpha(alpha * glowLevel));
            }
        }

        Engine::Texture* texture = i_context.screen.Resolve(blurred ? blurs[static_cast<size_t>(symbol)]
                                                                    : faces[static_cast<size_t>(symbol)]);
        // A symbol without blurred art keeps its sharp face at speed instead of vanishing.
        if (!texture && blurred) texture = i_context.screen.Resolve(faces[static_cast<size_t>(symbol)]);
        if (!texture) continue;
        face.clear();
        for (int k = 0; k < kSlicesPerTile; ++k) {
            const float t0 = static_cast<float>(k) / kSlicesPerTile,
                        t1 = static_cast<float>(k + 1) / kSlicesPerTile;
            // Neighbouring slices share an edge angle, so the strips join without gaps, and the
            // texture's rows spread evenly over the angle, squeezing the art near the cylinder's
            // edges.
            const float a0 = center - half + 2 * half * t0, a1 = center - half + 2 * half * t1;
            const Engine::Color c0 = Shade(Engine::Color::White(), Light(a0), alpha);
            const Engine::Color c1 = Shade(Engine::Color::White(), Light(a1), alpha);
            const Engine::Vertex v[4] = {{toCanvas(x0, heightAt(a0)), c0, {0, t0}},
                                         {toCanvas(x1, heightAt(a0)), c0, {1, t0}},
                                         {toCanvas(x1, heightAt(a1)), c1, {1, t1}},
                                         {toCanvas(x0, heightAt(a1)), c1, {0, t1}}};
            for (int idx : {0, 1, 2, 0, 2, 3})
                face.push_back(v[idx]);
        }
        i_context.device.DrawTriangles(texture, face);
    }
}

} // namespace Vantor

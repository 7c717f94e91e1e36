/*
 * Draws a tilted tile as up to four flat quads, back to front: glow, side band, plate, picture.
 * The tilt angle gives the foreshortened height, the width of the band and the shading. SetTrigger
 * starts or stops the win animation and Update advances its clock; scale, lift and glow are
 * computed from Progress whenever they are asked for, so drawing changes no state.
 */
#include "engine/sprites/tile_model.h"

#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/render/transform.h"
#include "engine/sprites/world_quad.h"
#include "engine/time.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
constexpr float kPi = 3.14159265358979f;

Color Shade(Color i_color, float i_light)
{
    return {i_color.r * i_light, i_color.g * i_light, i_color.b * i_light, i_color.a};
}
} // namespace

void TileModel::OnDisable()
{
    Screen::Unregister(static_cast<WorldDrawable*>(this));
    playing.clear();
}

void TileModel::SetTrigger(const std::string& i_name)
{
    if (i_name == "win") {
        playing = i_name;
        elapsed = 0;
    } else if (i_name == "idle") {
        // Stopping this way does not call onAnimationFinished; only running to the end does.
        playing.clear();
    } else if (unknownReported.insert(i_name).second) {
        Debug::LogWarning("TileModel " + (gameObject() ? gameObject()->name() : std::string()) +
                          ": no animation for trigger \"" + i_name + "\"");
    }
}

void TileModel::Update()
{
    if (playing.empty()) return;
    elapsed += Time::deltaTime();
    if (elapsed < winDuration) return;
    // Copied and cleared before the callback, which may set a new trigger; that one then stays in
    // place.
    const std::string finished = playing;
    playing.clear();
    if (onAnimationFinished) onAnimationFinished(finished);
}

float TileModel::Progress() const
{
    return playing.empty() || winDuration <= 0 ? 0 : Clamp01(elapsed / winDuration);
}

// Two beats over the animation: up and down twice, growing on each, glowing throughout.
float TileModel::currentScale() const
{
    const float t = Progress();
    // The squared sine peaks at t = 0.25 and 0.75 and is back at zero at 0.5. With pulseScale 0.18
    // the tile grows to 1.18 at each peak.
    return t <= 0 ? 1 : 1 + pulseScale * std::pow(std::sin(2 * kPi * t), 2.0f);
}

float TileModel::currentLift() const
{
    const float t = Progress();
    // The last factor damps the second bounce: with bounceHeight 0.25 the lift is about 0.22 at t
    // = 0.25 and 0.16 at t = 0.75.
    return t <= 0 ? 0 : bounceHeight * std::abs(std::sin(2 * kPi * t)) * (1 - 0.5f * t);
}

float TileModel::glowAlpha() const
{
    const float t = Progress();
    return t <= 0 ? 0 : std::sin(kPi * t);
}

void TileModel::DrawWorld(Screen& i_screen)
{
    const Transform* transform = GetComponent<Transform>();
    const float radians = std::clamp(tilt, -90.0f, 90.0f) * kPi / 180;
    const float facing = std::cos(radians);
    // Beyond roughly 89.4 degrees the tile is edge on and nothing is drawn, not even the band or
    // the glow.
    if (facing <= 0.01f) return;
    const Affine2D toWorld = (transform ? transform->LocalToWorld() : Affine2D{}) *
                             Affine2D::Translation({0, currentLift()}) *
                             Affine2D::Scale({currentScale(), currentScale()});

    const float w = size.x, h = size.y * facing;
    if (glowAlpha() > 0) {
        const float grow = 0.25f * glowAlpha();
        const Color glow = glowColor.WithAlpha(glowColor.a * 0.7f * glowAlpha());
        DrawWorldQuad(i_screen, toWorld, {-w / 2 - grow, -h / 2 - grow, w + 2 * grow, h + 2 * grow}, nullptr,
                      {}, glow, glow);
    }
    // The side of the tile shows below the face when it tilts back (top away), above when it tilts forward.
    const float band = thickness * std::abs(std::sin(radians));
    if (band > 0.001f) {
        const float y = tilt > 0 ? -h / 2 - band : h / 2;
        DrawWorldQuad(i_screen, toWorld, {-w / 2, y, w, band}, nullptr, {}, Shade(edgeColor, 0.9f),
                      Shade(edgeColor, 0.55f));
    }
    // Light comes from the front: the further the face turns away, the darker, more so at its far edge.
    const float light = 0.45f + 0.55f * facing;
    // At tilt 60 facing is 0.5 and light 0.725; turn is about 0.217, so the top edge gets 0.51 and
    // the bottom 0.94. A negative tilt swaps them.
    const float turn = std::sin(radians) * 0.25f;
    const float lightTop = std::clamp(light - turn, 0.2f, 1.0f);
    const float lightBottom = std::clamp(light + turn, 0.2f, 1.0f);
    const Color top = Shade(plateColor, lightTop);
    const Color bottom = Shade(plateColor, lightBottom);
    DrawWorldQuad(i_screen, toWorld, {-w / 2, -h / 2, w, h}, nullptr, {}, top, bottom);
    if (face.empty()) return;
    const Texture* texture = i_screen.Resolve(face);
    if (!texture) return;
    // At most a third of the shorter side, so a wide inset cannot swallow the picture on a small
    // tile.
    const float inset = std::min(faceInset, std::min(w, size.y) / 3);
    // The inset comes off the full height before foreshortening, so the margin shrinks with the
    // tilt like the plate does.
    const float fh = std::max(0.0f, (size.y - 2 * inset) * facing);
    const Color faceTop = Shade(Color::White(), lightTop);
    const Color faceBottom = Shade(Color::White(), lightBottom);
    DrawWorldQuad(i_screen, toWorld, {-w / 2 + inset, -fh / 2, w - 2 * inset, fh}, texture, face.source,
                  faceTop, faceBottom);
}

} // namespace Engine

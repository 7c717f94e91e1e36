#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/routine.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {
class Texture;
}

namespace Vantor {

class LineBehavior;
class LinesController;
class SlotSymbol;

// Colour keys over 0..1, evaluated linearly between them (clamped at the ends).
struct ColorGradient
{
    std::vector<std::pair<float, Engine::Color>> keys{{0.0f, Engine::Color::White()},
                                                      {1.0f, Engine::Color::White()}};
    Engine::Color Evaluate(float i_t) const;
};

enum class ELineRendererKind
{
    Gradient,
    Dot,
    Solid,
};

// What the lines controller instantiates for each of its lines.
struct SlotLineRendererTemplate
{
    ELineRendererKind kind = ELineRendererKind::Gradient;
    ColorGradient gradient;
    bool useBehColor = true; // tint with the line's own colour
    float width = 0.14f;     // world units
    float dotSize = 0.42f;   // world units
    int sortingOrder = 5;    // below the symbols' win effects
    int sortingLayerID = 0;
};

// Draws one pay line through its window cells in the world. Flashing, burning and visibility behave the
// same for every kind; the kinds differ in what they draw.
class SlotLineRenderer : public Engine::Component, public Engine::WorldDrawable
{
public:
    LinesController* linesController = nullptr;
    LineBehavior* lineBehavior = nullptr;
    std::vector<SlotSymbol*> rayCasters; // the line's cells, reel 0 first; none where a reel has no cell
    const SlotLineRendererTemplate* lineCreator = nullptr;
    ColorGradient gradient;
    bool useBehColor = true;
    float width = 0.11f;
    float dotSize = 0.34f;
    int sortingOrder = 5;
    int sortingLayerID = 0;
    static inline int AddSortingOrder = 0;

    static SlotLineRenderer* Instantiate(const SlotLineRendererTemplate& i_template,
                                         Engine::GameObject* i_parent);

    virtual void Create(LinesController* i_linesController, LineBehavior* i_lineBehavior);
    // Nothing happens while GameSettings::showWinningLines is off.
    void LineFlashing(bool i_flashing);
    // Hides the line; with i_burn it shows after i_burnDelay for up to 15 frames while selected.
    void LineBurn(bool i_burn, float i_burnDelay, std::function<void()> i_completeCallBack);
    void SetLineVisible(bool i_visible) { visible = i_visible; }

    bool lineVisible() const { return visible; }
    bool isFlashing() const { return flashing; }
    bool burnCancel() const { return burnCancelled; }
    // Multiplies the segments' alpha: 1 when steady, (cos v + 1) / 2 while flashing.
    float alphaFactor() const { return flashAlpha; }
    // The colour each segment was created with.
    const std::vector<Engine::Color>& colors() const { return segmentColors; }

    int drawLayer() const override { return sortingLayerID; }
    int drawOrder() const override { return sortingOrder; }
    void DrawWorld(Engine::Screen& i_screen) override;

protected:
    void OnEnable() override { Engine::Screen::Register(static_cast<Engine::WorldDrawable*>(this)); }
    void OnDisable() override { Engine::Screen::Unregister(static_cast<Engine::WorldDrawable*>(this)); }

    // The cells' centres on the canvas, in line order (cells missing on a reel are left out).
    std::vector<Engine::Vec2> CanvasPoints(const Engine::Screen& i_screen, float* o_pixelsPerUnit) const;
    Engine::Color LineColor() const;
    virtual void DrawLine(Engine::Screen& i_screen, const std::vector<Engine::Vec2>& i_points,
                          float i_pixelsPerUnit) = 0;

    std::vector<Engine::Color> segmentColors;

private:
    Engine::Routine Burn(float i_burnDelay, std::function<void()> i_completeCallBack);

    Engine::RoutineHandle burnRoutine;
    bool visible = false;
    bool flashing = false;
    bool burnCancelled = false;
    float flashAlpha = 1;
};

// Segments stretched between the cells' centres from a linear texture of the gradient, and a dot from a
// radial texture of it on every cell.
class GradientLineRenderer : public SlotLineRenderer
{
public:
    static constexpr int lineTextureWidth = 4096, lineTextureHeight = 16, dotTextureSize = 32;

    // The textures' pixels (RGBA), as made from the gradient.
    static std::vector<uint8_t> LineTexturePixels(const ColorGradient& i_gradient);
    static std::vector<uint8_t> DotTexturePixels(const ColorGradient& i_gradient);

protected:
    void DrawLine(Engine::Screen& i_screen, const std::vector<Engine::Vec2>& i_points,
                  float i_pixelsPerUnit) override;

private:
    std::shared_ptr<Engine::Texture> lineTexture;
    std::shared_ptr<Engine::Texture> dotTexture;
};

// A row of dots along the line, a larger one on every cell.
class DotLineRenderer : public SlotLineRenderer
{
protected:
    void DrawLine(Engine::Screen& i_screen, const std::vector<Engine::Vec2>& i_points,
                  float i_pixelsPerUnit) override;
};

// One solid stroke with a dark rim.
class SolidLineRenderer : public SlotLineRenderer
{
protected:
    void DrawLine(Engine::Screen& i_screen, const std::vector<Engine::Vec2>& i_points,
                  float i_pixelsPerUnit) override;
};

} // namespace Vantor

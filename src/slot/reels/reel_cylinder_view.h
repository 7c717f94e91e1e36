#pragma once

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

#include <string>
#include <utility>
#include <vector>

namespace Vantor {

class SlotGroupBehavior;
class WinController;

// Draws a machine's reels as turning cylinders in its rectangle (the reel frame's window): each tile is
// placed and shaded by its angle on the ring, and shows the blurred art while its reel runs fast. Once a
// reel stands, each window cell's face follows its SlotSymbol: hidden, scaled, glowing while it wins.
class ReelCylinderView : public Engine::Graphic
{
public:
    // Scene-set.
    std::vector<SlotGroupBehavior*> reels;
    std::string artFolder = "art/symbols/machine1";
    std::vector<std::string> iconNames;
    Engine::Color plateColor = Engine::Color::FromBytes(250, 244, 228);
    float blurSpeed = 3.0f;    // strip entries per second from which the blurred art shows
    float symbolInset = 0.06f; // share of a cell left around the art
    Engine::Color winGlowColor = Engine::Color::FromBytes(255, 140, 0);
    WinController* winController = nullptr; // set by the win controller when it makes the window cells

    // The idle nudge: every visible cell glows once.
    void PlayVisibleOnce();
    bool idleGlowing() const { return idleLeft > 0; }
    // The face art of a symbol id (none outside the icons).
    Engine::Sprite FaceSprite(int i_iconId) const;

    void DrawGraphic(Engine::UiDrawContext& i_context, const Engine::RectTransform::Frame& i_frame) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void DrawReel(Engine::UiDrawContext& i_context, const Engine::RectTransform::Frame& i_frame, int i_reel,
                  const Engine::RectF& i_column);
    float Light(float i_radians) const;
    float CellGlow(int i_reel, int i_row) const;

    std::vector<Engine::Sprite> faces;
    std::vector<Engine::Sprite> blurs;
    Engine::Sprite glow = Engine::Sprite::Named("art/ui/glow");
    float idleLeft = 0;
    float elapsed = 0;
};

} // namespace Vantor

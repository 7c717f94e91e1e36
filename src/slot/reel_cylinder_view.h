#pragma once

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

#include <string>
#include <utility>
#include <vector>

namespace Vantor {

class SlotGroupBehavior;

// Draws a machine's reels as turning cylinders in its rectangle (the reel frame's window): each tile is
// placed and shaded by its angle on the ring, and shows the blurred art while its reel runs fast.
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
    float winShowSeconds = 2.5f;
    Engine::Color winGlowColor = Engine::Color::FromBytes(255, 140, 0);

    // (reel, row) cells to light up for a while.
    void ShowWinningCells(std::vector<std::pair<int, int>> i_cells);
    void PlayVisibleOnce();
    void WinShowCancel();
    bool winShowing() const { return winLeft > 0; }
    const std::vector<std::pair<int, int>>& winningCells() const { return winCells; }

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
    std::vector<std::pair<int, int>> winCells; // (reel, row)
    float winLeft = 0;
    float winElapsed = 0;
};

} // namespace Vantor

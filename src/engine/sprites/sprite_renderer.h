#pragma once

#include "engine/component.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"

namespace Engine {

// A sprite in the world at its object's Transform, drawn by sorting layer, then order. Its size is in
// world units; zero takes the sprite's pixels at the view's scale.
class SpriteRenderer : public Component, public WorldDrawable
{
public:
    Sprite sprite;
    Color color = Color::White();
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vec2 size;
    bool flipX = false;
    bool flipY = false;

    int drawLayer() const override { return sortingLayer; }
    int drawOrder() const override { return sortingOrder; }
    void DrawWorld(Screen& i_screen) override;

protected:
    void OnEnable() override { Screen::Register(static_cast<WorldDrawable*>(this)); }
    void OnDisable() override { Screen::Unregister(static_cast<WorldDrawable*>(this)); }
};

} // namespace Engine

#pragma once

#include "engine/component.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

class GameObject;
class Graphic;
struct UiDrawContext;

// The root of a UI tree: draws its subtree at the render phase, children in child order (later children
// on top), and finds the topmost element under a point. Canvases are drawn by sortingOrder; a canvas
// inside another is part of it.
class Canvas : public Component, public ScreenLayer
{
public:
    int sortingOrder = 0;
    // A backdrop drawn before the world's sprites instead of over them.
    bool drawBehindWorld = false;

    int layerOrder() const override { return sortingOrder; }
    bool behindWorld() const override { return drawBehindWorld; }
    void DrawLayer(Screen& i_screen) override;

    // The topmost raycast-target graphic's object under the canvas point, or none.
    GameObject* Raycast(Vec2 i_canvasPoint) const;
    // Output pixels per canvas unit.
    float scaleFactor() const;
    bool isRootCanvas() const { return registered; }

    // Root canvases, the topmost first: the order in which presses look for a target.
    static std::vector<Canvas*> RootCanvasesTopFirst();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void DrawNode(GameObject* i_object, const RectTransform::Frame& i_parent, UiDrawContext& i_context) const;
    GameObject* RaycastNode(GameObject* i_object, const RectTransform::Frame& i_parent, Vec2 i_point,
                            bool i_blocks) const;

    bool registered = false;
};

} // namespace Engine

#pragma once

#include "engine/component.h"
#include "engine/render/sprite.h"
#include "engine/ui/pointer_handler.h"

#include <optional>

namespace Engine {

class Graphic;

// Base of the pressable elements: interactable (also through the canvas groups above), and a look for
// each state on its target graphic (a colour tint, and a sprite swap when the target is an image).
class Selectable : public Component, public PointerHandler
{
public:
    enum class State
    {
        Normal,
        Pressed,
        Disabled,
    };

    bool interactable = true;
    // The graphic whose look follows the state; the object's own graphic when left empty.
    Graphic* targetGraphic = nullptr;
    Color normalColor = Color::White();
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1);
    Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);
    Sprite pressedSprite;
    Sprite disabledSprite;

    bool IsInteractable() const override;
    State state() const;
    bool isPressed() const { return held; }

    void OnPointerDown(const PointerEventData& i_data) override;
    void OnPointerUp(const PointerEventData& i_data) override;
    void OnPointerExit(const PointerEventData& i_data) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Shows the state's look at once (also when set from code in the middle of a frame).
    void ApplyLook();

private:
    bool held = false;
    std::optional<Sprite> swappedFrom;
};

} // namespace Engine

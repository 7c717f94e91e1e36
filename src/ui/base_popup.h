#pragma once

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/ui/pointer_handler.h"
#include "engine/tween/tween.h"

#include <functional>

namespace Engine {
class Button;
class Canvas;
class Graphic;
class RectTransform;
} // namespace Engine

using PopupAction = std::function<void()>;

// Base of every modal window: a panel over a screen-covering overlay, scaled in when it starts and
// out when it closes; closing destroys the popup unless it was started to be only hidden. The back key
// presses its close button (or its back button, where a layout names another one that only closes it);
// a popup with neither ignores the key, and so does one whose button cannot be pressed yet.
class BasePopup : public Engine::Component, public Engine::BackHandler
{
public:
    enum class AnimationType : int
    {
        Symmetrical = 0, // uniform scale about the panel's pivot
        LeftRight = 1,   // only the x scale, growing from the panel's left edge
    };

    // The current screen size in pixels.
    class Screen
    {
    public:
        static float width();
        static float height();
    };

    // Where a popup is in its life; for the popup's owners and tests.
    enum class Phase
    {
        Idle,
        Showing,
        Shown,
        Closing,
        Closed,
    };

    Engine::RectTransform* mainPanel = nullptr;
    Engine::Button* overlay = nullptr;
    bool skipOverlayFade = false;
    Engine::Button* closeButton = nullptr;
    bool skipPanelAnimation = false;
    bool overlayDismissesPopUp = false;
    float showAnimationTime = 0.3f;
    float hideAnimationTime = 0.15f;
    float delayButtonTime = 0.5f;
    AnimationType animationType = AnimationType::Symmetrical;
    Engine::Canvas* activeCanvas = nullptr;
    bool hideOnClose = false;
    // The button the back key presses when it is not the close button.
    Engine::Button* backButton = nullptr;

    // Removes the listeners of the popup's own buttons.
    virtual void CleanUp() = 0;
    virtual void OnShowAnimationFinished() {}
    // Closes the popup; safe from a listener of one of its own buttons, and a second call while it
    // is closing does nothing.
    virtual void DisableObject();
    virtual void Initialize(Engine::Canvas* i_activeCanvas, PopupAction i_dismissAction, bool onlyHide);

    // Unclickable now, clickable again after showAnimationTime + delayButtonTime of game time.
    void DelayEnableButton(Engine::Button* i_button);

    Phase phase() const { return currentPhase; }

    void OnBack() override;

protected:
    void OnEnable() override;
    // The activation step: pre-shrinks the panel. Kinds that delay their buttons replace it.
    virtual void OnActivated();
    void PrepareEntrance();

private:
    Engine::Routine ShowRoutine();
    Engine::Routine OverlaySetUp(PopupAction i_dismissAction);
    Engine::Routine HideRoutine();
    Engine::Routine EnableLater(Engine::Button* i_button, float i_seconds);

    Engine::Graphic* OverlayGraphic() const;
    Engine::TweenHandle ScalePanel(float i_from, float i_to, float i_seconds, Engine::Ease i_ease);
    Engine::TweenHandle ScaleCloseButton(float i_from, float i_to, float i_seconds, Engine::Ease i_ease);
    Engine::TweenHandle FadeOverlay(float i_from, float i_to, float i_seconds);

    Phase currentPhase = Phase::Idle;
    Engine::RoutineHandle showRoutine;
};

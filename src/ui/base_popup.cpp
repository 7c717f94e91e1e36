/*
 * Gives popups a shared life cycle: Initialize hooks up the close controls and starts the
 * entrance, and DisableObject leads to the exit, after which the object is hidden or destroyed.
 * currentPhase moves from Showing to Shown, Closing and Closed, and DisableObject and OnBack
 * refuse to act once closing has begun. The tweens belong to this component, so a single
 * CancelTweens stops them all. Derived popups join in through CleanUp and OnShowAnimationFinished.
 */
#include "ui/base_popup.h"

#include "engine/game_object.h"
#include "engine/render/canvas_viewport.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/animation_curve_holder.h"

using namespace Engine;

namespace {

Vec2 OutputSize()
{
    Engine::Screen* screen = Engine::Screen::Current();
    return screen ? screen->device().viewport().outputSize : CanvasViewport::kDefaultCanvas;
}

} // namespace

float BasePopup::Screen::width() { return OutputSize().x; }
float BasePopup::Screen::height() { return OutputSize().y; }

void BasePopup::OnEnable() { OnActivated(); }

// Shrinks the panel already on activation, before Initialize has started the show routine.
void BasePopup::OnActivated() { PrepareEntrance(); }

void BasePopup::PrepareEntrance()
{
    if (skipPanelAnimation || !mainPanel) return;
    if (animationType == AnimationType::Symmetrical) {
        mainPanel->localScale = {0, 0, 1};
        return;
    }
    // A panel 400 wide with pivot 0.5 at x 0 moves to x -200 with pivot 0, so its left edge stays
    // put and it grows rightwards. This method runs more than once per showing; the test keeps the
    // second run from shifting the panel again.
    if (mainPanel->pivot.x != 0) {
        // Keep the panel where the layout put it while its pivot moves to the left edge.
        mainPanel->anchoredPosition.x -= mainPanel->pivot.x * mainPanel->rect().w;
        mainPanel->pivot.x = 0;
    }
    mainPanel->localScale = {0, 1, 1};
}

void BasePopup::Initialize(Canvas* i_activeCanvas, PopupAction i_dismissAction, bool onlyHide)
{
    hideOnClose = onlyHide;
    activeCanvas = i_activeCanvas;
    currentPhase = Phase::Showing;
    StartCoroutine(OverlaySetUp(i_dismissAction));
    showRoutine = StartCoroutine(ShowRoutine());
    if (closeButton) {
        if (i_dismissAction) closeButton->onClick.AddListener(i_dismissAction);
        closeButton->onClick.AddListener([this] { DisableObject(); });
    }
}

Graphic* BasePopup::OverlayGraphic() const
{
    if (!overlay) return nullptr;
    return overlay->targetGraphic ? overlay->targetGraphic : overlay->GetComponent<Graphic>();
}

// Scales both axes, or only x for LeftRight. Unscaled time keeps popups moving when the game's
// time scale is zero.
TweenHandle BasePopup::ScalePanel(float i_from, float i_to, float i_seconds, Ease i_ease)
{
    RectTransform* panel = mainPanel;
    const bool horizontal = animationType == AnimationType::LeftRight;
    return TweenValue(*this, i_from, i_to, i_seconds,
                      [panel, horizontal](float i_scale) {
                          panel->localScale = horizontal ? Vec3{i_scale, 1, 1} : Vec3{i_scale, i_scale, 1};
                      })
        .SetEase(i_ease)
        .SetUnscaledTime();
}

// Needs a closeButton; callers check for it first.
TweenHandle BasePopup::ScaleCloseButton(float i_from, float i_to, float i_seconds, Ease i_ease)
{
    auto* rect = closeButton->GetComponent<RectTransform>();
    return TweenValue(*this, i_from, i_to, i_seconds,
                      [rect](float i_scale) {
                          if (rect) rect->localScale = {i_scale, i_scale, 1};
                      })
        .SetEase(i_ease)
        .SetUnscaledTime();
}

// Needs an overlay graphic, which callers check. The start alpha is applied at once so that no
// frame shows the old one.
TweenHandle BasePopup::FadeOverlay(float i_from, float i_to, float i_seconds)
{
    Graphic* graphic = OverlayGraphic();
    graphic->color.a = i_from;
    return TweenValue(*this, i_from, i_to, i_seconds, [graphic](float i_alpha) { graphic->color.a = i_alpha; })
        .SetUnscaledTime();
}

Routine BasePopup::ShowRoutine()
{
    // Kinds whose activation step does not pre-shrink would otherwise show a full panel until it grows.
    PrepareEntrance();
    if (closeButton)
        if (auto* rect = closeButton->GetComponent<RectTransform>()) rect->localScale = {0, 0, 1};
    const Ease curve = AnimationCurveHolder::GetCurve(CurveTemplates::PopupAnimation);
    // The layout's alpha is read as the target before FadeOverlay sets the graphic to 0.
    if (!skipOverlayFade && OverlayGraphic()) FadeOverlay(0, OverlayGraphic()->color.a, showAnimationTime);

    TweenHandle closeScale;
    if (!skipPanelAnimation && closeButton) {
        // The close button takes the second half of showAnimationTime, and the panel starts
        // together with it. At 0.4 seconds, the button grows from 0.2 to 0.4 and the panel from
        // 0.2 to 0.6; without a close button the panel starts straight away.
        co_await WaitForSeconds(showAnimationTime * 0.5f);
        closeScale = ScaleCloseButton(0, 1, showAnimationTime * 0.5f, curve);
    }
    if (!skipPanelAnimation && mainPanel) {
        TweenHandle panel = ScalePanel(0, 1, showAnimationTime, curve);
        co_await WaitWhile([&panel] { return panel.IsPlaying(); });
        co_await NextFrame();
        co_await WaitWhile([&closeScale] { return closeScale.IsPlaying(); });
    } else {
        co_await NextFrame();
    }
    // The phase is set first, so the hook already finds the popup in Shown.
    currentPhase = Phase::Shown;
    OnShowAnimationFinished();
}

Routine BasePopup::OverlaySetUp(PopupAction i_dismissAction)
{
    co_await WaitForEndOfFrame();
    if (!overlay) co_return;
    if (overlayDismissesPopUp) {
        if (i_dismissAction) overlay->onClick.AddListener(i_dismissAction);
        overlay->onClick.AddListener([this] { DisableObject(); });
    }
    const float scale = activeCanvas ? activeCanvas->scaleFactor() : 1.0f;
    if (auto* rect = overlay->GetComponent<RectTransform>()) {
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->anchoredPosition = {};
        // Output pixels divided by the canvas scale give canvas units: 1080 pixels at scale 2 are
        // 540 units, and the extra tenth makes 594, so the overlay reaches past the screen edges.
        // With both anchors on one point, sizeDelta is the full size.
        rect->sizeDelta = {Screen::width() / scale * 1.1f, Screen::height() / scale * 1.1f};
    }
}

void BasePopup::DisableObject()
{
    // A second tap, or a tap on the overlay after the close button, must not run CleanUp and the
    // exit twice.
    if (currentPhase == Phase::Closing || currentPhase == Phase::Closed) return;
    // Also clears the way for a popup that is only hidden: its next Initialize adds the listeners
    // again, and they would otherwise pile up.
    if (closeButton) closeButton->onClick.RemoveAllListeners();
    if (overlay) overlay->onClick.RemoveAllListeners();
    CleanUp();
    // An entrance still running would fight the exit over the panel's scale.
    StopCoroutine(showRoutine);
    CancelTweens(*this);
    currentPhase = Phase::Closing;
    StartCoroutine(HideRoutine());
}

Routine BasePopup::HideRoutine()
{
    const Ease curve = AnimationCurveHolder::GetCurve(CurveTemplates::PopupRelease);
    Graphic* graphic = OverlayGraphic();
    const bool fade = !skipOverlayFade && graphic;
    // The fade leaves the graphic at alpha 0, and ShowRoutine takes the current alpha as its
    // target. Without restoring the colour at the end, a reused popup would come back with an
    // invisible overlay.
    const Color remembered = fade ? graphic->color : Color::White();
    TweenHandle overlayFade;
    if (fade) overlayFade = FadeOverlay(graphic->color.a, 0, hideAnimationTime);
    if (!skipPanelAnimation) {
        TweenHandle closeScale;
        if (closeButton) closeScale = ScaleCloseButton(1, 0, hideAnimationTime, curve);
        if (mainPanel) {
            // Starts from the present scale, so a popup closed when it has grown to 0.6 shrinks
            // from 0.6 without a jump. LeftRight has to read x because its y stays at 1.
            const float from = animationType == AnimationType::LeftRight ? mainPanel->localScale.x
                                                                          : mainPanel->localScale.y;
            TweenHandle panel = ScalePanel(from, 0, hideAnimationTime, curve);
            co_await WaitWhile([&panel] { return panel.IsPlaying(); });
        }
        co_await WaitWhile([&closeScale] { return closeScale.IsPlaying(); });
    }
    if (overlayFade.IsPlaying())
        co_await WaitWhile([&overlayFade] { return overlayFade.IsPlaying(); });
    else
        co_await NextFrame();
    if (fade) graphic->color = remembered;
    currentPhase = Phase::Closed;
    gameObject()->SetActive(false);
    // A popup initialized with onlyHide keeps its object for another showing.
    if (!hideOnClose) Engine::Destroy(gameObject());
}

void BasePopup::OnBack()
{
    if (currentPhase == Phase::Closing || currentPhase == Phase::Closed) return;
    Button* button = backButton ? backButton : closeButton;
    if (button) {
        // Goes through a real click so that the caller's dismiss action runs along with
        // DisableObject.
        button->OnPointerClick({});
        return;
    }
    // A popup that a tap beside it closes has a close of its own there.
    if (overlay && overlayDismissesPopUp) overlay->OnPointerClick({});
}

// Keeps the button dead through the entrance and for delayButtonTime after it, so a tap meant for
// the screen beneath does not trigger it.
void BasePopup::DelayEnableButton(Button* i_button)
{
    if (!i_button) return;
    i_button->interactable = false;
    StartCoroutine(EnableLater(i_button, showAnimationTime + delayButtonTime));
}

Routine BasePopup::EnableLater(Button* i_button, float i_seconds)
{
    // The button may be destroyed during the wait, so it is held by handle and checked before use.
    Handle<Button> button(i_button);
    co_await WaitForSeconds(i_seconds);
    if (button.exists()) button->interactable = true;
}

/*
 * Runs a chest's opening as a chain of tweens on its own object: Open squashes it, BounceBack
 * restores its scale, and ShowOpened swaps the pictures and starts the effects. The opening and
 * opened flags move forward along that chain, so a chest opens once. ScaleOut is a separate
 * entrance that drives the same scale.
 */
#include "slot/stock/chest_behavior.h"

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "slot/stock/coin_fountain.h"
#include "slot/stock/digit_pattern.h"
#include "slot/tween/tween_simple.h"

#include <cmath>
#include <numbers>

namespace Vantor {

namespace {
// Half the range of the angle whose cosine is the light's alpha: it runs from about 0.71 at either
// end to 1 in the middle.
constexpr float kChestLightSwing = static_cast<float>(std::numbers::pi / 4);
}

void ChestBehavior::Start()
{
    if (auto* button = GetComponent<Engine::Button>()) button->onClick.AddListener([this] { Open(); });
    if (openedPicture && !opened) openedPicture->SetActive(false);
    if (light && !opened) light->gameObject()->SetActive(false);
}

// The tween callbacks hold this, and the light's pulse is cycled, so it has no end of its own.
void ChestBehavior::OnDestroy()
{
    SimpleTween::ForceCancel(gameObject());
}

void ChestBehavior::SetScale(float i_x, float i_y) const
{
    if (auto* rect = GetComponent<Engine::RectTransform>()) rect->localScale = {i_x, i_y, 1};
}

void ChestBehavior::Open()
{
    // A second call during the tweens or after them does nothing; opening stays true until
    // ShowOpened sets opened in its place.
    if (opening || opened) return;
    opening = true;
    if (auto* button = GetComponent<Engine::Button>()) button->interactable = false;
    SimpleTween::Value(gameObject(), Engine::Vec3{1, 1, 1}, Engine::Vec3{1.5f, 0.5f, 1}, 0.1f)
        ->SetOnUpdate([this](Engine::Vec3 i_scale) { SetScale(i_scale.x, i_scale.y); })
        ->AddCompleteCallBack([this] { BounceBack(); });
}

void ChestBehavior::BounceBack()
{
    SimpleTween::Value(gameObject(), Engine::Vec3{1.55f, 0.5f, 1}, Engine::Vec3{1, 1, 1}, 0.25f)
        ->SetEase(EaseAnim::EaseOutBounce)
        ->SetOnUpdate([this](Engine::Vec3 i_scale) { SetScale(i_scale.x, i_scale.y); })
        ->AddCompleteCallBack([this] { ShowOpened(); });
    if (!move) return;
    // Each frame it sinks by the tween's current value, not to it.
    SimpleTween::Value(gameObject(), 0.0f, 5.0f, 0.15f)->SetOnUpdate([this](float i_step) {
        if (auto* rect = GetComponent<Engine::RectTransform>()) rect->anchoredPosition.y += i_step;
    });
}

void ChestBehavior::ShowOpened()
{
    opening = false;
    opened = true;
    if (closedPicture) closedPicture->SetActive(false);
    if (openedPicture) openedPicture->SetActive(true);
    if (light) {
        light->gameObject()->SetActive(true);
        Engine::Image* glow = light;
        SimpleTween::Value(gameObject(), -kChestLightSwing, kChestLightSwing, 1.0f)
            ->SetOnUpdate([glow](float i_v) { glow->color.a = std::cos(i_v); })
            ->SetCycled();
    }
    if (coinFountain) coinFountain->Play();
    if (coinsLabel) coinsLabel->text = FormatDigitPatternTrimmed(Coins, coinsFormat);
    // Called last, so the listener finds isOpened() true and the pictures and label already
    // changed.
    if (onOpened) onOpened(this);
}

void ChestBehavior::ScaleOut(std::function<void()> i_callback, float i_delay)
{
    // Set at once, so the chest does not show at full size during the delay.
    SetScale(0, 0);
    SimpleTween::Value(gameObject(), 0.0f, 1.0f, 0.5f)
        ->SetDelay(i_delay)
        ->SetEase(EaseAnim::EaseOutBounce)
        ->SetOnUpdate([this](float i_scale) { SetScale(i_scale, i_scale); })
        ->AddCompleteCallBack(std::move(i_callback));
}

} // namespace Vantor

/*
 * Moves the cash-out button with two tweens and writes its amount. Enabling the component starts a
 * vertical bob of its own object, and disabling it cancels the bob and restores the height;
 * EnterScreen and ExitScreen slide the button object sideways. The first amount is written once
 * the online manager exists and the controller has finished its setup.
 */
#include "payout/paypal_button.h"

#include "effects/effect_placement.h"
#include "engine/game_object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "engine/ui/label.h"
#include "online/online_manager.h"
#include "payout/payout_progress_controller.h"
#include "ui/money_text.h"

std::string PayPalButton::AmountText(float i_value)
{
    const OnlineManager* online = OnlineManager::instance();
    const std::string symbol = online ? online->CurrencySymbol().value_or("$") : "$";
    return MoneyText::Cash(i_value, symbol);
}

void PayPalButton::UpdateBtnData(float i_value)
{
    if (curPayoutText) curPayoutText->text = AmountText(i_value);
}

bool PayPalButton::shown() const
{
    return button && button->activeSelf();
}

void PayPalButton::Start()
{
    StartCoroutine(StartUp());
}

Engine::Routine PayPalButton::StartUp()
{
    const auto ready = [this] { return OnlineManager::exists() && controller && controller->initFinished; };
    if (!ready()) co_await Engine::WaitUntil(ready);
    UpdateBtnData(controller->GetProgressBarData().startValue);
}

void PayPalButton::OnEnable()
{
    StartCoroutine(Bob());
}

void PayPalButton::OnDisable()
{
    // Stopped mid-bob, the next bob would start from a lowered place and drift a little every time.
    bobbing.Cancel();
    // The flag is set only once Bob has stored homeY, so disabling during the first second does
    // not move the object to a height never read. Only y is put back; x stays as it is.
    if (bobbingFromHome) {
        Engine::Vec3 at = Effects::LocalPosition(gameObject());
        at.y = homeY;
        Effects::SetLocalPosition(gameObject(), at);
        bobbingFromHome = false;
    }
}

Engine::Routine PayPalButton::Bob()
{
    co_await Engine::WaitForSeconds(1.0);
    Engine::GameObject* self = gameObject();
    const Engine::Vec3 home = Effects::LocalPosition(self);
    homeY = home.y;
    bobbingFromHome = true;
    // Each leg takes half of bobbingAnimTime: with the defaults y moves by 20 in 0.5 s and returns
    // in the next 0.5 s, until cancelled.
    bobbing = Engine::MoveTo(*this,
                             {[self] { return Effects::LocalPosition(self); },
                              [self](Engine::Vec3 at) { Effects::SetLocalPosition(self, at); }},
                             home + Engine::Vec3{0, bobbingDistance, 0}, bobbingAnimTime / 2)
                  .SetEase(Engine::Ease::InOutSine)
                  .SetLoops(-1, Engine::LoopMode::PingPong);
}

void PayPalButton::Slide(float i_toX, bool i_hideOnArrival)
{
    if (!button) return;
    // A slide still under way is stopped first, or two tweens would write the same position.
    slide.Cancel();
    isIntroAnimPlaying = true;
    Engine::GameObject* moved = button;
    // Only x changes: the slide starts from wherever the object is now, so a reversal midway does
    // not jump.
    Engine::Vec3 target = Effects::LocalPosition(moved);
    target.x = i_toX;
    slide = Engine::MoveTo(*this,
                           {[moved] { return Effects::LocalPosition(moved); },
                            [moved](Engine::Vec3 at) { Effects::SetLocalPosition(moved, at); }},
                           target, introAnimTime)
                .SetEase(i_hideOnArrival ? Engine::Ease::InBack : Engine::Ease::OutBack)
                .OnComplete([this, moved, i_hideOnArrival] {
                    // The object is switched off on arrival and not before, so shown() stays true
                    // during the way out.
                    if (i_hideOnArrival) moved->SetActive(false);
                    isIntroAnimPlaying = false;
                });
}

void PayPalButton::EnterScreen()
{
    if (!button) return;
    button->SetActive(true);
    Slide(0, false);
}

void PayPalButton::ExitScreen()
{
    Slide(outsideX, true);
}

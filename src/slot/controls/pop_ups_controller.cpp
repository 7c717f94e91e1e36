/*
 * Takes a popup through fade-in, shown and fade-out, with the flags open, shown and close telling
 * the stages apart and one tween handle serving both fades. Each fade finishes in a callback that
 * settles the flags before raising its event, so listeners see the new state. A message window
 * stores its answer and then closes by the same path, which lets a CloseEvent listener read
 * Answer.
 */
#include "slot/controls/pop_ups_controller.h"

#include "engine/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "slot/sound/slot_sound_master.h"

namespace Vantor {

void PopUpsController::Awake()
{
    // ShowWindow and CloseWindow use the group unchecked, so Awake has to run before either.
    group = GetComponent<Engine::CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<Engine::CanvasGroup>();
}

float PopUpsController::alpha() const
{
    return group ? group->alpha : 1.0f;
}

void PopUpsController::PopUpInit(Handler i_openDel, Handler i_closeDel)
{
    if (i_openDel) OpenEvent.AddListener(std::move(i_openDel));
    if (i_closeDel) CloseEvent.AddListener(std::move(i_closeDel));
}

// Sets every button found under the popup alike: one switched off separately is on again when the
// fade-in ends.
void PopUpsController::SetControlActivity(bool i_activity)
{
    for (Engine::Button* button : gameObject()->GetComponentsInChildren<Engine::Button>(true))
        button->interactable = i_activity;
}

void PopUpsController::PlaySound(const Clip& i_clip, bool i_opening) const
{
    SoundMaster* sound = SoundMaster::Instance();
    if (!sound) return;
    if (i_clip)
        sound->PlayClip(0, i_clip);
    else if (i_opening)
        sound->SoundPlayOpenWindow();
    else
        sound->SoundPlayCloseWindow();
}

void PopUpsController::ShowWindow(bool i_playSound)
{
    // A popup on its way out is destroyed at the end of its fade; it cannot be brought back.
    if (open || close) return;
    open = true;
    IsVisible = true;
    SetControlActivity(false);
    if (i_playSound && playOpen) PlaySound(openClip, true);
    group->blocksRaycasts = true;
    // The flags change before OpenEvent, so a listener may call CloseWindow straight from it.
    const auto ended = [this] {
        open = false;
        shown = true;
        SetControlActivity(true);
        OpenEvent.Invoke(this);
    };
    if (fadeSeconds <= 0) {
        group->alpha = 1;
        ended();
        return;
    }
    group->alpha = 0;
    fade = Engine::TweenValue(*this, 0.0f, 1.0f, fadeSeconds, [this](float i_alpha) { group->alpha = i_alpha; });
    fade.OnComplete(ended);
}

void PopUpsController::CloseWindow(bool i_playSound)
{
    if (close) return;
    // Nothing here clears this flag, so a popup closes once: a timer firing after a button press
    // finds it set and returns, and CloseEvent is not raised twice.
    close = true;
    // A close during the fade-in ends the opening where it stands: the popup never reports itself open.
    fade.Cancel();
    open = false;
    shown = false;
    SetControlActivity(false);
    if (i_playSound && playClose) PlaySound(closeClip, false);
    const auto ended = [this] {
        IsVisible = false;
        group->blocksRaycasts = false;
        CloseEvent.Invoke(this);
    };
    if (fadeSeconds <= 0) {
        group->alpha = 0;
        ended();
        return;
    }
    // The time shrinks with the opacity left, which keeps the fade's speed: closed at alpha 0.4
    // with fadeSeconds 0.25, it takes 0.1 seconds.
    fade = Engine::TweenValue(*this, group->alpha, 0.0f, fadeSeconds * group->alpha,
                              [this](float i_alpha) { group->alpha = i_alpha; });
    fade.OnComplete(ended);
}

void WarningMessController::Start()
{
    if (yesButton) yesButton->onClick.AddListener([this] { Yes_Click(); });
    if (cancelButton) cancelButton->onClick.AddListener([this] { Cancel_Click(); });
    if (noButton) noButton->onClick.AddListener([this] { No_Click(); });
}

void WarningMessController::AnswerWith(MessageAnswer i_answer)
{
    if (close) return; // the first answer stands
    // Stored before closing, since with no fade time CloseEvent is raised inside CloseWindow. A
    // window closed without a button, as by a timer, keeps None.
    Answer = i_answer;
    CloseWindow();
}

void WarningMessController::SetCaption(const std::string& i_text)
{
    if (caption) caption->text = i_text;
}

void WarningMessController::SetMessage(const std::string& i_text)
{
    if (message) message->text = i_text;
}

void WarningMessController::ShowButtons(bool i_yes, bool i_cancel, bool i_no)
{
    if (yesButton) yesButton->gameObject()->SetActive(i_yes);
    if (cancelButton) cancelButton->gameObject()->SetActive(i_cancel);
    if (noButton) noButton->gameObject()->SetActive(i_no);
    // One answer button sits in the middle, two share the row.
    const auto placeAt = [](Engine::Button* i_button, float i_x) {
        if (auto* rect = i_button ? i_button->GetComponent<Engine::RectTransform>() : nullptr)
            rect->anchoredPosition.x = i_x;
    };
    // Yes and no together stand at -170 and 170 by default; either one alone stands at 0. The
    // cancel button has its own place and does not count.
    placeAt(yesButton, i_no ? -answerSpacing : 0.0f);
    placeAt(noButton, i_yes ? answerSpacing : 0.0f);
}

void WarningMessController::SetYesCaption(const std::string& i_text)
{
    if (yesButton)
        if (auto* label = yesButton->gameObject()->GetComponentInChildren<Engine::Label>(true)) label->text = i_text;
}

} // namespace Vantor

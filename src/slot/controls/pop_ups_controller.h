#pragma once

#include "engine/component.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_event.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine {
class AudioClip;
class Button;
class CanvasGroup;
class GameObject;
class Label;
} // namespace Engine

namespace Vantor {

// One of the slot screen's own popups: fades in and out over its CanvasGroup, its buttons answering only
// while it is fully shown. OpenEvent is raised when the fade-in ends, CloseEvent when the fade-out ends.
class PopUpsController : public Engine::Component
{
public:
    using Clip = std::shared_ptr<Engine::AudioClip>;
    using Handler = std::function<void(PopUpsController*)>;

    // Scene-set.
    std::string description;
    Clip openClip;  // none: the sound master's open-window sound
    Clip closeClip; // none: its close-window sound
    bool playOpen = true;
    bool playClose = true;
    float fadeSeconds = 0.25f;

    bool IsVisible = false;
    bool open = false;  // an opening is under way
    bool close = false; // a close is under way

    Engine::UiEvent<PopUpsController*> OpenEvent;
    Engine::UiEvent<PopUpsController*> CloseEvent;

    void ShowWindow() { ShowWindow(true); }
    void ShowWindow(bool i_playSound);
    void CloseWindow() { CloseWindow(true); }
    void CloseWindow(bool i_playSound);
    void PopUpInit(Handler i_openDel, Handler i_closeDel);
    void SetControlActivity(bool i_activity);
    virtual void RefreshWindow() {}

    // Whether the fade-in has run to its end and no close has begun.
    bool isShown() const { return shown; }
    float alpha() const;

protected:
    void Awake() override;

private:
    void PlaySound(const Clip& i_clip, bool i_opening) const;

    Engine::CanvasGroup* group = nullptr;
    Engine::TweenHandle fade;
    bool shown = false;
};

// The answer a message window closed with.
enum class MessageAnswer : int
{
    None = 0,
    Yes = 1,
    Cancel = 2,
    No = 3,
};

// A message window: a caption, a message and up to three answer buttons, each closing the window.
class WarningMessController : public PopUpsController
{
public:
    // Scene-set; any may be missing.
    Engine::Label* caption = nullptr;
    Engine::Label* message = nullptr;
    Engine::Button* yesButton = nullptr;
    Engine::Button* noButton = nullptr;
    Engine::Button* cancelButton = nullptr;
    float answerSpacing = 170; // x of the yes and no buttons from the middle when both show

    MessageAnswer Answer = MessageAnswer::None;

    void Yes_Click() { AnswerWith(MessageAnswer::Yes); }
    void Cancel_Click() { AnswerWith(MessageAnswer::Cancel); }
    void No_Click() { AnswerWith(MessageAnswer::No); }

    void SetCaption(const std::string& i_text);
    void SetMessage(const std::string& i_text);
    void SetYesCaption(const std::string& i_text);
    // Shows only the buttons that have an answer to give.
    void ShowButtons(bool i_yes, bool i_cancel, bool i_no);

protected:
    void Start() override;

private:
    void AnswerWith(MessageAnswer i_answer);
};

} // namespace Vantor

/*
 * Creates popups and messages, wires their open and close reports back to the manager, and
 * destroys them once closed. A popup passes through CreateWindow, Track, PopUpInit and ShowWindow
 * in that order. Two lists follow it: live from Track until its close report, PopupsList from its
 * open report until the same close. The popup count reads live, so a window still fading in also
 * counts. Messages take the same path, with the chosen answer picking the callback.
 */
#include "slot/controls/gui_controller.h"

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/rect_transform.h"
#include "slot/controls/message_window.h"

#include <algorithm>

namespace Vantor {

namespace {

// A button is shown for every answer that has a callback; one that only closes gets an empty one.
GuiController::Callback OrNothing(GuiController::Callback i_callback)
{
    // CreateMessage hides the button of an empty callback, so a missing one becomes a callable
    // that does nothing.
    return i_callback ? std::move(i_callback) : GuiController::Callback([] {});
}

} // namespace

bool GuiController::HasNoPopUp() const
{
    return openPopupCount() == 0;
}

size_t GuiController::openPopupCount() const
{
    // A popup destroyed from outside (its scene unloading) must not hold the spin cycle forever.
    return static_cast<size_t>(std::count_if(live.begin(), live.end(), [](const auto& i_popup) {
        return i_popup.exists() && i_popup->IsVisible;
    }));
}

// Handles of popups destroyed without a close report are dropped here first, so they do not pile
// up in live.
void GuiController::Track(PopUpsController* i_popup)
{
    std::erase_if(live, [](const auto& i_popup) { return !i_popup.exists(); });
    live.emplace_back(i_popup);
}

// Only builds and stretches the popup. It is neither tracked nor given handlers here, so a caller
// using this directly gets a window that openPopupCount does not see.
PopUpsController* GuiController::CreateWindow(const PopupTemplate& i_template, Engine::GameObject* i_parent)
{
    if (!i_template) return nullptr;
    // The parent falls back in two steps: the scene's popupParent, then this manager's own object.
    if (!i_parent) i_parent = popupParent ? popupParent : gameObject();
    PopUpsController* popup = i_template(i_parent);
    if (!popup) return nullptr;
    if (auto* rect = popup->GetComponent<Engine::RectTransform>()) rect->Stretch();
    return popup;
}

PopUpsController* GuiController::ShowPopUp(const PopupTemplate& i_template, PopUpsController::Handler i_openCallBack,
                                           PopUpsController::Handler i_closeCallBack)
{
    return ShowPopUp(i_template, nullptr, std::move(i_openCallBack), std::move(i_closeCallBack));
}

PopUpsController* GuiController::ShowPopUp(const PopupTemplate& i_template, Engine::GameObject* i_parent,
                                           PopUpsController::Handler i_openCallBack,
                                           PopUpsController::Handler i_closeCallBack)
{
    PopUpsController* popup = CreateWindow(i_template, i_parent);
    if (!popup) return nullptr;
    Track(popup);
    // The handlers are set before ShowWindow so that no report is missed. In each one the
    // manager's bookkeeping comes first: a close callback that asks HasNoPopUp no longer finds
    // this popup counted.
    popup->PopUpInit(
        [this, i_openCallBack](PopUpsController* i_popup) {
            PopUpOpenEventHandler(i_popup);
            if (i_openCallBack) i_openCallBack(i_popup);
        },
        [this, i_closeCallBack](PopUpsController* i_popup) {
            PopUpCloseEventHandler(i_popup);
            if (i_closeCallBack) i_closeCallBack(i_popup);
        });
    popup->ShowWindow();
    return popup;
}

PopUpsController* GuiController::ShowPopUp(const PopupTemplate& i_template, Engine::GameObject* i_parent,
                                           Engine::Vec2 i_position, PopUpsController::Handler i_openCallBack,
                                           PopUpsController::Handler i_closeCallBack)
{
    PopUpsController* popup =
        ShowPopUp(i_template, i_parent, std::move(i_openCallBack), std::move(i_closeCallBack));
    // Applied after CreateWindow has stretched the rectangle, so the position offsets a window
    // already fitted to its parent.
    if (popup)
        if (auto* rect = popup->GetComponent<Engine::RectTransform>()) rect->anchoredPosition = i_position;
    return popup;
}

// Reaches only popups that have reported open; one still fading in is in live but not in
// PopupsList, and is left as it is.
void GuiController::SetControlActivity(bool i_activity)
{
    for (const auto& popup : PopupsList)
        if (popup.exists()) popup->SetControlActivity(i_activity);
}

void GuiController::PopUpOpenEventHandler(PopUpsController* i_popup)
{
    // A popup that reports open twice still gets a single entry.
    if (std::find(PopupsList.begin(), PopupsList.end(), Engine::Handle<PopUpsController>(i_popup)) ==
        PopupsList.end())
        PopupsList.emplace_back(i_popup);
}

void GuiController::PopUpCloseEventHandler(PopUpsController* i_popup)
{
    // Both lists drop the popup before its object is destroyed, and entries that died on their own
    // go in the same pass.
    std::erase_if(PopupsList, [i_popup](const auto& i_entry) { return !i_entry.exists() || i_entry.Is(i_popup); });
    std::erase_if(live, [i_popup](const auto& i_entry) { return !i_entry.exists() || i_entry.Is(i_popup); });
    // Also when it closed before its fade-in ended and so never entered the list: a closed popup is gone.
    Engine::Destroy(i_popup->gameObject());
}

WarningMessController* GuiController::CreateMessage(const MessageTemplate& i_template, const std::string& i_caption,
                                                    const std::string& i_message, Callback i_yes,
                                                    Callback i_cancel, Callback i_no)
{
    const MessageTemplate& made = i_template ? i_template : MessageWindowTemplate;
    // The order is the caller's template, the scene's template, then the built-in window. Passing
    // nullptr as the template therefore means the default look.
    const MessageTemplate chosen = made ? made : MessageTemplate(BuildMessageWindow);
    WarningMessController* message = nullptr;
    // CreateWindow returns only the base type, so this adapter keeps the message pointer on the
    // side. It captures locals by reference, which holds because CreateWindow calls it before
    // returning.
    const PopupTemplate asPopup = [&chosen, &message](Engine::GameObject* i_parent) -> PopUpsController* {
        message = chosen(i_parent);
        return message;
    };
    PopUpsController* popup = CreateWindow(asPopup, nullptr);
    if (!popup || !message) return nullptr;
    Track(message);
    message->SetControlActivity(false);
    message->PopUpInit([this](PopUpsController* i_popup) { PopUpOpenEventHandler(i_popup); },
                       [this, i_yes, i_cancel, i_no](PopUpsController* i_popup) {
                           // The answer is copied out before the close handler destroys the
                           // message. The cast is sound because this handler is given only to the
                           // message built above.
                           const MessageAnswer answer = static_cast<WarningMessController*>(i_popup)->Answer;
                           PopUpCloseEventHandler(i_popup);
                           // The answer holds one value, so at most one callback runs, and by then
                           // the message has left both lists.
                           if (answer == MessageAnswer::Yes && i_yes) i_yes();
                           if (answer == MessageAnswer::Cancel && i_cancel) i_cancel();
                           if (answer == MessageAnswer::No && i_no) i_no();
                       });
    message->SetCaption(i_caption);
    message->SetMessage(i_message);
    // A button shows when its callback is set. ShowMessageWithYesCloseButton with two empty
    // callbacks still gives true, true, false, because OrNothing filled them; ShowMessage passes
    // three nulls and gets no buttons.
    message->ShowButtons(static_cast<bool>(i_yes), static_cast<bool>(i_cancel), static_cast<bool>(i_no));
    message->ShowWindow();
    return message;
}

WarningMessController* GuiController::ShowMessage(const std::string& i_caption, const std::string& i_message,
                                                  float i_showTime, Callback i_completeCallBack)
{
    return ShowMessage(MessageWindowTemplate, i_caption, i_message, i_showTime, std::move(i_completeCallBack));
}

WarningMessController* GuiController::ShowMessage(const MessageTemplate& i_template, const std::string& i_caption,
                                                  const std::string& i_message, float i_showTime,
                                                  Callback i_completeCallBack)
{
    WarningMessController* message = CreateMessage(i_template, i_caption, i_message, nullptr, nullptr, nullptr);
    if (!message) {
        // With no window to wait for, the completion runs at once, so a caller that continues from
        // it is not left hanging.
        if (i_completeCallBack) i_completeCallBack();
        return nullptr;
    }
    StartCoroutine(CountDownMessage(Engine::Handle<WarningMessController>(message), i_showTime,
                                    std::move(i_completeCallBack)));
    return message;
}

// The handle and callback are taken by value because the routine outlives the call that started
// it.
Engine::Routine GuiController::CountDownMessage(Engine::Handle<WarningMessController> i_message, float i_showTime,
                                                Callback i_completeCallBack)
{
    float left = i_showTime;
    // Counts whole frames: 1 second at 0.25 per frame waits four. A time of zero or less skips the
    // wait, and a message that disappears early ends it.
    while (left > 0 && i_message.exists()) {
        co_await Engine::NextFrame{};
        left -= Engine::Time::deltaTime();
    }
    // Runs once whichever way the wait ended, and before CloseWindow, so a message that timed out
    // is still open during the callback. The callback may remove it, hence the second exists
    // check.
    if (i_completeCallBack) i_completeCallBack();
    if (i_message.exists()) i_message->CloseWindow();
}

WarningMessController* GuiController::ShowMessageWithCloseButton(const std::string& i_caption,
                                                                 const std::string& i_message, Callback i_cancel)
{
    return CreateMessage(nullptr, i_caption, i_message, nullptr, OrNothing(std::move(i_cancel)), nullptr);
}

WarningMessController* GuiController::ShowMessageWithYesCloseButton(const std::string& i_caption,
                                                                    const std::string& i_message, Callback i_yes,
                                                                    Callback i_cancel)
{
    return CreateMessage(nullptr, i_caption, i_message, OrNothing(std::move(i_yes)),
                         OrNothing(std::move(i_cancel)), nullptr);
}

WarningMessController* GuiController::ShowMessageWithYesNoButton(const std::string& i_caption,
                                                                 const std::string& i_message, Callback i_yes,
                                                                 Callback i_no)
{
    return CreateMessage(nullptr, i_caption, i_message, OrNothing(std::move(i_yes)), nullptr,
                         OrNothing(std::move(i_no)));
}

WarningMessController* GuiController::ShowMessageWithYesNoCloseButton(const std::string& i_caption,
                                                                      const std::string& i_message, Callback i_yes,
                                                                      Callback i_no, Callback i_cancel)
{
    // CreateMessage takes yes, cancel, no, while this method takes yes, no, cancel; the last two
    // are swapped here on purpose and must stay so.
    return CreateMessage(nullptr, i_caption, i_message, OrNothing(std::move(i_yes)),
                         OrNothing(std::move(i_cancel)), OrNothing(std::move(i_no)));
}

void SlotGuiController::Awake()
{
    // The first live manager keeps the slot, and a later one destroys its own object. A handle
    // whose manager is gone fails exists, so the next scene's manager can take over.
    if (instance.exists() && !instance.Is(this)) {
        Engine::Destroy(gameObject());
        return;
    }
    instance = this;
}

void SlotGuiController::OnDestroy()
{
    // Only the registered manager clears the slot; without the check, a rejected duplicate would
    // unregister the one in use.
    if (instance.Is(this)) instance.Reset();
}

} // namespace Vantor

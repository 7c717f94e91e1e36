#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "slot/controls/pop_ups_controller.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vantor {

// Builds a popup under the given parent and returns its controller; popups are made in code, not cloned.
using PopupTemplate = std::function<PopUpsController*(Engine::GameObject* i_parent)>;
using MessageTemplate = std::function<WarningMessController*(Engine::GameObject* i_parent)>;

// The slot screen's popup manager: opens its popups and timed messages, and knows whether any is open.
class GuiController : public Engine::Component
{
public:
    using Callback = std::function<void()>;

    // Scene-set. Without a template, messages use the built-in message window.
    MessageTemplate MessageWindowTemplate;
    // Where popups go when no parent is given: the screen's topmost canvas; none is this object.
    Engine::GameObject* popupParent = nullptr;
    bool IsActive = true;

    // Popups from the end of their fade-in to the start of their removal at close.
    std::vector<Engine::Handle<PopUpsController>> PopupsList;

    // True when no popup is open, none is fading in and none is still fading out.
    bool HasNoPopUp() const;
    size_t openPopupCount() const;

    PopUpsController* ShowPopUp(const PopupTemplate& i_template, PopUpsController::Handler i_openCallBack = nullptr,
                                PopUpsController::Handler i_closeCallBack = nullptr);
    PopUpsController* ShowPopUp(const PopupTemplate& i_template, Engine::GameObject* i_parent,
                                PopUpsController::Handler i_openCallBack, PopUpsController::Handler i_closeCallBack);
    PopUpsController* ShowPopUp(const PopupTemplate& i_template, Engine::GameObject* i_parent, Engine::Vec2 i_position,
                                PopUpsController::Handler i_openCallBack, PopUpsController::Handler i_closeCallBack);
    // The popup made from the template, fitted to the parent's rectangle, not yet shown.
    PopUpsController* CreateWindow(const PopupTemplate& i_template, Engine::GameObject* i_parent);
    void SetControlActivity(bool i_activity);

    // A message without buttons that closes itself after i_showTime seconds, then calls back.
    WarningMessController* ShowMessage(const std::string& i_caption, const std::string& i_message, float i_showTime,
                                       Callback i_completeCallBack = nullptr);
    WarningMessController* ShowMessage(const MessageTemplate& i_template, const std::string& i_caption,
                                       const std::string& i_message, float i_showTime,
                                       Callback i_completeCallBack = nullptr);
    WarningMessController* ShowMessageWithCloseButton(const std::string& i_caption, const std::string& i_message,
                                                      Callback i_cancel);
    WarningMessController* ShowMessageWithYesCloseButton(const std::string& i_caption, const std::string& i_message,
                                                         Callback i_yes, Callback i_cancel);
    WarningMessController* ShowMessageWithYesNoButton(const std::string& i_caption, const std::string& i_message,
                                                      Callback i_yes, Callback i_no);
    WarningMessController* ShowMessageWithYesNoCloseButton(const std::string& i_caption, const std::string& i_message,
                                                           Callback i_yes, Callback i_no, Callback i_cancel);
    // A message whose buttons are those with a callback; the callback of the answer runs once it has closed.
    WarningMessController* CreateMessage(const MessageTemplate& i_template, const std::string& i_caption,
                                         const std::string& i_message, Callback i_yes, Callback i_cancel,
                                         Callback i_no);

protected:
    void Start() override { PopupsList.clear(); }

private:
    void PopUpOpenEventHandler(PopUpsController* i_popup);
    void PopUpCloseEventHandler(PopUpsController* i_popup);
    void Track(PopUpsController* i_popup);
    Engine::Routine CountDownMessage(Engine::Handle<WarningMessController> i_message, float i_showTime,
                                     Callback i_completeCallBack);

    // Every popup made here that has not finished closing, open or not.
    std::vector<Engine::Handle<PopUpsController>> live;
};

// The slot screen's one popup manager.
class SlotGuiController : public GuiController
{
public:
    static SlotGuiController* Instance() { return instance.get(); }
    // True without a manager: nothing can be open then.
    static bool NoPopUp() { return !instance.exists() || instance->HasNoPopUp(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::Handle<SlotGuiController> instance;
};

} // namespace Vantor

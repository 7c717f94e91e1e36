#pragma once

#include "ui/base_popup.h"

#include <chrono>
#include <string>

namespace Engine {
class Label;
} // namespace Engine

// A question with yes and no; both answers wait until the entrance is over (and a little more), so
// the tap that opened the popup cannot answer it.
class GenericPopupBehavior : public BasePopup
{
public:
    Engine::Label* description = nullptr;
    Engine::Button* yesAction = nullptr;
    Engine::Button* noAction = nullptr;

    void CleanUp() override;

protected:
    void OnActivated() override;
};

// A message with one ok button.
class SimplePopupBehaviour : public BasePopup
{
public:
    Engine::Label* description = nullptr;
    Engine::Button* okAction = nullptr;

    void CleanUp() override;
};

// A message without buttons that locks the screen until its caller closes it.
class BlockingPopupBehaviour : public BasePopup
{
public:
    Engine::Label* description = nullptr;

    void Close() { DisableObject(); }
    void CleanUp() override {}
};

class ScreenLockPopup : public BlockingPopupBehaviour
{
};

class BlockingPopupWithOptions : public BasePopup
{
public:
    Engine::Label* description = nullptr;
    Engine::Button* option1 = nullptr;
    Engine::Button* option2 = nullptr;

    void CleanUp() override;
};

// The developers' notice: a message and ok.
class DevelopPopupBehaviour : public BasePopup
{
public:
    Engine::Label* description = nullptr;
    Engine::Button* okAction = nullptr;

    void CleanUp() override;
};

// The payout history's frame; its rows belong to the payout screens.
class TransactionsStatusPopupBehaviour : public BasePopup
{
public:
    void CleanUp() override {}
};

class NotEnoughDollarsPopupBehavior : public BasePopup
{
public:
    static constexpr const char* description_text = "Do you want to watch a video to get a pack of cards?";

    Engine::Label* description = nullptr;
    Engine::Button* adAction = nullptr;

    // Never only hidden: the factory makes a new one for every call.
    void Initialize(Engine::Canvas* i_activeCanvas, PopupAction i_dismissAction, bool onlyHide) override;
    void CleanUp() override;

protected:
    void OnActivated() override;
};

// Skip (closes) or unlock (stays open: the unlock flow answers in it).
class UnlockLastRowPopup : public GenericPopupBehavior
{
};

#pragma once

#include "ui/base_popup.h"

namespace Engine {
class Toggle;
} // namespace Engine

// Asks the player to confirm being over 18: continue is possible only while the box is ticked, and
// the answer (cancel stores false) goes into the profile's ageCheck.
class AgeVerificationPopup : public BasePopup
{
public:
    Engine::Toggle* checkBox = nullptr;
    Engine::Button* cancelButton = nullptr;
    Engine::Button* continueButton = nullptr;

    void Initialize(Engine::Canvas* i_activeCanvas, PopupAction i_dismissAction, bool onlyHide) override;
    void SetOnPopupResolvedCallback(PopupAction i_action) { onPopupResolved = std::move(i_action); }
    void CleanUp() override;

private:
    void OnCheckBoxChanged(bool i_on);
    void OnContinue();
    void OnCancel();
    void StoreAnswer(bool i_overEighteen);
    void Resolve();

    PopupAction onPopupResolved;
    int checkBoxListener = 0;
    int cancelListener = 0;
    int continueListener = 0;
};

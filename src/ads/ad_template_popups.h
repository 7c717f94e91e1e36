#pragma once

#include "ui/popup_kinds.h"

// The question before a video: yes or no, both answers held back by the button delay each time it shows.
class PreVideoPopupBehaviour : public GenericPopupBehavior
{
};

// Stands in for an ad where none can play: finish pays as a watched ad would, close-early does not.
class AdPlaceholderBehaviour : public BasePopup
{
public:
    Engine::Label* description = nullptr;
    Engine::Button* finish = nullptr;
    Engine::Button* closeEarly = nullptr;

    // Finish answers i_onFinish, close-early i_onCloseEarly when given; either then closes.
    void Answer(PopupAction i_onFinish, PopupAction i_onCloseEarly);
    void CleanUp() override;
};

#pragma once

#include "ui/base_popup.h"

// The language list: it closes itself once a language is picked, so the screen behind shows the change.
class LanguageSelectSubmenu : public BasePopup
{
public:
    void CleanUp() override {}

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLanguageChanged();
};

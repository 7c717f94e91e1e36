#pragma once

#include "engine/component.h"
#include "engine/ui/pointer_handler.h"

namespace Engine {
class GameObject;
class RectTransform;
} // namespace Engine

// A plain slide-in panel over an overlay (the slot screen's no-ad panel is one); not a BasePopup. The
// back key closes it while it is open.
class SimplePopup : public Engine::Component, public Engine::BackHandler
{
public:
    Engine::GameObject* overlay = nullptr;
    Engine::RectTransform* panel = nullptr;
    bool isOpen = false;

    static constexpr float kScaleSeconds = 0.5f;

    void OpenPanel();
    void ClosePanel();

    bool TakesBack() const override { return isOpen; }
    void OnBack() override { ClosePanel(); }

protected:
    void Start() override;

private:
    void ScalePanelTo(float i_scale);
};

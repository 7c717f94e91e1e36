#pragma once

#include "core/singletons.h"
#include "ui/base_popup.h"

#include <functional>
#include <vector>

namespace Engine {
class Canvas;
class GameObject;
class Label;
} // namespace Engine

namespace Vantor {

// The pay table's window: a popup that only hides when closed, so the pages stay built.
class PayTableWindow : public BasePopup
{
public:
    void CleanUp() override {}
};

// The pay table of the screen's machine: its pages, one shown at a time, and the window that holds them
// (the object's first child).
class PayTable_System : public SceneSingleton<PayTable_System>
{
public:
    std::vector<Engine::GameObject*> pages; // scene-set, in page order
    int currentPage = 0;
    Engine::Canvas* canvas = nullptr;       // scene-set: where the window opens
    Engine::Label* pageNumber = nullptr;    // scene-set: "2 / 4"
    // Called before the window shows: the pages take the machine's figures and the player's bet.
    std::function<void()> onShow;

    void ShowPayTable();
    void HidePayTable();
    void NextPage();
    void PrevPage();
    bool IsShown() const;

protected:
    void Update() override;
};

// A button that opens the screen's pay table.
class PayTable_Button : public Engine::Component
{
protected:
    void Start() override;
};

} // namespace Vantor

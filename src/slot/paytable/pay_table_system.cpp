/*
 * Opens and closes the pay table's popup and turns its pages. The window is the object's first
 * child, and without one both showing and hiding do nothing. NextPage and PrevPage move just the
 * index; Update then switches the page objects and the number label to match it.
 */
#include "slot/paytable/pay_table_system.h"

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

#include <string>

namespace Vantor {

namespace {

PayTableWindow* WindowOf(const Engine::GameObject* i_object)
{
    if (!i_object || i_object->childCount() == 0) return nullptr;
    return i_object->GetChild(0)->GetComponent<PayTableWindow>();
}

} // namespace

void PayTable_System::ShowPayTable()
{
    if (gameObject()->childCount() == 0) return;
    Engine::GameObject* window = gameObject()->GetChild(0);
    // Runs even when the window is already open, so a second press still calls it.
    if (onShow) onShow();
    gameObject()->SetAsLastSibling();
    PayTableWindow* popup = WindowOf(gameObject());
    if (!popup) {
        window->SetActive(true);
        return;
    }
    // An active window that is neither closed nor closing stays as it is; one caught in Closing
    // goes on to Initialize again.
    if (window->activeSelf() && popup->phase() != BasePopup::Phase::Closed &&
        popup->phase() != BasePopup::Phase::Closing)
        return;
    window->SetActive(true);
    popup->Initialize(canvas, {}, true);
}

void PayTable_System::HidePayTable()
{
    if (gameObject()->childCount() == 0) return;
    Engine::GameObject* window = gameObject()->GetChild(0);
    if (!window->activeSelf()) return;
    if (PayTableWindow* popup = WindowOf(gameObject()))
        popup->DisableObject();
    else
        window->SetActive(false);
}

bool PayTable_System::IsShown() const
{
    return gameObject()->childCount() > 0 && gameObject()->GetChild(0)->activeSelf();
}

void PayTable_System::NextPage()
{
    if (pages.empty()) return;
    // An index out of range also restarts at 0: with 4 pages, 2 gives 3, while 3 and 9 both give
    // 0.
    currentPage = currentPage + 1 >= static_cast<int>(pages.size()) || currentPage < 0 ? 0 : currentPage + 1;
}

void PayTable_System::PrevPage()
{
    if (pages.empty()) return;
    const int last = static_cast<int>(pages.size()) - 1;
    // Wraps the other way: with 4 pages, 0 and 9 both give 3.
    currentPage = currentPage <= 0 || currentPage > last ? last : currentPage - 1;
}

void PayTable_System::Update()
{
    for (size_t page = 0; page < pages.size(); ++page)
        if (pages[page]) pages[page]->SetActive(static_cast<int>(page) == currentPage);
    if (pageNumber && !pages.empty())
        pageNumber->text = std::to_string(currentPage + 1) + " / " + std::to_string(pages.size());
}

void PayTable_Button::Start()
{
    if (auto* button = gameObject()->GetComponent<Engine::Button>())
        button->onClick.AddListener([] {
            if (PayTable_System::exists()) PayTable_System::instance()->ShowPayTable();
        });
}

} // namespace Vantor

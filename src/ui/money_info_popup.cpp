/*
 * Opens the factory's simple popup with a unit's title and explanation, then overwrites the
 * template's own title label; the result is null when there is no factory or it gives no popup.
 */
#include "ui/money_info_popup.h"

#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "ui/localized_text.h"
#include "ui/popup_factory.h"
#include "ui/popup_kinds.h"

SimplePopupBehaviour* ShowMoneyInfo(MoneyText::Unit i_unit)
{
    PopupFactory* factory = PopupFactory::instance();
    if (!factory) return nullptr;
    SimplePopupBehaviour* popup =
        factory->ShowSimplePopup(MoneyText::TitleOf(i_unit), MoneyText::ExplanationOf(i_unit));
    if (!popup) return nullptr;
    // The template's title is its own "NOTICE"; this one names the unit, already in the player's language.
    for (Engine::Label* label : popup->gameObject()->GetComponentsInChildren<Engine::Label>(true)) {
        if (label->gameObject()->name() != "Title") continue;
        // Disabled before the text is set: left enabled, it would write the template's title back
        // on the next language change.
        if (auto* localized = label->GetComponent<LocalizedText>()) localized->SetEnabled(false);
        label->text = MoneyText::TitleOf(i_unit);
    }
    if (popup->description) popup->description->fontSize = 42;
    return popup;
}

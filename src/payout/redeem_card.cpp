#include "payout/redeem_card.h"

#include "ui/localization_manager.h"
#include "ui/popup_factory.h"

void RedeemCard::OnClick(bool i_coinsOrDollars)
{
    PopupFactory* factory = PopupFactory::instance();
    if (!factory) return;
    // Before the translations exist the id shows in brackets, as every missing text does.
    const LocalizationManager* texts = LocalizationManager::instance();
    const std::string message = texts ? texts->GetString(textId) : std::string("[") + textId + "]";
    factory->ShowSimplePopup("",
                             message + " " + (i_coinsOrDollars ? "<sprite index=1>!" : "<sprite index=0>!"));
}

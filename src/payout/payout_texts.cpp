/*
 * Looks up payout wording by text id, passing an English text along; the acceptance message joins
 * two such texts with a line break.
 */
#include "payout/payout_texts.h"

#include "ui/localization_manager.h"
#include "ui/money_text.h"

std::string PayoutText(const std::string& i_textId, const std::string& i_english)
{
    return LocalizationManager::Text(i_textId, i_english);
}

std::string PayoutAcceptedText()
{
    return MoneyText::Say("payout.success", "SUCCESS.") + "\n" +
           MoneyText::Say("payout.success_hint", "It takes up to 24 hours to process the payment.");
}

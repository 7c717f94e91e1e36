/*
 * Picks between the caller's English and the localization manager's string, testing that the
 * manager exists before reading its loaded flag.
 */
#include "payout/payout_texts.h"

#include "ui/localization_manager.h"

std::string PayoutText(const std::string& i_textId, const std::string& i_english)
{
    if (!LocalizationManager::exists() || !LocalizationManager::instance()->localizationManagerLoaded)
        return i_english;
    return LocalizationManager::instance()->GetString(i_textId);
}

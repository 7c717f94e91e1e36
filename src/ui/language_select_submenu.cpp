/*
 * Closes the language list on a language change; it listens only between OnEnable and OnDisable,
 * and both must name the same object and method to match.
 */
#include "ui/language_select_submenu.h"

#include "engine/game_object.h"
#include "ui/localization_manager.h"

void LanguageSelectSubmenu::OnEnable()
{
    BasePopup::OnEnable();
    LocalizationManager::OnLanguageChanged.Register({this, &LanguageSelectSubmenu::OnLanguageChanged});
}

void LanguageSelectSubmenu::OnDisable()
{
    LocalizationManager::OnLanguageChanged.Unregister({this, &LanguageSelectSubmenu::OnLanguageChanged});
}

void LanguageSelectSubmenu::OnLanguageChanged()
{
    if (gameObject()->activeInHierarchy()) DisableObject();
}

/*
 * Hides onboarding overlays that are no longer needed: one asks the save in Awake, the other a
 * stored preference in Start, and only the second records its own closing, by storing 1 under
 * prefKey.
 */
#include "ui/first_time_overlays.h"

#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "persistence/save_manager.h"
#include "persistence/save_object.h"

void DismissOverlay::Awake()
{
    SaveObject* save = SaveManager::exists() ? SaveManager::instance()->saveObject() : nullptr;
    if (save && save->PiggyBankSave().OnboardingDone()) gameObject()->SetActive(false);
}

void DismissOverlay::OnOverlayClicked() { gameObject()->SetActive(false); }

void FtueOverlay::Start()
{
    if (Engine::PlayerPrefs::GetInt(prefKey, 0) == 1) gameObject()->SetActive(false);
}

void FtueOverlay::Close()
{
    Engine::PlayerPrefs::SetInt(prefKey, 1);
    gameObject()->SetActive(false);
}

/*
 * Shows the vault, wallet and AdjoeXP amounts, copies the user id and clears the stored
 * preferences. Enabling the panel or calling UpdateVariablesDisplay starts a coroutine that
 * refreshes the vault before it writes the labels.
 */
#include "debug/cheat_menu.h"

#include "analytics/tracking_manager.h"
#include "engine/device_screen.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/ui/label.h"
#include "online/online_manager.h"
#include "persistence/save_manager.h"

void CheatMenu::OnEnable()
{
    UpdateVariablesDisplay();
}

void CheatMenu::Start()
{
    gameObject()->SetActive(false);
}

void CheatMenu::UpdateVariablesDisplay()
{
    // Stops the previous run first, so two refreshes do not both write the labels.
    StopCoroutine(displayRoutine);
    displayRoutine = StartCoroutine(ShowVariables());
}

std::string CheatMenu::AmountText(int32_t i_amount)
{
    return i_amount < 0 ? std::string("unknown") : std::to_string(i_amount);
}

Engine::Routine CheatMenu::ShowVariables()
{
    OnlineManager* online = OnlineManager::instance();
    // Without an initialised manager and its SDK the refresh is skipped and the labels are written
    // straight away.
    if (online && online->isInitialized() && online->onlineSdk) {
        Engine::Task<bool> refresh = online->onlineSdk->RefreshVault();
        co_await Engine::WaitForTaskCompletion(refresh);
    }
    online = OnlineManager::instance(); // it may have gone while the refresh ran
    // A missing manager is passed on as -1, which AmountText turns into "unknown".
    if (vouchersDisplay) vouchersDisplay->text = "Vault " + AmountText(online ? online->VaultAmount() : -1);
    if (walletDisplay) walletDisplay->text = "Wallet " + AmountText(online ? online->WalletAmount() : -1);
    SaveManager* saves = SaveManager::instance();
    SaveObject* save = saves ? saves->saveObject() : nullptr;
    if (adjoeXPDisplay)
        adjoeXPDisplay->text =
            "AdjoeXP " + (save ? std::to_string(save->PiggyBankSave().AdjoeXP()) : std::string("unknown"));
}

void CheatMenu::CopyUserID()
{
    const TrackingManager* tracking = TrackingManager::instance();
    // With no id the label shows kNoId and the clipboard keeps its content.
    if (!tracking || !tracking->userId) {
        if (displayId) displayId->text = kNoId;
        return;
    }
    Engine::DeviceScreen::SetClipboardText(*tracking->userId);
    if (displayId) displayId->text = *tracking->userId;
}

void CheatMenu::ResetProgress()
{
    Engine::PlayerPrefs::DeleteAll();
}

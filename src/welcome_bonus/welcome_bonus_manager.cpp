/*
 * Requests the welcome bonus in a routine started on awakening. It waits for an initialised online
 * manager and then for a loaded profile, and stops at once if the profile is already marked as
 * delivered. Otherwise it asks the service, and a success marks the profile, requests a save and
 * refreshes the vault. A failed try starts again from the waits after a delay.
 */
#include "welcome_bonus/welcome_bonus_manager.h"

#include "engine/debug.h"
#include "engine/task.h"
#include "online/online_manager.h"
#include "online/online_sdk.h"
#include "persistence/save_manager.h"
#include "persistence/save_object.h"

namespace {

bool OnlineReady()
{
    return OnlineManager::exists() && OnlineManager::instance()->isInitialized();
}

bool ProfileHeld()
{
    // A save manager alone is not enough, as Deliver dereferences the save object right after this
    // wait.
    return SaveManager::exists() && SaveManager::instance()->saveObject();
}

} // namespace

void WelcomeBonusManager::OnAwake()
{
    StartCoroutine(Deliver());
}

Engine::Routine WelcomeBonusManager::Deliver()
{
    for (;;) {
        co_await Engine::WaitUntil(&OnlineReady);
        co_await Engine::WaitUntil(&ProfileHeld);
        if (SaveManager::instance()->saveObject()->welcomeBonusDelivered()) {
            welcomeBonusAwarded = true;
            co_return;
        }
        Online::OnlineSdk* sdk = OnlineManager::instance()->OnlineSdkRawObject();
        if (sdk) {
            Engine::Task<bool> consume = sdk->ConsumeWelcomeBonus();
            co_await Engine::WaitForTaskCompletion(consume);
            // The managers may have gone, or the profile been replaced, while the call was out.
            if (consume.IsCompletedSuccessfully() && consume.Result() && ProfileHeld()) {
                welcomeBonusAwarded = true;
                // The flag is set before the save is requested, so that the save can include it.
                SaveManager::instance()->saveObject()->welcomeBonusDelivered() = true;
                SaveManager::instance()->RequestSave();
                if (OnlineManager::exists()) OnlineManager::instance()->RefreshVault();
                co_return;
            }
        }
        // A missing SDK object also ends up here. The default retryDelay of 0 gives 1 second
        // between tries, and 3 would give 10.
        co_await Engine::WaitForSeconds(retryDelay * retryDelay + 1);
    }
}

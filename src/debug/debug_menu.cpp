/*
 * Counts taps on a cover and, at the set number, removes it and shows the user id. Meanwhile a
 * coroutine started in Start waits for the login and then fills in the id and version labels, so
 * the texts and the uncovering do not depend on each other.
 */
#include "debug/debug_menu.h"

#include "engine/device_screen.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "online/online_manager.h"
#include "persistence/save_manager.h"

namespace {

bool LoggedIn()
{
    // Both exists() checks come before instance() is dereferenced.
    return SaveManager::exists() && OnlineManager::exists() && OnlineManager::instance()->IsLoggedIn();
}

// Taps past this many are not counted any more.
constexpr int kLastCountedTap = 10;

} // namespace

std::string DebugMenu::UserId()
{
    const OnlineManager* online = OnlineManager::instance();
    return online && online->onlineSdk ? online->onlineSdk->userId : std::string();
}

void DebugMenu::Start()
{
    StartCoroutine(ShowIdentityWhenLoggedIn());
}

Engine::Routine DebugMenu::ShowIdentityWhenLoggedIn()
{
    co_await Engine::WaitUntil(LoggedIn);
    const OnlineManager* online = OnlineManager::instance();
    if (uuidTextRef) uuidTextRef->text = UserId();
    if (buildVersionRef && online && online->onlineSdk)
        buildVersionRef->text = online->onlineSdk->apiKeys.version;
}

void DebugMenu::TapToUncover()
{
    if (tapsCounter > kLastCountedTap) return;
    ++tapsCounter;
    // Equality makes the uncovering happen once. The counter stops at 11, so a tapsToUncover above
    // that is never reached.
    if (tapsCounter == tapsToUncover) {
        HideCover();
        ShowUserId();
    }
}

void DebugMenu::ShowUserId()
{
    if (uuidTextRef) uuidTextRef->gameObject()->SetActive(true);
}

void DebugMenu::HideCover()
{
    if (coverRef) coverRef->SetActive(false);
}

void DebugMenu::CopyUserId()
{
    const std::string id = UserId();
    if (!id.empty()) Engine::DeviceScreen::SetClipboardText(id);
}

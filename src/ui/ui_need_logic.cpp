/*
 * Polls the selected needs from a coroutine that OnEnable starts, and lets other routines wait for
 * the result through Wait. Disabling or enabling clears the flag, so an element shown again has
 * its needs checked afresh.
 */
#include "ui/ui_need_logic.h"

#include "config/csv_loading_manager.h"
#include "engine/game_object.h"
#include "persistence/save_manager.h"
#include "ui/local_notifications_manager.h"

std::function<bool()>& UiNeedLogic::adsProbe()
{
    static std::function<bool()> probe;
    return probe;
}

void UiNeedLogic::OnEnable()
{
    isDone = false;
    StartCoroutine(Check());
}

void UiNeedLogic::OnDisable()
{
    isDone = false;
}

bool UiNeedLogic::NeedsHold() const
{
    if (items.save && !SaveManager::exists()) return false;
    if (items.csv && !(CsvLoadingManager::exists() && CsvLoadingManager::instance()->loadingFinished))
        return false;
    if (items.notifications && !LocalNotificationsManager::exists()) return false;
    // An unset probe counts as a need that does not hold: with ads selected, the check goes on
    // until a probe is set and returns true.
    if (items.ads && !(adsProbe() && adsProbe()())) return false;
    return true;
}

Engine::Routine UiNeedLogic::Check()
{
    while (!NeedsHold())
        co_await Engine::NextFrame();
    isDone = true;
}

Engine::Routine UiNeedLogic::Wait(Engine::GameObject* i_caller)
{
    UiNeedLogic* logic = i_caller ? i_caller->GetComponent<UiNeedLogic>() : nullptr;
    if (!logic) {
        co_await Engine::NextFrame();
        co_return;
    }
    // The wait spans frames in which the component may be destroyed; the handle then ends it,
    // where the raw pointer would dangle.
    const Engine::Handle<UiNeedLogic> handle(logic);
    const auto done = [handle] { return !handle.exists() || handle->IsDone(); };
    co_await Engine::WaitUntil(done);
}

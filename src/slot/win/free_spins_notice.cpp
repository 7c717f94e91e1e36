#include "slot/win/free_spins_notice.h"

#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "slot/controls/slot_labels.h"
#include "slot/slot_controller.h"
#include "slot/slot_player.h"
#include "slot/win/victory_effect.h"
#include "ui/localization_manager.h"

namespace Vantor {

namespace {

std::string Localized(const char* i_id, const char* i_english)
{
    // Before the sheet is there, the labels keep their English texts; so does the notice.
    const bool loaded =
        LocalizationManager::exists() && LocalizationManager::instance()->localizationManagerLoaded;
    return loaded ? LocalizationManager::instance()->GetString(i_id) : i_english;
}

} // namespace

std::string FreeSpinsNotice::StartText(int i_spins)
{
    std::string text = Localized(startTextId, "{0} FREE SPINS");
    if (const size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, std::to_string(i_spins));
    return text;
}

std::string FreeSpinsNotice::EndText()
{
    return Localized(endTextId, "FREE SPINS WIN");
}

void FreeSpinsNotice::Awake()
{
    Hide();
}

void FreeSpinsNotice::Start()
{
    if (!slot) return;
    startListener = slot->StartFreeGamesEvent.AddListener([this] { SeriesStarted(); });
    endListener = slot->EndFreeGamesEvent.AddListener([this] { SeriesEnded(); });
}

void FreeSpinsNotice::OnDestroy()
{
    if (!slot) return;
    if (startListener) slot->StartFreeGamesEvent.RemoveListener(startListener);
    if (endListener) slot->EndFreeGamesEvent.RemoveListener(endListener);
}

bool FreeSpinsNotice::showing() const
{
    return panel && panel->activeSelf();
}

std::string FreeSpinsNotice::titleText() const
{
    return showing() && title ? title->text : "";
}

std::string FreeSpinsNotice::amountText() const
{
    return showing() && amount && amount->gameObject()->activeSelf() ? amount->text : "";
}

void FreeSpinsNotice::SeriesStarted()
{
    // The first free spin is already taken when the series starts.
    StopCoroutine(routine);
    routine = StartCoroutine(ShowFor(StartText(slot->controls.FreeSpins() + 1), "", false));
}

void FreeSpinsNotice::SeriesEnded()
{
    // The event also comes when won free spins wait to be played by hand: that series goes on.
    if (slot->controls.HasFreeSpin()) return;
    StopCoroutine(routine);
    routine = StartCoroutine(ShowFor(EndText(), SlotLabels::Grouped(slot->freeSeriesCoins()), true));
}

Engine::Routine FreeSpinsNotice::ShowFor(std::string i_title, std::string i_amount, bool i_afterTheWinCount)
{
    Hide();
    // The total waits for the last spin's own win to be counted, so that one number is read at a time.
    while (i_afterTheWinCount) {
        const SlotPlayer* player = SlotPlayer::Instance();
        const VictoryEffectController* victory = VictoryEffectController::instance();
        if ((!player || player->WinCountDone()) && (!victory || !victory->isVictoryShown)) break;
        co_await Engine::WaitForSeconds(0.1);
    }
    if (!panel) co_return;
    if (title) title->text = i_title;
    if (amount) {
        amount->text = i_amount;
        amount->gameObject()->SetActive(!i_amount.empty());
    }
    // As tall as what it says: the start says one line, the end two.
    if (auto* rect = panel->GetComponent<Engine::RectTransform>()) {
        if (fullHeight <= 0) fullHeight = rect->sizeDelta.y;
        rect->sizeDelta.y = i_amount.empty() && amount ? fullHeight * 0.6f : fullHeight;
    }
    panel->SetActive(true);
    panel->SetAsLastSibling();
    co_await Engine::WaitForSeconds(showTime);
    Hide();
}

void FreeSpinsNotice::Hide()
{
    if (panel) panel->SetActive(false);
}

} // namespace Vantor

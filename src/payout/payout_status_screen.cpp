/*
 * Fills a horizontal strip with one item per wallet-log entry. Enabling the screen starts a
 * routine that asks the online manager for the entries, and the answer comes back through a handle
 * to the screen. ShowStatuses then removes the previous items, sorts the entries by time and
 * builds new items from left to right, turning each entry into the status and option that its item
 * displays. currentStatuses keeps handles to what was built, so the next call knows what to
 * remove.
 */
#include "payout/payout_status_screen.h"

#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_list.h"
#include "online/date_time_text.h"
#include "online/online_manager.h"
#include "payout/currency.h"
#include "ui/money_text.h"

#include <algorithm>
#include <cctype>

namespace {

bool ContainsIgnoringCase(const std::string& i_text, const std::string& i_word)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // plain char can give for bytes outside ASCII.
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    return std::search(i_text.begin(), i_text.end(), i_word.begin(), i_word.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) != i_text.end();
}

void SetShown(Engine::Label* i_label, bool i_shown)
{
    if (i_label) i_label->gameObject()->SetActive(i_shown);
}

void ShowIfAlive(const Engine::Handle<PayoutStatusScreen>& i_screen,
                 const std::optional<std::vector<Online::WalletLog::Entry>>& i_entries)
{
    // An answer without entries is passed on as an empty list, so it clears the strip just as a
    // log with no payouts does.
    if (PayoutStatusScreen* screen = i_screen.get())
        screen->ShowStatuses(i_entries.value_or(std::vector<Online::WalletLog::Entry>{}));
}

} // namespace

void PayoutStatusVisualItem::Awake()
{
    // Neither label shows until Initialize picks one of the two.
    SetShown(statusSuccess, false);
    SetShown(statusPending, false);
}

bool PayoutStatusVisualItem::IsSuccess(const std::string& i_status)
{
    return ContainsIgnoringCase(i_status, "success") || ContainsIgnoringCase(i_status, "complete");
}

void PayoutStatusVisualItem::Initialize(const Online::PayoutStatus& i_payoutStatus,
                                        const Online::PayoutOption& i_payoutOption)
{
    if (valueRef)
        valueRef->text =
            MoneyText::Cash(i_payoutOption.payout.amount,
                            OnlineManager::CurrencySymbolOf(i_payoutOption.payout.currency).value_or(""));
    const bool success = IsSuccess(i_payoutStatus.status);
    SetShown(statusSuccess, success);
    SetShown(statusPending, !success);
    // Whatever does not count as success lands here in the service's own word, so the pending
    // label can carry any other state too.
    if (!success && statusPending) statusPending->text = i_payoutStatus.status;
    const std::optional<TimerUtility::DateTime> created = Online::ParseDateTimeText(i_payoutStatus.createdAt);
    // A date that cannot be parsed hides the label, so no leftover text is taken for a date.
    SetShown(submittedAt, created.has_value());
    if (created && submittedAt) submittedAt->text = CurrencyText::DayFirstDateTime(*created);
}

void PayoutStatusScreen::OnEnable()
{
    // The empty state goes up before the load and comes down only once ShowStatuses has built an
    // item, so it also stays for a failed load or a missing online manager.
    if (noTransaction) noTransaction->SetActive(true);
    if (OnlineManager::exists()) loadStatus = StartCoroutine(LoadRoutine());
}

Engine::Routine PayoutStatusScreen::LoadRoutine()
{
    // The answer may come after the screen is destroyed: the callback holds a handle, not this,
    // and ShowIfAlive tests it.
    const Engine::Handle<PayoutStatusScreen> self(this);
    const Engine::RoutineHandle status = OnlineManager::instance()->RetrieveDynamicPayoutsStatus(
        [self](std::optional<std::vector<Online::WalletLog::Entry>> i_entries) {
            ShowIfAlive(self, i_entries);
        });
    co_await Engine::WaitForRoutine(status);
    loadStatus = {};
}

Online::PayoutStatus PayoutStatusScreen::StatusOf(const Online::WalletLog::Entry& i_entry)
{
    Online::PayoutStatus status;
    status.optionId = i_entry.extra.optionId;
    status.categoryId = i_entry.extra.categoryId;
    status.type = i_entry.type;
    status.status = i_entry.extra.status;
    status.createdAt = i_entry.created_at;
    return status;
}

Online::PayoutOption PayoutStatusScreen::OptionOf(const Online::WalletLog::Entry& i_entry,
                                                  const std::string& i_currency)
{
    Online::PayoutOption option;
    option.id = {i_entry.type, i_entry.extra.optionId};
    option.payout = {i_entry.extra.amount, i_currency};
    // The sign is turned round: a log entry of -500 becomes 500 units.
    option.units = -i_entry.value.amount;
    return option;
}

void PayoutStatusScreen::ShowStatuses(const std::vector<Online::WalletLog::Entry>& i_cachedPayouts)
{
    // An item may already have been destroyed elsewhere, so each handle is resolved before its
    // object is touched.
    for (const Engine::Handle<PayoutStatusVisualItem>& item : currentStatuses)
        if (PayoutStatusVisualItem* alive = item.get()) Engine::Destroy(alive->gameObject());
    currentStatuses.clear();

    std::vector<Online::WalletLog::Entry> oldestFirst = i_cachedPayouts;
    // The sort is stable, so entries with the same timestamp keep the order they arrived in.
    std::stable_sort(oldestFirst.begin(), oldestFirst.end(), [](const auto& a, const auto& b) {
        return TimerUtility::ConvertToTimestamp(a.CreatedAt()) <
               TimerUtility::ConvertToTimestamp(b.CreatedAt());
    });
    const std::string currency = OnlineManager::exists() ? OnlineManager::instance()->CurrencyString : "";
    float x = 0;
    // x is the left edge of the next item. Three items 300 wide stand at 0, 320 and 640, and leave
    // x at 960, which becomes the holder's width, last gap included.
    if (holder && payoutStatusTemplate)
        for (const Online::WalletLog::Entry& entry : oldestFirst) {
            PayoutStatusVisualItem* item = payoutStatusTemplate(holder->gameObject());
            // One failed build ends the loop; the items made so far stay, and the holder is sized
            // for them.
            if (!item) break;
            if (auto* rect = item->GetComponent<Engine::RectTransform>()) {
                rect->anchoredPosition = {x, rect->anchoredPosition.y};
                x += rect->sizeDelta.x + itemSpacing;
            }
            item->Initialize(StatusOf(entry), OptionOf(entry, currency));
            currentStatuses.emplace_back(item);
        }
    if (holder) holder->sizeDelta = {x, holder->sizeDelta.y};

    if (noTransaction && !currentStatuses.empty()) noTransaction->SetActive(false);
    if (scrollRect) scrollRect->SetHorizontalNormalizedPosition(0);
}

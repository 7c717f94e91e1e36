/*
 * Fills a scrolling list with the entries of the wallet log whenever the component is enabled.
 * LoadRoutine waits for the online manager, asks it for the log and receives the entries in a
 * callback, which passes them to ShowPayoutStatuses if the list still exists. That method removes
 * the old rows, switches the "no payouts" object and starts separate routines that build the rows,
 * newest first, and scroll to the top. The handles in transactions are what ClearRows later uses
 * to find the rows again.
 */
#include "payout/debug_transactions.h"

#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_list.h"
#include "online/date_time_text.h"
#include "online/online_manager.h"
#include "payout/currency.h"
#include "payout/payout_texts.h"

#include <algorithm>

namespace {

// Checks existence first, since the wait may begin before there is a manager to ask.
bool OnlineReady()
{
    return OnlineManager::exists() && OnlineManager::instance()->isInitialized();
}

// The list may be gone (its popup closed) by the time the wallet log answers.
void ShowIfAlive(const Engine::Handle<DebugTransactions>& i_list,
                 const std::optional<std::vector<Online::WalletLog::Entry>>& i_entries)
{
    // A missing result is shown as an empty list, so a failed request looks the same as having no
    // payouts.
    if (DebugTransactions* list = i_list.get())
        list->ShowPayoutStatuses(i_entries.value_or(std::vector<Online::WalletLog::Entry>{}));
}

} // namespace

void DebugTransactions::OnEnable()
{
    loadRoutine = StartCoroutine(LoadRoutine());
}

Engine::Routine DebugTransactions::LoadRoutine()
{
    co_await Engine::WaitUntil(OnlineReady);
    co_await Engine::WaitForSeconds(0.15);
    if (!OnlineManager::exists()) co_return; // gone during the pause (the app is quitting)
    const Engine::Handle<DebugTransactions> self(this);
    const Engine::RoutineHandle status = OnlineManager::instance()->RetrieveDynamicPayoutsStatus(
        [self](std::optional<std::vector<Online::WalletLog::Entry>> i_entries) {
            ShowIfAlive(self, i_entries);
        });
    co_await Engine::WaitForRoutine(status);
}

void DebugTransactions::ShowPayoutStatuses(const std::vector<Online::WalletLog::Entry>& i_walletLogEntries)
{
    // Comes before the empty check, so an empty answer also removes the rows of an earlier one.
    ClearRows();
    if (i_walletLogEntries.empty()) {
        if (noPayoutsYetRef) noPayoutsYetRef->SetActive(true);
    } else {
        if (noPayoutsYetRef) noPayoutsYetRef->SetActive(false);
        StartCoroutine(BuildRows(i_walletLogEntries));
    }
    StartCoroutine(ScrollToTop());
}

std::vector<Online::WalletLog::Entry>
DebugTransactions::NewestFirst(std::vector<Online::WalletLog::Entry> i_entries)
{
    // Stable, so entries with equal timestamps keep the order in which they arrived. Entries with
    // unreadable dates count as kSmallestDate and gather at the end.
    std::stable_sort(i_entries.begin(), i_entries.end(), [](const auto& a, const auto& b) {
        return TimerUtility::ConvertToTimestamp(a.CreatedAt()) >
               TimerUtility::ConvertToTimestamp(b.CreatedAt());
    });
    return i_entries;
}

std::string DebugTransactions::CreatedAtText(const Online::WalletLog::Entry& i_entry)
{
    // An unreadable date would show as the year 1: say plainly that it is not known.
    if (!Online::ParseDateTimeText(i_entry.created_at))
        return PayoutText("payout.date_unknown", "Date unknown");
    // The text was readable, so CreatedAt does not fall back to its smallest date here.
    return CurrencyText::MonthFirstDateTime(i_entry.CreatedAt());
}

// Takes the entries by value: the routine keeps its own copy, which stays valid if it runs on
// after the caller's vector is gone.
Engine::Routine DebugTransactions::BuildRows(std::vector<Online::WalletLog::Entry> i_entries)
{
    if (transactionsHolder && transactionTemplate) {
        float y = 0;
        for (const Online::WalletLog::Entry& entry : NewestFirst(std::move(i_entries))) {
            PayoutTransaction* row = transactionTemplate(transactionsHolder->gameObject());
            // Stops at the first row that cannot be made; the rows before it stay and the holder
            // is sized for them.
            if (!row) break;
            if (auto* rect = row->GetComponent<Engine::RectTransform>()) {
                rect->anchoredPosition = {rect->anchoredPosition.x, y};
                // Each row starts 14 units after the one before: with rows 100 high, y is 0, 114,
                // 228. A row without a RectTransform takes no space.
                y += rect->sizeDelta.y + 14;
            }
            row->SetData(static_cast<float>(entry.extra.amount), CreatedAtText(entry), entry.extra.status);
            transactions.emplace_back(row);
        }
        // The height includes the gap after the last row, so two rows of 100 make 228.
        transactionsHolder->sizeDelta = {transactionsHolder->sizeDelta.x, y};
    }
    co_await Engine::WaitForEndOfFrame();
}

Engine::Routine DebugTransactions::ScrollToTop()
{
    // The content's height is set in BuildRows, a routine of its own, so the position is set some
    // frames later and not at once.
    for (int frame = 0; frame < 3; ++frame)
        co_await Engine::WaitForEndOfFrame();
    if (scrollbar) scrollbar->SetVerticalNormalizedPosition(1);
}

void DebugTransactions::ClearRows()
{
    // Rows may have been destroyed elsewhere, so each handle is checked; the game object is
    // destroyed, not just the component.
    for (const Engine::Handle<PayoutTransaction>& row : transactions)
        if (PayoutTransaction* alive = row.get()) Engine::Destroy(alive->gameObject());
    transactions.clear();
}

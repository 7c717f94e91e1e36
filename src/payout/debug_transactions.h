#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "online/payout_messages.h"
#include "payout/payout_transaction.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine {
class GameObject;
class RectTransform;
class ScrollList;
} // namespace Engine

// The payouts asked for so far, newest first, one row each (amount, date, status). Loaded from the
// online manager's wallet log every time the list is shown; nothing is kept between openings.
class DebugTransactions : public Engine::Component
{
public:
    Engine::RectTransform* transactionsHolder = nullptr;
    PayoutTransactionTemplate transactionTemplate;
    Engine::ScrollList* scrollbar = nullptr;
    Engine::GameObject* noPayoutsYetRef = nullptr;
    std::vector<Engine::Handle<PayoutTransaction>> transactions;

    void ShowPayoutStatuses(const std::vector<Online::WalletLog::Entry>& i_walletLogEntries);

    // The entries newest first; equal seconds keep their order.
    static std::vector<Online::WalletLog::Entry> NewestFirst(std::vector<Online::WalletLog::Entry> i_entries);
    // The row's date: "MM/dd/yyyy HH:mm:ss" in UTC, or "Date unknown" for a text that is no date.
    static std::string CreatedAtText(const Online::WalletLog::Entry& i_entry);

    // The load started by the last activation.
    const Engine::RoutineHandle& loading() const { return loadRoutine; }

protected:
    void OnEnable() override;

private:
    Engine::Routine LoadRoutine();
    Engine::Routine BuildRows(std::vector<Online::WalletLog::Entry> i_entries);
    Engine::Routine ScrollToTop();
    void ClearRows();

    Engine::RoutineHandle loadRoutine;
};

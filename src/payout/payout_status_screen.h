#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "online/payout_messages.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class GameObject;
class Label;
class RectTransform;
class ScrollList;
} // namespace Engine

// One payout on the older status screen: what was paid, success or pending, and when it was asked for.
class PayoutStatusVisualItem : public Engine::Component
{
public:
    Engine::Label* valueRef = nullptr;
    Engine::Label* statusSuccess = nullptr;
    Engine::Label* statusPending = nullptr;
    Engine::Label* submittedAt = nullptr;

    void Initialize(const Online::PayoutStatus& i_payoutStatus, const Online::PayoutOption& i_payoutOption);

    // "success" or "complete" anywhere in the text, in any case.
    static bool IsSuccess(const std::string& i_status);

protected:
    void Awake() override;
};

using PayoutStatusItemTemplate = std::function<PayoutStatusVisualItem*(Engine::GameObject* i_parent)>;

// The older, side-scrolling status screen: the payouts oldest first, or its empty state. Reloaded every
// time it is shown.
class PayoutStatusScreen : public Engine::Component
{
public:
    static constexpr float itemSpacing = 20;

    bool isActive = false;
    PayoutStatusItemTemplate payoutStatusTemplate;
    Engine::RectTransform* holder = nullptr;
    std::vector<Engine::Handle<PayoutStatusVisualItem>> currentStatuses;
    Engine::RoutineHandle loadStatus;
    Engine::GameObject* noTransaction = nullptr;
    Engine::ScrollList* scrollRect = nullptr;
    std::vector<Online::PayoutProvider> payoutProviders;

    void ShowStatuses(const std::vector<Online::WalletLog::Entry>& i_cachedPayouts);

    // What an item shows of a wallet-log entry: its status and date, and its money in the payout currency.
    static Online::PayoutStatus StatusOf(const Online::WalletLog::Entry& i_entry);
    static Online::PayoutOption OptionOf(const Online::WalletLog::Entry& i_entry,
                                         const std::string& i_currency);

protected:
    void OnEnable() override;

private:
    Engine::Routine LoadRoutine();
};

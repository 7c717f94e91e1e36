#pragma once

#include "engine/component.h"

#include <functional>
#include <string>

namespace Engine {
class GameObject;
class Label;
} // namespace Engine

// One row of the payout list: the amount in the payout currency, when it was asked for, its status.
class PayoutTransaction : public Engine::Component
{
public:
    static constexpr float rowWidth = 800;
    static constexpr float rowHeight = 150;

    Engine::Label* amount = nullptr;
    Engine::Label* createdAt = nullptr;
    Engine::Label* status = nullptr;

    // The row's look: a plate with the three labels, anchored at the parent's top-left.
    static PayoutTransaction* Build(Engine::GameObject* i_parent);

    void SetData(float i_amount, const std::string& i_createdAt, const std::string& i_status);

    // "5.00$"; the online manager's currency symbol, none without one.
    static std::string AmountText(float i_amount);
    // "Status - completed"; a status the service left empty reads as unknown.
    static std::string StatusText(const std::string& i_status);
};

// Builds one row under a parent: what the list creates for every payout.
using PayoutTransactionTemplate = std::function<PayoutTransaction*(Engine::GameObject* i_parent)>;

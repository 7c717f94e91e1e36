#pragma once

#include "engine/component.h"

// A card that cannot be redeemed yet: a button that says which currency is short.
class RedeemCard : public Engine::Component
{
public:
    static constexpr const char* textId = "string_redeem_card_not_enough";

    // Coins (true) or dollars (false) are short: the message ends with that currency's inline icon.
    void OnClick(bool i_coinsOrDollars);
};

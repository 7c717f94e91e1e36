#pragma once

#include "engine/component.h"
#include "engine/object.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Engine {
class Label;
}
namespace Vantor {
class SlotPlayer;
}

// The voucher wallet as cash in the payout currency ("$2.50" for 250000 vouchers at 100000 to the
// dollar, "2,50 $" in ES and DE). The text follows the wallet amount; a new exchange rate shows only once the amount changes or
// the label is activated again.
class WalletBalance : public Engine::Component
{
public:
    Engine::Label* dollarText = nullptr;
    int32_t lastAmmount = 0;

    // The last label created, while it lives.
    static WalletBalance* instance() { return _instance.get(); }
    // The online manager's vouchers per unit of money; the default rate without one.
    static float voucherConvertionRate();
    // The text for an amount at a rate in a currency symbol; an unknown wallet (-1) or a rate that is
    // not a positive number reads unknown ("$--").
    static std::string WalletText(int32_t i_vouchers, float i_rate, const std::string& i_symbol);

    void RefreshText();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    static inline Engine::Handle<WalletBalance> _instance;
    // Shown before the online manager existed: its first frame refreshes even an unchanged amount.
    bool shownWithoutManager = false;
    // Amounts are written in the language's number style: a new language writes them again.
    std::string shownLanguage;
};

// The slot player's coins ("10 000") or in-game dollars, shown as gems (up to two decimals, "3.5", "3").
class BalanceScreen : public Engine::Component
{
public:
    Engine::Label* _balanceText = nullptr;
    bool isCoinBalance = false;
    bool isCashBalance = false;

    static std::string CoinsText(int i_coins);
    static std::string CashText(float i_dollars);

protected:
    void Update() override;

private:
    Engine::Handle<Vantor::SlotPlayer> slotPlayer;
    // What was last written, so that the text is formatted again only when a figure moves.
    struct Shown
    {
        int coins;
        float dollars;
        std::string language;
        std::string text;
    };
    std::optional<Shown> shown;
};

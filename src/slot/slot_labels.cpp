/*
 * Rewrites the linked labels from the controller's purse on every Update, so a changed amount
 * shows without any event.
 */
#include "slot/slot_labels.h"

#include "engine/ui/label.h"
#include "slot/slot_controller.h"

#include <cstdio>

namespace Vantor {

std::string SlotLabels::Grouped(int64_t i_value)
{
    std::string digits = std::to_string(i_value < 0 ? -i_value : i_value);
    // Commas go in from the right, which keeps the positions still to come valid: 1234567 gets one
    // at 4, then at 1, and reads 1,234,567.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return i_value < 0 ? "-" + digits : digits;
}

void SlotLabels::Update()
{
    if (!controller) return;
    const SlotPurse& purse = controller->controls;
    if (coinsLabel) coinsLabel->text = Grouped(purse.coins);
    if (betLabel) betLabel->text = "BET " + Grouped(purse.TotalBet());
    if (freeSpinsLabel)
        freeSpinsLabel->text = purse.freeSpins > 0 ? "FREE SPINS " + std::to_string(purse.freeSpins) : "";
    if (winLabel) {
        std::string text = purse.winCoins > 0 ? "WIN " + Grouped(purse.winCoins) : "";
        if (purse.winDollars > 0) {
            char dollars[32];
            // With 500 coins won, 2.5 dollars make "WIN 500 + $2.50"; with none, "WIN $2.50".
            std::snprintf(dollars, sizeof dollars, "%s$%.2f", text.empty() ? "WIN " : " + ",
                          purse.winDollars);
            text += dollars;
        }
        winLabel->text = text;
    }
}

} // namespace Vantor

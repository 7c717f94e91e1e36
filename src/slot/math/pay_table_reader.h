#pragma once

#include "config/csv_data.h"
#include "slot/math/machine_definition.h"
#include "slot/math/pay_line.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vantor {

// Reads a machine's pay-line sheet. A row that lacks a value column or holds a value that is not a number
// (or a negative pay, free-spin count or dollar amount, or one above the limits below) refuses the whole
// table with the row and column: the machine then does not start, and nothing half-read is ever paid on.
class PayTableReader
{
public:
    // The largest "Pay Coins", "Free Spins", "Pay Multiplier" / "Free Spin Multiplier" and dollar pay
    // ("Pay Dollars", "Pay_Dollars_FTUE") one pay line may hold.
    static constexpr int maxPayCoins = 1'000'000'000;
    static constexpr int maxFreeSpinsCell = 1000;
    static constexpr int maxMultiplier = 1000;
    static constexpr double maxPayDollars = 1000.0;

    static std::optional<std::vector<PayLine>> CreatePayLines(const std::vector<CSVData>& i_rows,
                                                              const MachineDefinition& i_machine,
                                                              const std::function<void()>& i_lineEvent,
                                                              std::string* o_error);

    // The table the evaluation uses: every line clamped to the reel count, free spins capped.
    static std::vector<PayLine> CreatePayTableFull(const std::vector<PayLine>& i_payTable, int i_reelCount);
};

} // namespace Vantor

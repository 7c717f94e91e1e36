/*
 * Turns the rows of a pay-line sheet into PayLine values and then into the table used for
 * evaluation. CreatePayLines works row by row and stops at the first cell that is refused, while
 * CreatePayTableFull takes the parsed lines and returns adjusted copies, leaving its input as it
 * was.
 */
#include "slot/math/pay_table_reader.h"

#include "config/csv_numbers.h"

#include <algorithm>
#include <cstdint>

namespace Vantor {

std::optional<std::vector<PayLine>> PayTableReader::CreatePayLines(const std::vector<CSVData>& i_rows,
                                                                   const MachineDefinition& i_machine,
                                                                   const std::function<void()>& i_lineEvent,
                                                                   std::string* o_error)
{
    std::vector<PayLine> payTable;
    payTable.reserve(i_rows.size());
    // Both limits matter: a count above five would write past the line array, and positions beyond
    // the reel count stay at their default -1.
    const int symbolsPerLine = std::clamp(i_machine.nrReels, 0, PayLine::maxLength);
    for (std::size_t r = 0; r < i_rows.size(); ++r) {
        // Row numbers in messages count the header as row 1, as the spreadsheet shows them.
        const std::string where = i_machine.payLineSheet + " row " + std::to_string(r + 2);
        const CSVData& row = i_rows[r];
        PayLine payLine;
        for (int i = 0; i < symbolsPerLine; ++i)
            payLine.line[static_cast<std::size_t>(i)] =
                i_machine.names.GetSlotSymbolByName(row["Symbol " + std::to_string(i + 1)]);
        using SheetNumbers::ReadDecimal;
        using SheetNumbers::ReadInt;
        // Returning here drops the rows already collected, so the caller gets either the full
        // table or nothing.
        if (!ReadInt(row, where, "Pay Coins", 0, maxPayCoins, payLine.pay, o_error)) return std::nullopt;
        if (!ReadDecimal(row, where, "Pay Dollars", 0, maxPayDollars, payLine.dollars, o_error))
            return std::nullopt;
        if (i_machine.ReadsFtueDollars()) {
            if (!ReadDecimal(row, where, "Pay_Dollars_FTUE", 0, maxPayDollars, payLine.dollars_ftue, o_error))
                return std::nullopt;
        } else {
            // Without a separate column both dollar fields hold the same pay, so either one can be
            // read.
            payLine.dollars_ftue = payLine.dollars;
        }
        if (!ReadInt(row, where, "Free Spins", 0, maxFreeSpinsCell, payLine.freeSpins, o_error))
            return std::nullopt;
        // A multiplier of 0 or below pays as 1, as the evaluation takes it.
        if (!ReadInt(row, where, "Pay Multiplier", INT32_MIN, maxMultiplier, payLine.payMult, o_error))
            return std::nullopt;
        if (!ReadInt(row, where, "Free Spin Multiplier", INT32_MIN, maxMultiplier, payLine.freeSpinsMult,
                     o_error))
            return std::nullopt;
        // Zero-based sheet position: the row reported as 2 gets order 0.
        payLine.orderInList = static_cast<int>(r);
        payLine.LineEvent = i_lineEvent;
        payTable.push_back(std::move(payLine));
    }
    return payTable;
}

std::vector<PayLine> PayTableReader::CreatePayTableFull(const std::vector<PayLine>& i_payTable,
                                                        int i_reelCount)
{
    std::vector<PayLine> full;
    full.reserve(i_payTable.size());
    for (PayLine payLine : i_payTable) {
        // The loop variable is a copy, so clamping does not touch i_payTable. With 3 reels, 4, 4,
        // 4, 7, -1 becomes 4, 4, 4, -1, -1.
        payLine.ClampLine(i_reelCount);
        // A line wins at most the free spins a player can hold; the table says so from the start.
        payLine.freeSpins = std::min(payLine.freeSpins, maxFreeSpins);
        full.push_back(std::move(payLine));
    }
    return full;
}

} // namespace Vantor

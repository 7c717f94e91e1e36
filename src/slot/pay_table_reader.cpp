/*
 * Turns spreadsheet rows into pay lines, and those into the table the evaluation uses.
 * CreatePayLines looks up the symbol names and passes the number cells through a RowReader, which
 * parses them strictly and describes the first failure by sheet, row and column; that failure also
 * drops the rows already read. CreatePayTableFull takes finished lines and returns adjusted copies
 * in the same order.
 */
#include "slot/pay_table_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Vantor {

namespace {

std::string_view Trimmed(std::string_view i_text)
{
    while (!i_text.empty() && (i_text.front() == ' ' || i_text.front() == '\t'))
        i_text.remove_prefix(1);
    while (!i_text.empty() && (i_text.back() == ' ' || i_text.back() == '\t'))
        i_text.remove_suffix(1);
    return i_text;
}

// The whole text has to be used up: "12a" gives nothing, and neither does "12.5" when T is an
// integer. from_chars accepts no leading plus, so it is removed first, and a value too large for T
// comes back as an error.
template <class T> std::optional<T> ParseWhole(std::string_view i_text)
{
    i_text = Trimmed(i_text);
    if (!i_text.empty() && i_text.front() == '+') i_text.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(i_text.data(), i_text.data() + i_text.size(), value);
    if (i_text.empty() || error != std::errc() || end != i_text.data() + i_text.size()) return std::nullopt;
    // from_chars also reads "inf" and "nan", which would otherwise pass as numbers.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

struct RowReader
{
    const CSVData& row;
    const std::string& sheet;
    int rowNumber;
    std::string* error;

    // The result is false in every case, so Read can report and refuse in one statement. A null
    // error pointer just drops the message.
    bool Fail(const std::string& i_column, const std::string& i_why) const
    {
        if (error)
            *error = sheet + " row " + std::to_string(rowNumber) + ", column \"" + i_column + "\": " + i_why;
        return false;
    }

    // o_value is written only after all checks have passed; on a refusal it keeps its earlier
    // value.
    template <class T> bool Read(const std::string& i_column, bool i_mayBeNegative, T& o_value) const
    {
        const std::optional<std::string> cell = row.GetData(i_column);
        if (!cell) return Fail(i_column, "missing");
        const std::optional<T> value = ParseWhole<T>(*cell);
        if (!value)
            return Fail(i_column, "\"" + *cell + "\" is not " +
                                      (std::is_floating_point_v<T> ? "a number" : "a whole number"));
        if (!i_mayBeNegative && *value < 0) return Fail(i_column, "\"" + *cell + "\" is negative");
        o_value = *value;
        return true;
    }
};

} // namespace

std::optional<std::vector<PayLine>> PayTableReader::CreatePayLines(const std::vector<CSVData>& i_rows,
                                                                   const MachineDefinition& i_machine,
                                                                   const std::function<void()>& i_lineEvent,
                                                                   std::string* o_error)
{
    std::vector<PayLine> payTable;
    payTable.reserve(i_rows.size());
    // The clamp keeps the symbol loop within PayLine::maxLength, and a negative reel count reads
    // no symbols. Positions past the count keep PayLine's defaults.
    const int symbolsPerLine = std::clamp(i_machine.nrReels, 0, PayLine::maxLength);
    for (std::size_t r = 0; r < i_rows.size(); ++r) {
        // Row numbers in messages count the header as row 1, as the spreadsheet shows them.
        const RowReader reader{i_rows[r], i_machine.payLineSheet, static_cast<int>(r) + 2, o_error};
        PayLine payLine;
        for (int i = 0; i < symbolsPerLine; ++i)
            payLine.line[static_cast<std::size_t>(i)] =
                i_machine.names.GetSlotSymbolByName(i_rows[r]["Symbol " + std::to_string(i + 1)]);
        if (!reader.Read("Pay Coins", false, payLine.pay)) return std::nullopt;
        if (!reader.Read("Pay Dollars", false, payLine.dollars)) return std::nullopt;
        if (i_machine.ReadsFtueDollars()) {
            if (!reader.Read("Pay_Dollars_FTUE", false, payLine.dollars_ftue)) return std::nullopt;
        } else {
            // Without a column of its own the FTUE amount equals the normal one, so dollars_ftue
            // is filled on every machine.
            payLine.dollars_ftue = payLine.dollars;
        }
        if (!reader.Read("Free Spins", false, payLine.freeSpins)) return std::nullopt;
        if (!reader.Read("Pay Multiplier", true, payLine.payMult)) return std::nullopt;
        if (!reader.Read("Free Spin Multiplier", true, payLine.freeSpinsMult)) return std::nullopt;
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
    // Each line is taken by value, so the clamping and the cap change the copy and leave the
    // caller's table as it was read.
    for (PayLine payLine : i_payTable) {
        payLine.ClampLine(i_reelCount);
        // A line wins at most the free spins a player can hold; the table says so from the start.
        payLine.freeSpins = std::min(payLine.freeSpins, maxFreeSpins);
        full.push_back(std::move(payLine));
    }
    return full;
}

} // namespace Vantor

/*
 * Boils a machine's pay lines down to table rows: RowsOf takes a line's first cell as its symbol,
 * has OfAKind measure the run and files the pay under that symbol, the map keeping the rows in
 * symbol order.
 */
#include "slot/settings_sub_menu_pay_table.h"

#include "slot/math/pay_line.h"

#include <algorithm>
#include <map>

int PayTablePage::OfAKind(const Vantor::PayLine& i_line, int i_symbol)
{
    int count = 0;
    while (count < Vantor::PayLine::maxLength && i_line.line[static_cast<size_t>(count)] == i_symbol)
        ++count;
    // A cell after the run must be -1: 5 5 5 -1 -1 counts 3, but 5 5 5 -1 5 gives 0.
    for (int cell = count; cell < Vantor::PayLine::maxLength; ++cell)
        if (i_line.line[static_cast<size_t>(cell)] != -1) return 0;
    return count;
}

std::vector<PayTablePage::Row> PayTablePage::RowsOf(const std::vector<Vantor::PayLine>& i_payTable,
                                                    int i_skipSymbol)
{
    std::map<int, Row> bySymbol;
    for (const Vantor::PayLine& line : i_payTable) {
        const int symbol = line.line[0];
        if (symbol < 0 || symbol == i_skipSymbol) continue;
        const int count = OfAKind(line, symbol);
        if (count < 3) continue;
        Row& row = bySymbol[symbol];
        row.symbol = symbol;
        // Runs of 3, 4 and 5 land at index 0, 1 and 2; of two lines with the same run the higher
        // pay stays.
        int& pay = row.pays[count - 3];
        pay = std::max(pay, line.pay);
    }
    std::vector<Row> rows;
    for (const auto& [symbol, row] : bySymbol)
        rows.push_back(row);
    return rows;
}

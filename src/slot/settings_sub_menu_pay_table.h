#pragma once

#include <vector>

namespace Vantor {
struct PayLine;
} // namespace Vantor

// The pay table's first page, as the settings menu's pay-table link opens it: what three, four and five
// of each symbol pay on a line, left to right.
struct PayTablePage
{
    struct Row
    {
        int symbol = -1;
        int pays[3] = {0, 0, 0}; // three, four, five of a kind; 0 where the table has no such line
    };

    // The rows of a pay table: every symbol with a line of three or more of it and nothing else,
    // in symbol order; i_skipSymbol (the scatter, which pays anywhere) is left out.
    static std::vector<Row> RowsOf(const std::vector<Vantor::PayLine>& i_payTable, int i_skipSymbol);
    // The count of leading cells naming i_symbol when every later cell is free; 0 otherwise.
    static int OfAKind(const Vantor::PayLine& i_line, int i_symbol);
};

#pragma once

#include <cstddef>
#include <string>

// What one sheet may hold, in either form and in the authoring export. Shipped sheets hold a few thousand
// cells; a larger sheet is refused with a reason rather than read, so that a hostile one (a long column name
// repeated in every row, a long cell repeated by "≈") cannot make the reader allocate without bound.
namespace SheetLimits {

inline constexpr std::size_t maxCells = 1'000'000;
inline constexpr std::size_t maxHeldBytes = std::size_t{64} << 20; // column names and cells as stored

// Counts what a reader keeps, cell by cell.
class Budget
{
public:
    // False once the sheet holds more than the limits allow.
    bool Hold(std::size_t i_bytes)
    {
        ++cells;
        bytes += i_bytes;
        return cells <= maxCells && bytes <= maxHeldBytes;
    }
    std::string Refusal() const
    {
        return cells > maxCells ? "the sheet holds more than " + std::to_string(maxCells) + " cells"
                                : "the sheet's cells hold more than " + std::to_string(maxHeldBytes >> 20) +
                                      " MiB of text";
    }

private:
    std::size_t cells = 0;
    std::size_t bytes = 0;
};

} // namespace SheetLimits

#pragma once

#include <string>
#include <vector>

namespace Vantor {

// One row of a machine's name table: a symbol name as the sheets write it and the symbol id it stands
// for (-1: any symbol).
struct SlotMatcher
{
    std::string csvName;
    int symbolIndex = -1;
};

// The name table a machine reads its sheets through (the SlotGroupMatcher component holds one).
class SlotMatchTable
{
public:
    static constexpr int notFound = 999; // matches no symbol
    static constexpr const char* noName = "NADA";

    SlotMatchTable() = default;
    explicit SlotMatchTable(std::vector<SlotMatcher> i_matches) : _allSlotMatches(std::move(i_matches)) {}

    // Id of the first entry named exactly i_name; notFound when there is none.
    int GetSlotSymbolByName(const std::string& i_name) const;
    // The picture name of the symbol of the first entry named i_name that is a real symbol of
    // i_iconNames; noName when there is none.
    std::string GetSlotSymbolCSVNameByName(const std::string& i_name,
                                           const std::vector<std::string>& i_iconNames) const;
    // The csvName of entry number i_id; empty when out of range.
    std::string GetSlotSymbolByID(int i_id) const;
    // The first name written for symbol id i_symbol (for tables and messages); empty when none.
    std::string NameOf(int i_symbol) const;

    const std::vector<SlotMatcher>& matches() const { return _allSlotMatches; }

private:
    std::vector<SlotMatcher> _allSlotMatches;
};

} // namespace Vantor

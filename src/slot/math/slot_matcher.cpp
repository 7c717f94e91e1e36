/*
 * Searches the table in order by name or symbol id, so the earliest fitting entry wins where
 * several share one.
 */
#include "slot/math/slot_matcher.h"

namespace Vantor {

int SlotMatchTable::GetSlotSymbolByName(const std::string& i_name) const
{
    for (const SlotMatcher& match : _allSlotMatches)
        if (match.csvName == i_name) return match.symbolIndex;
    return notFound;
}

std::string SlotMatchTable::GetSlotSymbolCSVNameByName(const std::string& i_name,
                                                       const std::vector<std::string>& i_iconNames) const
{
    for (const SlotMatcher& match : _allSlotMatches) {
        // An any-symbol entry or an id outside the icons is passed over and the search goes on:
        // with entries (A, -1) and (A, 2) and three icons, A gives i_iconNames[2].
        if (match.csvName != i_name || match.symbolIndex == -1) continue;
        if (match.symbolIndex >= 0 && static_cast<std::size_t>(match.symbolIndex) < i_iconNames.size())
            return i_iconNames[static_cast<std::size_t>(match.symbolIndex)];
    }
    return noName;
}

std::string SlotMatchTable::GetSlotSymbolByID(int i_id) const
{
    // i_id is a position in the table, not a symbolIndex.
    if (i_id < 0 || static_cast<std::size_t>(i_id) >= _allSlotMatches.size()) return {};
    return _allSlotMatches[static_cast<std::size_t>(i_id)].csvName;
}

std::string SlotMatchTable::NameOf(int i_symbol) const
{
    for (const SlotMatcher& match : _allSlotMatches)
        if (match.symbolIndex == i_symbol) return match.csvName;
    return {};
}

} // namespace Vantor

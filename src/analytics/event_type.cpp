/*
 * Maps an event's category to the text its envelope carries.
 */
#include "analytics/event_type.h"

namespace Ledra {

std::string EventTypeName(EventType i_type)
{
    switch (i_type) {
    case EventType::test_event:
        return "test_event";
    case EventType::monetization:
        return "monetization";
    case EventType::game_specific:
        return "game_specific";
    case EventType::core_platform:
        return "core_platform";
    case EventType::progression:
        return "progression";
    case EventType::game_progression:
        return "game_progression";
    case EventType::FTUE:
        return "FTUE";
    }
    // Reached by a value cast from outside the list: 9 gives "9". A new enumerator needs its own
    // case above.
    return std::to_string(static_cast<int32_t>(i_type));
}

} // namespace Ledra

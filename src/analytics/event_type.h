#pragma once

#include <cstdint>
#include <string>

namespace Ledra {

// The category of an event; the envelope carries it by name.
enum class EventType : int32_t
{
    test_event = 0,
    monetization = 1,
    game_specific = 2,
    core_platform = 3,
    progression = 4,
    game_progression = 5,
    FTUE = 6,
};

// The value's name; a value outside the list is written as its number.
std::string EventTypeName(EventType i_type);

} // namespace Ledra

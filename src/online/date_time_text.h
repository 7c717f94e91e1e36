#pragma once

#include "core/timer_utility.h"

#include <optional>
#include <string_view>

namespace Online {

// The date-time texts of the services: ISO 8601 as the services write them ("2024-05-01T12:34:56Z"),
// with or without fractions of a second, with "T" or a space, with "Z", an offset or none (taken as
// UTC). The result is UTC. None for any other text or an impossible date.
std::optional<TimerUtility::DateTime> ParseDateTimeText(std::string_view i_text);

// What an unreadable date-time text stands for: 0001-01-01 00:00:00 UTC, the smallest date.
inline constexpr TimerUtility::DateTime kSmallestDate{TimerUtility::Ticks{-621'355'968'000'000'000}};

} // namespace Online

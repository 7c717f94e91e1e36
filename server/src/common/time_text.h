#pragma once

#include <cstdint>
#include <string>

namespace ReelvaultServer {

// "2024-05-01T12:34:56Z": ISO 8601 in UTC, which the game's invariant-culture date parser reads.
std::string FormatUtc(int64_t i_unixSeconds);

// Unix seconds of the UTC midnight that starts the day of i_unixSeconds.
int64_t StartOfUtcDay(int64_t i_unixSeconds);

} // namespace ReelvaultServer

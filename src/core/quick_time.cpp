/*
 * Splits a count of seconds into clock fields by division and remainder: 3725 gives 1 hour, 2
 * minutes and 5 seconds.
 */
#include "core/quick_time.h"

#include <limits>

QuickTime QuickTime::FromSeconds(int64_t i_seconds)
{
    if (i_seconds <= 0) return {};
    const int64_t hours = i_seconds / 3600;
    // Caps the hours before they are narrowed to 32 bits.
    const int32_t clampedHours = hours > std::numeric_limits<int32_t>::max()
                                     ? std::numeric_limits<int32_t>::max()
                                     : static_cast<int32_t>(hours);
    return {clampedHours, static_cast<int32_t>(i_seconds % 3600 / 60), static_cast<int32_t>(i_seconds % 60)};
}

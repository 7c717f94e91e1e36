/*
 * Turns the date texts of service messages into date-times, either anew on each call with an empty
 * result for unreadable text, or once through a cache.
 */
#include "online/date_time_text.h"
#include "online/payout_messages.h"
#include "online/wallet_messages.h"

namespace Online {
namespace {

TimerUtility::DateTime ParsedOnce(const std::string& i_text, std::optional<TimerUtility::DateTime>& io_cache)
{
    // Unreadable text is cached as kSmallestDate, so it is not parsed again; a text changed after
    // the first read keeps the old date.
    if (!io_cache) io_cache = ParseDateTimeText(i_text).value_or(kSmallestDate);
    return *io_cache;
}

} // namespace

std::optional<TimerUtility::DateTime> PendingRewards::TimeRange::StartDt() const
{
    return ParseDateTimeText(start);
}

std::optional<TimerUtility::DateTime> PendingRewards::TimeRange::EndDt() const
{
    return ParseDateTimeText(end);
}

TimerUtility::DateTime PayoutStatus::CreatedAtDateTime() const
{
    return ParsedOnce(createdAt, createdAtParsed);
}

TimerUtility::DateTime WalletLog::Entry::CreatedAt() const
{
    return ParsedOnce(created_at, createdAtParsed);
}

} // namespace Online

/*
 * Plain records for the user and wallet services, each describing itself to the JSON code through
 * a static JsonFields. That function returns a tuple pairing a JSON key with a pointer to the
 * member that holds its value, so a new member also needs an entry there to belong to the message.
 * Records nest: a transfer holds Balance values, and a pending reward holds a time range and a
 * value. Dates stay as the received text and are parsed only on request.
 */
#pragma once

// The messages of the user and wallet/vault services. Field names are the JSON keys.

#include "core/timer_utility.h"
#include "online/json_record.h"
#include "online/online_result_common.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace Online {

struct EmptyRequest : OnlineRequestCommon
{
    // An empty tuple: the message has no fields of its own.
    static constexpr auto JsonFields() { return std::tuple{}; }
};

struct EmptyResponse : OnlineResultCommon
{
    // TypeName is the record's readable name as text, kept apart from the C++ type name, so
    // renaming the struct does not change it.
    static constexpr const char* TypeName = "Online.EmptyResponse";
    static constexpr auto JsonFields() { return std::tuple{}; }
};

struct TimeResponse : OnlineResultCommon
{
    static constexpr const char* TypeName = "Online.TimeResponse";
    // Kept as text, with no parsing accessor on this record; a caller that needs a date-time has
    // to convert it.
    std::string time; // the server's current date-time text

    static constexpr auto JsonFields() { return std::tuple{JsonField("time", &TimeResponse::time)}; }
};

// Whole units of one currency (vouchers in the vault and the wallet).
struct Balance : OnlineResultCommon
{
    static constexpr const char* TypeName = "Online.Balance";
    // An int32_t, so it holds at most 2147483647 units and no fractions.
    int32_t amount = 0;
    std::string currency;

    static constexpr auto JsonFields()
    {
        return std::tuple{JsonField("amount", &Balance::amount), JsonField("currency", &Balance::currency)};
    }
};

struct VaultTransferRequest : OnlineRequestCommon
{
    std::string reason;
    // A whole Balance, so the amount travels with its currency as a nested object under "value".
    Balance value;

    static constexpr auto JsonFields()
    {
        return std::tuple{JsonField("reason", &VaultTransferRequest::reason),
                          JsonField("value", &VaultTransferRequest::value)};
    }
};

// Both balances after the transfer.
struct VaultTransferResponse : OnlineResultCommon
{
    static constexpr const char* TypeName = "Online.VaultTransferResponse";
    // Two separate Balance objects, each with its own currency text; nothing here requires the two
    // to match.
    Balance vaultBalance;
    Balance walletBalance;

    static constexpr auto JsonFields()
    {
        return std::tuple{JsonField("vaultBalance", &VaultTransferResponse::vaultBalance),
                          JsonField("walletBalance", &VaultTransferResponse::walletBalance)};
    }
};

// The offerwall's rewards not yet collected by the game.
struct PendingRewards
{
    // The two ends are independent: nothing checks that start comes before end, and either may be
    // unreadable while the other parses.
    struct TimeRange
    {
        std::string start;
        std::string end;

        // Parsed anew on each call and empty when the text is not a readable date-time, so the
        // caller must check before use. No smallest date is put in its place, unlike in the payout
        // and wallet log dates.
        std::optional<TimerUtility::DateTime> StartDt() const;
        std::optional<TimerUtility::DateTime> EndDt() const;

        static constexpr auto JsonFields()
        {
            return std::tuple{JsonField("start", &TimeRange::start), JsonField("end", &TimeRange::end)};
        }
    };

    struct Value
    {
        // A double, unlike the whole units of Balance, so a reward may carry a fraction; code that
        // moves it into a Balance has to choose how to round.
        double amount = 0;
        std::string currency;

        static constexpr auto JsonFields()
        {
            return std::tuple{JsonField("amount", &Value::amount), JsonField("currency", &Value::currency)};
        }
    };

    // The record for one reward. TimeRange and Value are parts of it and do not derive from
    // OnlineResultCommon themselves.
    struct Entry : OnlineResultCommon
    {
        static constexpr const char* TypeName = "Online.PendingRewards.Entry";
        std::string type; // the reward kind; the game collects "adjoePlaytime"
        TimeRange timeRange;
        Value value;

        static constexpr auto JsonFields()
        {
            return std::tuple{JsonField("type", &Entry::type), JsonField("timeRange", &Entry::timeRange),
                              JsonField("value", &Entry::value)};
        }
    };
};

} // namespace Online

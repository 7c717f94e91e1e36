/*
 * Defines the records that OnlineSdk's payout and wallet-log endpoints send and receive. Each
 * record lists its JSON keys and the members they belong to in JsonFields(), and records nest by
 * naming another record as a member. The three list results also inherit the answer's address,
 * which stays out of their JSON fields. Dates are held as the text received, with a parsed copy
 * cached beside it.
 */
#pragma once

// The messages of the payout service and the wallet log. Field names are the JSON keys; the services
// answer the lists as bare arrays, read as the member arrayContainer.

#include "core/timer_utility.h"
#include "online/json_record.h"
#include "online/online_result_common.h"
#include "online/wallet_messages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace Online {

// Names a payout option by kind and number together. Both request messages carry this same type,
// so the id of an offered PayoutOption can be copied into a request unchanged.
struct PayoutId
{
    std::string type; // the option kind, for example "paypalDynamic"
    int32_t id = 0;

    // This tuple ties keys to members, here and in the records below: a member added to a struct
    // has to be added to its tuple too, or it stays outside the JSON.
    static constexpr auto JsonFields()
    {
        return std::tuple{JsonField("type", &PayoutId::type), JsonField("id", &PayoutId::id)};
    }
};

// Money paid out. Amounts of money are doubles: the same JSON numbers, without losing whole vouchers
// above 2^24 as a 32-bit float would.
struct PayoutValue
{
    // As a float, 16777217 would become 16777216; a double keeps whole numbers exact up to 2^53.
    double amount = 0;
    std::string currency;

    static constexpr auto JsonFields()
    {
        return std::tuple{JsonField("amount", &PayoutValue::amount),
                          JsonField("currency", &PayoutValue::currency)};
    }
};

// Two sides of one offer: payout is the money the player receives, units is what it costs.
struct PayoutOption
{
    struct Exchange
    {
        // With a rate of 1000, 5 units of money correspond to 5 * 1000 = 5000 vouchers.
        int32_t rate = 0; // vouchers per one unit of money
        std::string currency;

        static constexpr auto JsonFields()
        {
            return std::tuple{JsonField("rate", &Exchange::rate), JsonField("currency", &Exchange::currency)};
        }
    };

    PayoutId id;
    std::string name;
    std::string imagePath;
    PayoutValue payout;
    int32_t units = 0; // price in vault units
    Exchange exchange;

    static constexpr auto JsonFields()
    {
        return std::tuple{JsonField("id", &PayoutOption::id),
                          JsonField("name", &PayoutOption::name),
                          JsonField("imagePath", &PayoutOption::imagePath),
                          JsonField("payout", &PayoutOption::payout),
                          JsonField("units", &PayoutOption::units),
                          JsonField("exchange", &PayoutOption::exchange)};
    }
};

struct PayoutProvider
{
    int32_t id = 0;
    std::string name;
    std::string imagePath;
    std::string description;
    std::vector<PayoutOption> options;

    static constexpr auto JsonFields()
    {
        return std::tuple{JsonField("id", &PayoutProvider::id), JsonField("name", &PayoutProvider::name),
                          JsonField("imagePath", &PayoutProvider::imagePath),
                          JsonField("description", &PayoutProvider::description),
                          JsonField("options", &PayoutProvider::options)};
    }
};

// The endpoint for this result is built with true as its last argument, as are those of the other
// two list results, while the endpoints for single records pass false.
struct RetrievePayoutProvidersResult : OnlineResultCommon
{
    static constexpr const char* TypeName = "Online.RetrievePayoutProvidersResult";
    std::vector<PayoutProvider> arrayContainer;

    static constexpr auto JsonFields()
    {
        return std::tuple{JsonField("arrayContainer", &RetrievePayoutProvidersResult::arrayContainer)};
    }
};

// Carries the option alone and no amount, unlike RequestDynamicPayout.
struct RequestPayout : OnlineRequestCommon
{
    PayoutId option;

    static constexpr auto JsonFields() { return std::tuple{JsonField("option", &RequestPayout::option)}; }
};

struct RequestDynamicPayout : OnlineRequestCommon
{
    PayoutId option;
    // A double for the same reason as PayoutValue::amount, although it counts vouchers and not
    // money.
    double amount = 0; // vouchers

    static constexpr auto JsonFields()
    {
        return std::tuple{JsonField("option", &RequestDynamicPayout::option),
                          JsonField("amount", &RequestDynamicPayout::amount)};
    }
};

// One past payout request.
struct PayoutStatus
{
    // Text here, whereas PayoutId::id is a number; the two are not interchangeable.
    std::string id;
    int32_t optionId = 0;
    int32_t categoryId = 0;
    std::string type;
    std::string status;
    std::string createdAt;

    // Parsed on first use and kept; an unreadable text gives the smallest date.
    TimerUtility::DateTime CreatedAtDateTime() const;

    static constexpr auto JsonFields()
    {
        return std::tuple{JsonField("id", &PayoutStatus::id),
                          JsonField("optionId", &PayoutStatus::optionId),
                          JsonField("categoryId", &PayoutStatus::categoryId),
                          JsonField("type", &PayoutStatus::type),
                          JsonField("status", &PayoutStatus::status),
                          JsonField("createdAt", &PayoutStatus::createdAt)};
    }

private:
    // Mutable so that the const getter can fill it. It is not in JsonFields(), and a later change
    // to createdAt does not renew a date already kept. Being private, it also rules out brace
    // initialization of the struct member by member.
    mutable std::optional<TimerUtility::DateTime> createdAtParsed;
};

struct RetrievePayoutListResult : OnlineResultCommon
{
    static constexpr const char* TypeName = "Online.RetrievePayoutListResult";
    std::vector<PayoutStatus> arrayContainer;

    static constexpr auto JsonFields()
    {
        return std::tuple{JsonField("arrayContainer", &RetrievePayoutListResult::arrayContainer)};
    }
};

struct WalletLog : OnlineResultCommon
{
    struct Entry
    {
        // Details of payout entries, nested under the key "extra". Numbers start at 0 and the
        // status starts empty.
        struct Extra
        {
            int32_t categoryId = 0;
            int32_t optionId = 0;
            std::string status;
            double amount = 0;

            static constexpr auto JsonFields()
            {
                return std::tuple{JsonField("categoryId", &Extra::categoryId),
                                  JsonField("optionId", &Extra::optionId),
                                  JsonField("status", &Extra::status), JsonField("amount", &Extra::amount)};
            }
        };

        std::string type; // payout entries contain "paypalDynamic"
        Balance value;
        Extra extra;
        // This key is spelled created_at, while PayoutStatus uses createdAt; the strings must
        // match the service's JSON, so they cannot be made uniform.
        std::string created_at;

        // Parsed on first use and kept, in UTC; an unreadable text gives the smallest date.
        TimerUtility::DateTime CreatedAt() const;

        static constexpr auto JsonFields()
        {
            return std::tuple{JsonField("type", &Entry::type), JsonField("value", &Entry::value),
                              JsonField("extra", &Entry::extra), JsonField("created_at", &Entry::created_at)};
        }

    private:
        // Works like the cache in PayoutStatus: copying an entry copies the parsed date along with
        // the text.
        mutable std::optional<TimerUtility::DateTime> createdAtParsed;
    };

    static constexpr const char* TypeName = "Online.WalletLog";
    std::vector<Entry> arrayContainer;

    static constexpr auto JsonFields()
    {
        return std::tuple{JsonField("arrayContainer", &WalletLog::arrayContainer)};
    }
};

} // namespace Online

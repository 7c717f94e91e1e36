/*
 * Shapes the two payout records that the tracking manager fills and hands to the analytics client.
 * Each pairs its JSON keys with pointers to its members, so a new member also needs an entry in
 * the field list. The snapshot nests one status per payout request, and the status brings its own
 * list.
 */
#pragma once

#include "analytics/event_object.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

// The payouts: a snapshot of the player's payout requests and each redeem.

struct PayoutSnapshopEvent : Ledra::EventRecord<PayoutSnapshopEvent>
{
    struct PayoutStatus
    {
        int32_t value = 0;
        int32_t cost = 0; // nothing supplies it; written as 0
        std::string status;
        std::string item_id;

        // Named JsonFields, not OwnJsonFields, because a status is a plain value inside the
        // snapshot and not an event record itself.
        static constexpr auto JsonFields()
        {
            using Online::JsonField;
            return std::tuple{
                JsonField("value", &PayoutStatus::value), JsonField("cost", &PayoutStatus::cost),
                JsonField("status", &PayoutStatus::status), JsonField("item_id", &PayoutStatus::item_id)};
        }
    };

    std::vector<PayoutStatus> payout_status_list;
    static constexpr auto OwnJsonFields()
    {
        return std::tuple{Online::JsonField("payout_status_list", &PayoutSnapshopEvent::payout_status_list)};
    }
};

// Serves two reports: the one sent at each redeem and the ordinal milestone of the first five.
struct TrackPayoutRedeemEvent : Ledra::EventRecord<TrackPayoutRedeemEvent>
{
    float cost = 0;
    float value = 0;
    float playtime = 0; // nothing supplies it; written as 0
    static constexpr auto OwnJsonFields()
    {
        using Online::JsonField;
        return std::tuple{JsonField("cost", &TrackPayoutRedeemEvent::cost),
                          JsonField("value", &TrackPayoutRedeemEvent::value),
                          JsonField("playtime", &TrackPayoutRedeemEvent::playtime)};
    }
};

/*
 * Builds the rewarded ad records in two layers: common ad fields first, then a duration for the
 * kinds that have one. Each layer joins its parent's field list with its own, so the parent's keys
 * come first. The four concrete kinds add no fields; what tells them apart on sending is the event
 * name the tracking manager passes with them.
 */
#pragma once

#include "analytics/event_object.h"

#include <cstdint>
#include <string>
#include <tuple>

// A rewarded ad's offer, click, cancel and finish. The kinds without a duration share the base's fields.

struct RewardedAdEvent : Ledra::EventObject
{
    std::string ad_sdk_name = "IS";
    std::string ad_network;
    std::string ad_placement;

    static constexpr auto JsonFields()
    {
        using Online::JsonField;
        return std::tuple_cat(EventObject::JsonFields(),
                              std::tuple{JsonField("ad_sdk_name", &RewardedAdEvent::ad_sdk_name),
                                         JsonField("ad_network", &RewardedAdEvent::ad_network),
                                         JsonField("ad_placement", &RewardedAdEvent::ad_placement)});
    }
    std::string ToJson() const override { return Online::ToJsonText(*this); }
};

struct TrackAdRewardedClickEvent : RewardedAdEvent
{
};

struct TrackAdRewardedShowEvent : RewardedAdEvent
{
};

// The kinds that report how long the ad ran.
struct TimedRewardedAdEvent : RewardedAdEvent
{
    int64_t duration = 0; // milliseconds
    static constexpr auto JsonFields()
    {
        return std::tuple_cat(RewardedAdEvent::JsonFields(),
                              std::tuple{Online::JsonField("duration", &TimedRewardedAdEvent::duration)});
    }
    // Must be overridden again although the text is the same: the parent's version sees only a
    // RewardedAdEvent and its field list, so the duration would be left out.
    std::string ToJson() const override { return Online::ToJsonText(*this); }
};

struct TrackAdRewardedCancelEvent : TimedRewardedAdEvent
{
};

struct TrackAdRewardedFinishedEvent : TimedRewardedAdEvent
{
};

#pragma once

#include "analytics/event_object.h"

#include <cstdint>
#include <string>
#include <tuple>

// The game economy's reports: a resource's change, the offerwall's opening and the play time.

struct GameCurrencyEvent : Ledra::EventRecord<GameCurrencyEvent>
{
    std::string currency_type;
    int32_t currency_value = 0;
    int32_t sink = 0;   // the change when negative, else 0
    int32_t source = 0; // the change when positive, else 0
    static constexpr auto OwnJsonFields()
    {
        using Online::JsonField;
        return std::tuple{JsonField("currency_type", &GameCurrencyEvent::currency_type),
                          JsonField("currency_value", &GameCurrencyEvent::currency_value),
                          JsonField("sink", &GameCurrencyEvent::sink),
                          JsonField("source", &GameCurrencyEvent::source)};
    }
};

struct OpenAdjoeEvent : Ledra::EventRecord<OpenAdjoeEvent>
{
    static constexpr auto OwnJsonFields() { return std::tuple{}; }
};

struct TrackScreenTime : Ledra::EventRecord<TrackScreenTime>
{
    int32_t minutes = 0;
    static constexpr auto OwnJsonFields()
    {
        return std::tuple{Online::JsonField("minutes", &TrackScreenTime::minutes)};
    }
};

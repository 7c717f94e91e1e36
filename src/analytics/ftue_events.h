#pragma once

#include "analytics/event_object.h"

#include <cstdint>
#include <tuple>

// The first-time-user funnel: counted spins and wins, the piggy bank's first fills and breaks.

struct TrackFTUEEvent : Ledra::EventRecord<TrackFTUEEvent>
{
    static constexpr auto OwnJsonFields() { return std::tuple{}; }
};

struct TrackPiggyBreakEvent : Ledra::EventRecord<TrackPiggyBreakEvent>
{
    int32_t item_id = 0; // the break's ordinal, counted from 1
    static constexpr auto OwnJsonFields()
    {
        return std::tuple{Online::JsonField("item_id", &TrackPiggyBreakEvent::item_id)};
    }
};

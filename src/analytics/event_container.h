#pragma once

#include "analytics/event_object.h"

#include <cstdint>
#include <string>

namespace Ledra {

// The envelope of one event as it is cached and posted.
struct EventContainer
{
    std::string event_version;
    std::string event_id;
    std::string event_type;
    std::string event_name;
    int64_t event_timestamp = 0; // whole Unix seconds, UTC
    std::string app_version;
    const EventObject* event_data = nullptr;

    // One line of JSON without white space; event_data is the record's own ToJson() text.
    std::string ToJson() const;
};

// A new random GUID text: 36 characters, lower-case hexadecimal in groups 8-4-4-4-12 (version 4).
std::string NewGuidText();

} // namespace Ledra

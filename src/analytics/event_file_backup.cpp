/*
 * Turns the list of unsent event texts into one JSON object and back. Reading checks each entry on
 * its own, while a broken outer structure gives an error and no events.
 */
#include "analytics/event_file_backup.h"

#include "engine/json_text.h"

#include <nlohmann/json.hpp>

namespace Ledra {

std::string EventFileBackup::ToJson() const
{
    return nlohmann::json{{"e", e}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

EventFileBackup::Read EventFileBackup::FromJson(const std::string& i_text)
{
    Read read;
    // Up to 20000 cached events of a kilobyte or so: far above them, and refused rather than read.
    const auto json = Engine::ParseJsonText<nlohmann::json>(i_text, {.maxBytes = 256u << 20}).value;
    if (json.is_discarded() || !json.is_object()) {
        read.error = "not a JSON object";
        return read;
    }
    const auto list = json.find("e");
    // A missing or null list reads as an empty backup, not as an error.
    if (list == json.end() || list->is_null()) return read;
    if (!list->is_array()) {
        read.error = "e is not a list";
        return read;
    }
    for (const auto& entry : *list) {
        if (entry.is_string()) {
            // The original text is kept, not a re-serialised one. A list of "{}", "[1]" and 5
            // yields one event and two dropped.
            const auto& text = entry.get_ref<const std::string&>();
            const auto event = Engine::ParseJsonText<nlohmann::json>(text).value;
            if (!event.is_discarded() && event.is_object()) {
                read.events.push_back(text);
                continue;
            }
        }
        ++read.dropped;
    }
    return read;
}

} // namespace Ledra

#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Ledra {

// The content of the backup file: the unsent event texts, oldest first, as {"e": ["<event>", ...]}.
struct EventFileBackup
{
    std::vector<std::string> e;

    std::string ToJson() const;

    struct Read
    {
        std::vector<std::string> events;
        // Entries left out because they are not event texts (a damaged or edited file).
        std::size_t dropped = 0;
        // Why nothing could be read at all; empty otherwise.
        std::string error;
    };
    // Keeps every entry that is the text of a JSON object, so one damaged entry neither loses the others
    // nor makes every later batch it would join unreadable to the service.
    static Read FromJson(const std::string& i_text);
};

} // namespace Ledra

#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Persistence {

// Keeps the writes of one file path in the order their saves were requested. Each save takes a ticket
// on the requesting thread; a job writes only when no later ticket of that path has written already,
// and the write of a path runs under that path's lock, so two writes never interleave and an earlier
// save never lands over a later one. Loads hold the same lock while they read and maybe delete.
class PathWriteOrder
{
public:
    static uint64_t TakeTicket(const std::string& i_path);

    // Runs i_write under the path's lock when i_ticket is newer than every ticket written so far;
    // false when it was dropped as overtaken.
    static bool WriteIfNewest(const std::string& i_path, uint64_t i_ticket,
                              const std::function<void()>& i_write);

    // Runs i_work under the path's lock.
    static void Exclusive(const std::string& i_path, const std::function<void()>& i_work);
};

} // namespace Persistence

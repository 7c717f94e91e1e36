/*
 * Keeps one state per path, holding a write lock and the highest ticket that got to write. The
 * registry's own mutex covers only the lookup and the ticket counter, so slow work on one path
 * does not hold up another. Paths are matched as exact strings, so every user of a file must spell
 * its path alike.
 */
#include "persistence/path_write_order.h"

#include <map>
#include <memory>
#include <mutex>

namespace Persistence {
namespace {

struct PathState
{
    std::mutex writeLock;
    uint64_t lastWritten = 0; // guarded by writeLock
};

struct Registry
{
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<PathState>> paths;
    // One counter serves all paths; it starts at 1 so that the first ticket beats a fresh
    // lastWritten of 0.
    uint64_t nextTicket = 1;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

std::shared_ptr<PathState> StateOf(const std::string& i_path)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto& state = registry.paths[i_path];
    if (!state) state = std::make_shared<PathState>();
    return state;
}

} // namespace

uint64_t PathWriteOrder::TakeTicket(const std::string& i_path)
{
    StateOf(i_path);
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.nextTicket++;
}

bool PathWriteOrder::WriteIfNewest(const std::string& i_path, uint64_t i_ticket,
                                   const std::function<void()>& i_write)
{
    const auto state = StateOf(i_path);
    std::lock_guard lock(state->writeLock);
    // If a save holds ticket 7 and a delete with ticket 8 runs first, lastWritten is 8 and the
    // save is dropped.
    if (i_ticket <= state->lastWritten) return false;
    state->lastWritten = i_ticket; // a failed newer write still outranks older texts
    i_write();
    return true;
}

// The lock is not recursive: i_work must not call Exclusive or WriteIfNewest for the same path, or
// it would block on itself.
void PathWriteOrder::Exclusive(const std::string& i_path, const std::function<void()>& i_work)
{
    const auto state = StateOf(i_path);
    std::lock_guard lock(state->writeLock);
    i_work();
}

} // namespace Persistence

/*
 * Trims glibc's heap through a throttled call that does nothing with other C libraries.
 */
#include "engine/free_memory.h"

#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Engine {

void ReturnFreeMemoryNowAndThen()
{
#if defined(__GLIBC__)
    using Clock = std::chrono::steady_clock;
    // Starts at the first call, which therefore never trims.
    static Clock::time_point last = Clock::now();
    const Clock::time_point now = Clock::now();
    if (now - last < std::chrono::seconds(30)) return;
    last = now;
    ::malloc_trim(0);
#endif
}

} // namespace Engine

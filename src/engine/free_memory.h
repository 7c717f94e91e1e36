#pragma once

namespace Engine {

// Hands the allocator's free pages back to the system, at most every thirty seconds of wall time. A
// long session frees as much as it takes (texts, popups, coin showers come and go), but glibc keeps what
// was freed in its arenas, so without this the resident size keeps the high-water mark of every moment.
void ReturnFreeMemoryNowAndThen();

} // namespace Engine

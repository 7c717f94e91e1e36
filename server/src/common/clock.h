#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace ReelvaultServer {

// Unix seconds; tests hand in a manual clock so retry windows and daily caps run without waiting.
using Clock = std::function<int64_t()>;

inline int64_t SystemUnixSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace ReelvaultServer

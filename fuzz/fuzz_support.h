#pragma once

// Shared pieces of the libFuzzer targets: the input as text, a byte that picks a case, a quiet log.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Fuzz {

inline std::string_view Text(const uint8_t* i_data, size_t i_size)
{
    return {reinterpret_cast<const char*>(i_data), i_size};
}

// Takes the first byte as a choice among i_count cases (0 for an empty input).
inline unsigned TakeChoice(std::string_view& io_text, unsigned i_count)
{
    if (io_text.empty()) return 0;
    const auto choice = static_cast<unsigned char>(io_text.front()) % i_count;
    io_text.remove_prefix(1);
    return choice;
}

// Log lines of rejected inputs would bury libFuzzer's own output: kept neither on screen nor in memory.
void QuietLog();

// The repository's folder (for the shipped sheets), from the build.
std::string SourceDir();

} // namespace Fuzz

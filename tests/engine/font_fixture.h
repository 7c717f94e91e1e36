#pragma once

#include <cstdlib>
#include <filesystem>
#include <vector>

// The font the text tests draw with: the checkout's copy, else the system's DejaVu; empty when neither is there.
inline std::filesystem::path FindTestFont()
{
    std::vector<std::filesystem::path> candidates;
    if (const char* source = std::getenv("REELVAULT_SOURCE_DIR"))
        candidates.push_back(std::filesystem::path(source) / "assets/fonts/DejaVuSans.ttf");
    candidates.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    for (const auto& path : candidates)
        if (std::filesystem::exists(path)) return path;
    return {};
}

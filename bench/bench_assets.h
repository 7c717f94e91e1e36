#pragma once

#include <filesystem>
#include <stdexcept>

// The checkout's assets folder, found above the benchmark binary (build/<preset>/ sits in the checkout).
inline std::filesystem::path BenchAssetsFolder()
{
    std::error_code error;
    for (auto folder = std::filesystem::canonical("/proc/self/exe", error).parent_path();
         !folder.empty() && folder != folder.root_path(); folder = folder.parent_path())
        if (std::filesystem::exists(folder / "assets/sheets/Slots1-Data.csv")) return folder / "assets";
    throw std::runtime_error("assets/ not found above the benchmark binary");
}

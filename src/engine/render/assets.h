#pragma once

#include <filesystem>
#include <string>

namespace Engine {

// Where art and fonts are found: the app sets the root once (its --assets folder).
class Assets
{
public:
    static void SetRoot(std::filesystem::path i_root);
    static const std::filesystem::path& Root();
    // Absolute paths pass through; relative ones are under the root. An art name without an extension
    // is a PNG.
    static std::filesystem::path Resolve(const std::filesystem::path& i_relative);
    static std::filesystem::path ResolveImage(const std::string& i_name);

    static constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";
    static constexpr const char* kDefaultBoldFont = "fonts/DejaVuSans-Bold.ttf";
};

} // namespace Engine

/*
 * Turns relative art and font names into paths under one process-wide root, which is "assets"
 * until SetRoot replaces it.
 */
#include "engine/render/assets.h"

namespace Engine {

namespace {
std::filesystem::path& RootFolder()
{
    static std::filesystem::path root = "assets";
    return root;
}
} // namespace

void Assets::SetRoot(std::filesystem::path i_root)
{
    RootFolder() = std::move(i_root);
}

const std::filesystem::path& Assets::Root()
{
    return RootFolder();
}

std::filesystem::path Assets::Resolve(const std::filesystem::path& i_relative)
{
    return i_relative.is_absolute() ? i_relative : RootFolder() / i_relative;
}

std::filesystem::path Assets::ResolveImage(const std::string& i_name)
{
    std::filesystem::path path = Resolve(i_name);
    // "art/logo" becomes "art/logo.png", but a name such as "logo.v2" already counts as having an
    // extension and stays as it is.
    if (!path.has_extension()) path += ".png";
    return path;
}

} // namespace Engine

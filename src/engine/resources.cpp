/*
 * Finds text resources by name under an ordered list of roots and reads them whole. Load does this
 * at once; LoadAsync only queues a request, and CompletePending later performs the same blocking
 * load on the thread that calls it. The static Resources functions forward to the current
 * runtime's loader.
 */
#include "engine/resources.h"

#include "engine/debug.h"
#include "engine/runtime.h"

#include <fstream>
#include <sstream>

namespace Engine {
namespace {

// Tried in this order within a root, so "a.bytes" hides "a.txt" beside it.
constexpr const char* kExtensions[] = {".bytes", ".txt", ".csv", ".json", ".xml", ".tsv"};

// Resource names are relative paths inside the roots; anything that could step outside is refused.
bool IsSafeName(const std::string& i_name)
{
    if (i_name.empty() || i_name.find('\0') != std::string::npos) return false;
    const std::filesystem::path path(i_name);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    // Compares whole path components: "maps/../x" is refused, while "a..b" is an ordinary name.
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& i_path)
{
    std::ifstream in(i_path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file sets the fail bit on the output stream, not on the input, so it still loads as
    // an empty string.
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

} // namespace

std::optional<std::filesystem::path> ResourceLoader::Resolve(const std::string& i_name) const
{
    if (!IsSafeName(i_name)) return std::nullopt;
    std::error_code error;
    for (const auto& root : roots) {
        for (const char* extension : kExtensions) {
            // The extension is appended, never replaced: "one.txt" looks for "one.txt.bytes"
            // first. An earlier root wins with any extension over a later one.
            std::filesystem::path candidate = root / (i_name + extension);
            if (std::filesystem::is_regular_file(candidate, error)) return candidate;
        }
    }
    return std::nullopt;
}

std::shared_ptr<TextAsset> ResourceLoader::Load(const std::string& i_name) const
{
    auto path = Resolve(i_name);
    if (!path) return nullptr;
    auto text = ReadFile(*path);
    if (!text) {
        Debug::LogError("Resource '" + i_name + "' could not be read from " + path->string());
        return nullptr;
    }
    return std::make_shared<TextAsset>(TextAsset{i_name, std::move(*text)});
}

std::shared_ptr<ResourceRequest> ResourceLoader::LoadAsync(const std::string& i_name)
{
    auto request = std::make_shared<ResourceRequest>();
    pending.push_back({i_name, request});
    return request;
}

void ResourceLoader::CompletePending()
{
    std::vector<Pending> batch;
    // Requests queued from here on land in the emptied list and wait for the next call.
    batch.swap(pending);
    for (Pending& item : batch) {
        // A resource that is absent or unreadable still completes, with a null asset, so callers
        // must check the asset as well as isDone.
        item.request->asset = Load(item.name);
        item.request->progress = 1;
        item.request->isDone = true;
    }
}

std::shared_ptr<TextAsset> Resources::Load(const std::string& i_name) { return Runtime::Get().resources().Load(i_name); }

std::shared_ptr<ResourceRequest> Resources::LoadAsync(const std::string& i_name)
{
    return Runtime::Get().resources().LoadAsync(i_name);
}

} // namespace Engine

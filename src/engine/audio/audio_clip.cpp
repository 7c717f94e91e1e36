/*
 * Turns a clip name into a file and hands it to the current audio device to load. A name that is
 * an existing file is used directly; otherwise the resource folders are searched, which needs a
 * running engine.
 */
#include "engine/audio/audio_clip.h"

#include "engine/audio/audio_device.h"
#include "engine/debug.h"
#include "engine/resources.h"
#include "engine/runtime.h"

#include <optional>
#include <system_error>

namespace Engine {
namespace {

constexpr const char* kExtensions[] = {".ogg", ".wav"};

// Resource names stay inside the resource folders.
bool IsResourceName(const std::filesystem::path& i_name)
{
    if (i_name.empty() || i_name.is_absolute() || i_name.has_root_name()) return false;
    for (const auto& part : i_name)
        if (part == "..") return false;
    return true;
}

std::optional<std::filesystem::path> Find(const std::string& i_name)
{
    std::error_code error;
    const std::filesystem::path asGiven(i_name);
    if (std::filesystem::is_regular_file(asGiven, error)) return asGiven;
    Runtime* runtime = Runtime::Current();
    if (!runtime || !IsResourceName(asGiven)) return std::nullopt;
    // Folders are the outer loop, so a .wav in an earlier folder wins over an .ogg in a later one.
    for (const auto& root : runtime->resources().searchRoots())
        for (const char* extension : kExtensions) {
            // The extension is appended, not replaced: "hit.low" looks for "hit.low.ogg".
            std::filesystem::path candidate = root / (i_name + extension);
            if (std::filesystem::is_regular_file(candidate, error)) return candidate;
        }
    return std::nullopt;
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& i_name)
{
    auto path = Find(i_name);
    if (!path) {
        Debug::LogError("Audio clip '" + i_name + "' was not found as a file or under the resource folders");
        return nullptr;
    }
    // A resource keeps its full name, such as "sfx/coin", while the direct path "sounds/coin.wav"
    // gives a clip named "coin".
    const bool byResourceName = path->string() != i_name;
    return AudioDevice::Current().LoadClip(*path, byResourceName ? i_name : path->stem().string());
}

} // namespace Engine

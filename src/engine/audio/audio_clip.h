#pragma once

#include "engine/audio/audio_file_info.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Engine {

// A sound as loaded by the audio device: its name, its file and its length. Devices keep their
// decoded form in a subclass.
class AudioClip
{
public:
    AudioClip(std::string i_name, std::filesystem::path i_path, AudioFileInfo i_info)
        : clipName(std::move(i_name)), filePath(std::move(i_path)), fileInfo(std::move(i_info))
    {
    }
    virtual ~AudioClip() = default;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Loads through the current audio device. i_name is a file path, or a resource name (a relative
    // path without extension) looked up as .ogg, then .wav, under the engine's resource folders.
    // None, logged with the name and the reason, when the clip cannot be found or read.
    static std::shared_ptr<AudioClip> Load(const std::string& i_name);

    const std::string& name() const { return clipName; }
    const std::filesystem::path& path() const { return filePath; }
    double length() const { return fileInfo.seconds; }
    int frequency() const { return fileInfo.sampleRate; }
    int channels() const { return fileInfo.channels; }
    const AudioFileInfo& info() const { return fileInfo; }

private:
    std::string clipName;
    std::filesystem::path filePath;
    AudioFileInfo fileInfo;
};

} // namespace Engine

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

// What a sound file's headers say about it, read without decoding a sample.
struct AudioFileInfo
{
    std::string container; // "wav" or "ogg"
    std::string codec;     // "pcm", "float", "vorbis", "opus", ...
    int sampleRate = 0;
    int channels = 0;
    int64_t frames = 0;
    double seconds = 0;
};

struct AudioFileRead
{
    std::optional<AudioFileInfo> info;
    std::string error; // why the file could not be read, when info is empty
};

// Reads a WAV (RIFF) or Ogg Vorbis/Opus file's length and format from its headers; an Ogg file's
// length comes from the granule position of its last page.
AudioFileRead ReadAudioFileInfo(const std::filesystem::path& i_path);

} // namespace Engine

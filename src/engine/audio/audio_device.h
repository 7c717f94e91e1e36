#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class AudioClip;

// One sound playing on a device; 0 is "nothing plays". Ids are unique in the process, so an id
// from a device that has been replaced is simply not playing.
using VoiceId = uint64_t;

// Effects mix freely on channels; the music stream holds one track at a time.
enum class AudioStream
{
    Effect,
    Music,
};

struct VoiceSettings
{
    float volume = 1;
    bool loop = false;
    AudioStream stream = AudioStream::Effect;
};

// Where sound goes: SDL2_mixer in the window build, a silent device that keeps time otherwise.
// Process-wide, headless until something else is chosen with Use(). Audio follows real time (it
// plays on while the game's time scale is 0) and holds while the application is paused.
class AudioDevice
{
public:
    virtual ~AudioDevice() = default;

    // The device in use; the headless one unless another was chosen.
    static AudioDevice& Current();
    // Stops everything the previous device plays; none returns to the headless device.
    static void Use(std::unique_ptr<AudioDevice> i_device);

    virtual std::string_view name() const = 0;
    // None, logged with the path and the reason, when the file cannot be read.
    virtual std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& i_path, std::string i_name) = 0;
    // Starts the clip; 0 when nothing plays (no clip, no free channel, a clip that cannot be decoded).
    // A music voice replaces the music playing.
    virtual VoiceId Play(const std::shared_ptr<AudioClip>& i_clip, VoiceSettings i_settings) = 0;
    virtual void Stop(VoiceId i_voice) = 0;
    virtual void StopAll() = 0;
    virtual void SetVolume(VoiceId i_voice, float i_volume) = 0;
    virtual float VolumeOf(VoiceId i_voice) const = 0;
    virtual bool IsPlaying(VoiceId i_voice) const = 0;
    // Seconds until the voice ends; infinity while a loop plays, 0 once it has stopped.
    virtual double TimeLeft(VoiceId i_voice) const = 0;
    // The engine calls this once a frame with the real seconds since the last call, and whether
    // the application is paused from now on.
    virtual void Advance(double i_realSeconds, bool i_applicationPaused) = 0;

protected:
    static VoiceId NextVoiceId();
};

} // namespace Engine

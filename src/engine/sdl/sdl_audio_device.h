#pragma once

#include "engine/audio/audio_device.h"

#include <memory>

namespace Engine {

// Real sound through SDL2_mixer: effects as decoded chunks on mixer channels, music streamed from
// its file. Clips decode on first play. The output closes when the device and every clip it
// loaded are gone.
class SdlAudioDevice final : public AudioDevice
{
public:
    static constexpr int kDefaultChannels = 32;

    // Opens the default output; none, logged with SDL's reason, when there is no audio output.
    static std::unique_ptr<SdlAudioDevice> Open(int i_channels = kDefaultChannels);
    ~SdlAudioDevice() override;

    std::string_view name() const override { return "sdl2_mixer"; }
    std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& i_path, std::string i_name) override;
    VoiceId Play(const std::shared_ptr<AudioClip>& i_clip, VoiceSettings i_settings) override;
    void Stop(VoiceId i_voice) override;
    void StopAll() override;
    void SetVolume(VoiceId i_voice, float i_volume) override;
    float VolumeOf(VoiceId i_voice) const override;
    bool IsPlaying(VoiceId i_voice) const override;
    double TimeLeft(VoiceId i_voice) const override;
    void Advance(double i_realSeconds, bool i_applicationPaused) override;

private:
    struct Impl;
    explicit SdlAudioDevice(std::unique_ptr<Impl> i_impl);
    std::unique_ptr<Impl> impl;
};

} // namespace Engine

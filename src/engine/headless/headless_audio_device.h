#pragma once

#include "engine/audio/audio_device.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

// Plays nothing and keeps time: a voice plays for exactly its clip's length of audio time (real
// time that stands still while the application is paused), so waiting for a sound to end works in
// tests, bots and --headless runs. Clips are read from their headers only.
class HeadlessAudioDevice final : public AudioDevice
{
public:
    std::string_view name() const override { return "headless"; }
    std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& i_path, std::string i_name) override;
    VoiceId Play(const std::shared_ptr<AudioClip>& i_clip, VoiceSettings i_settings) override;
    void Stop(VoiceId i_voice) override;
    void StopAll() override;
    void SetVolume(VoiceId i_voice, float i_volume) override;
    float VolumeOf(VoiceId i_voice) const override;
    bool IsPlaying(VoiceId i_voice) const override;
    double TimeLeft(VoiceId i_voice) const override;
    void Advance(double i_realSeconds, bool i_applicationPaused) override;

    // What a speaker would sound like now, for tests and bots: every voice playing, oldest first.
    struct PlayingVoice
    {
        std::string clip;
        float volume = 1;
        bool loop = false;
        AudioStream stream = AudioStream::Effect;
    };
    std::vector<PlayingVoice> Playing() const;
    double audioTime() const { return now; }

private:
    struct Voice
    {
        std::shared_ptr<AudioClip> clip;
        double start = 0;
        float volume = 1;
        bool loop = false;
        AudioStream stream = AudioStream::Effect;
    };
    bool Plays(const Voice& i_voice) const;
    const Voice* Find(VoiceId i_voice) const;

    std::unordered_map<VoiceId, Voice> voices;
    VoiceId music = 0;
    double now = 0;
    bool paused = false;
};

} // namespace Engine

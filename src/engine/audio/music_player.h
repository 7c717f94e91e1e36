#pragma once

#include "engine/audio/audio_device.h"
#include "engine/component.h"

#include <memory>

namespace Engine {

class AudioClip;

// Background music on the device's music stream: one track at a time, streamed rather than held
// decoded in memory. A track started by another player takes the stream; this one then reports
// not playing. Disabling or destroying the player stops its track.
class MusicPlayer : public Component
{
public:
    // Starts the track from its beginning, replacing the track playing.
    void Play(std::shared_ptr<AudioClip> i_clip, bool i_loop = true, float i_volume = 1);
    void Stop();
    bool isPlaying() const;
    double timeLeft() const;

    const std::shared_ptr<AudioClip>& clip() const { return track; }
    float volume() const { return trackVolume; }
    // 0..1; applies at once.
    void SetVolume(float i_volume);

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::shared_ptr<AudioClip> track;
    float trackVolume = 1;
    VoiceId voice = 0;
};

} // namespace Engine

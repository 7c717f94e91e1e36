#pragma once

#include "engine/audio/audio_device.h"
#include "engine/component.h"

#include <memory>
#include <vector>

namespace Engine {

class AudioClip;

// Plays sounds from its object: one clip at a time with Play(), any number of overlapping one-shots
// with PlayOneShot(). Disabling or destroying the source stops what it plays.
class AudioSource : public Component
{
public:
    const std::shared_ptr<AudioClip>& clip() const { return mainClip; }
    // Takes effect at the next Play().
    void SetClip(std::shared_ptr<AudioClip> i_clip) { mainClip = std::move(i_clip); }
    float volume() const { return sourceVolume; }
    // 0..1; applies at once to what plays.
    void SetVolume(float i_volume);
    bool loop() const { return looping; }
    // Takes effect at the next Play().
    void SetLoop(bool i_loop) { looping = i_loop; }
    bool mute() const { return muted; }
    // A muted source plays on silently, so its sounds still end when they would.
    void SetMute(bool i_mute);

    // Starts the clip from its beginning, replacing what Play() started before; one-shots go on.
    // Does nothing without a clip, or while the source is disabled.
    void Play();
    // Plays a clip once over whatever else plays, at the source's volume times i_volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& i_clip, float i_volumeScale = 1);
    // Stops the clip and every one-shot.
    void Stop();

    // True while the clip or any one-shot plays.
    bool isPlaying() const;
    // Seconds until the source falls silent; infinity while a loop plays.
    double timeLeft() const;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot
    {
        VoiceId voice;
        float volumeScale;
    };
    float EffectiveVolume(float i_scale) const;
    bool CanPlay() const;
    void ApplyVolume();
    void Forget();

    std::shared_ptr<AudioClip> mainClip;
    float sourceVolume = 1;
    bool looping = false;
    bool muted = false;
    VoiceId mainVoice = 0;
    std::vector<OneShot> oneShots;
};

} // namespace Engine

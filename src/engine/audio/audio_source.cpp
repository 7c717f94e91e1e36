/*
 * Turns one component's play requests into voices on the current AudioDevice and keeps their ids,
 * so that they can be stopped or re-levelled later. The clip has a single id, while overlapping
 * one-shots are listed with their own volume scale. Volume and mute changes go through one
 * calculation and are pushed to the voices already started.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_clip.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/math.h"

#include <algorithm>

namespace Engine {

void AudioSource::OnDisable()
{
    Stop();
}

void AudioSource::OnDestroy()
{
    Stop();
}

void AudioSource::SetVolume(float i_volume)
{
    sourceVolume = Clamp01(i_volume);
    ApplyVolume();
}

void AudioSource::SetMute(bool i_mute)
{
    muted = i_mute;
    ApplyVolume();
}

void AudioSource::Play()
{
    if (!mainClip || !CanPlay()) return;
    AudioDevice& device = AudioDevice::Current();
    // The old voice must stop before its id is overwritten; afterwards Stop() could no longer
    // reach it.
    device.Stop(mainVoice);
    mainVoice = device.Play(mainClip, VoiceSettings{EffectiveVolume(1), looping, AudioStream::Effect});
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& i_clip, float i_volumeScale)
{
    if (!i_clip || !CanPlay()) return;
    // Only the lower end is bounded here, so a scale above 1 can lift a quiet source: volume 0.25
    // with scale 2 plays at 0.5.
    const float scale = std::max(0.0f, i_volumeScale);
    const VoiceId voice = AudioDevice::Current().Play(
        i_clip, VoiceSettings{EffectiveVolume(scale), false, AudioStream::Effect});
    // Finished one-shots are dropped at each new one, which keeps the list from growing with every
    // sound played.
    Forget();
    // A zero id means no voice was started, so there is nothing to track.
    if (voice) oneShots.push_back({voice, scale});
}

void AudioSource::Stop()
{
    AudioDevice& device = AudioDevice::Current();
    device.Stop(mainVoice);
    mainVoice = 0;
    for (const OneShot& shot : oneShots)
        device.Stop(shot.voice);
    oneShots.clear();
}

bool AudioSource::isPlaying() const
{
    const AudioDevice& device = AudioDevice::Current();
    if (device.IsPlaying(mainVoice)) return true;
    return std::any_of(oneShots.begin(), oneShots.end(),
                       [&](const OneShot& shot) { return device.IsPlaying(shot.voice); });
}

double AudioSource::timeLeft() const
{
    const AudioDevice& device = AudioDevice::Current();
    double left = device.TimeLeft(mainVoice);
    for (const OneShot& shot : oneShots)
        left = std::max(left, device.TimeLeft(shot.voice));
    return left;
}

float AudioSource::EffectiveVolume(float i_scale) const
{
    // The product is clamped, not the scale: volume 0.5 with scale 3 gives 1.5 and plays at 1.
    return muted ? 0.0f : Clamp01(sourceVolume * i_scale);
}

bool AudioSource::CanPlay() const
{
    if (isActiveAndEnabled()) return true;
    const std::string where = gameObject() ? gameObject()->name() : std::string("an object");
    Debug::LogWarning("AudioSource on '" + where + "' is disabled or inactive; the sound is not played");
    return false;
}

void AudioSource::ApplyVolume()
{
    AudioDevice& device = AudioDevice::Current();
    device.SetVolume(mainVoice, EffectiveVolume(1));
    // Each one-shot keeps its own scale, so a new source volume preserves their relative loudness.
    for (const OneShot& shot : oneShots)
        device.SetVolume(shot.voice, EffectiveVolume(shot.volumeScale));
}

void AudioSource::Forget()
{
    const AudioDevice& device = AudioDevice::Current();
    std::erase_if(oneShots, [&](const OneShot& shot) { return !device.IsPlaying(shot.voice); });
}

} // namespace Engine

/*
 * Keeps at most one voice on the device's music stream, together with the track and volume last
 * asked for. Play() ends the previous voice before anything else, and the other methods act on the
 * device through the stored id.
 */
#include "engine/audio/music_player.h"

#include "engine/audio/audio_clip.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace Engine {

void MusicPlayer::OnDisable()
{
    Stop();
}

void MusicPlayer::OnDestroy()
{
    Stop();
}

void MusicPlayer::Play(std::shared_ptr<AudioClip> i_clip, bool i_loop, float i_volume)
{
    // Comes before the checks below, so an empty clip or a disabled player still ends the previous
    // track.
    Stop();
    track = std::move(i_clip);
    trackVolume = Clamp01(i_volume);
    if (!track) return;
    if (!isActiveAndEnabled()) {
        const std::string where = gameObject() ? gameObject()->name() : std::string("an object");
        Debug::LogWarning("MusicPlayer on '" + where + "' is disabled or inactive; the music is not played");
        return;
    }
    voice = AudioDevice::Current().Play(track, VoiceSettings{trackVolume, i_loop, AudioStream::Music});
}

void MusicPlayer::Stop()
{
    AudioDevice::Current().Stop(voice);
    // Only the voice is given up; clip() and volume() still report the last track.
    voice = 0;
}

bool MusicPlayer::isPlaying() const
{
    return AudioDevice::Current().IsPlaying(voice);
}

double MusicPlayer::timeLeft() const
{
    return AudioDevice::Current().TimeLeft(voice);
}

void MusicPlayer::SetVolume(float i_volume)
{
    // Holds until the next Play(), which takes the volume from its own argument.
    trackVolume = Clamp01(i_volume);
    AudioDevice::Current().SetVolume(voice, trackVolume);
}

} // namespace Engine

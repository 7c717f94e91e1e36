/*
 * Simulates playback by bookkeeping alone. Play records a voice with its start on the audio clock,
 * and Advance moves that clock and drops the voices that have run out. Plays decides whether a
 * voice still sounds, and Find applies it to a lookup by id, so the queries treat a finished voice
 * like an unknown one. The music member holds the id of the current music voice, 0 meaning none.
 */
#include "engine/headless/headless_audio_device.h"

#include "engine/audio/audio_clip.h"
#include "engine/debug.h"
#include "engine/math.h"

#include <algorithm>
#include <limits>

namespace Engine {
namespace {

// Frame steps summed in floating point fall a hair short of the length they should reach.
constexpr double kEndTolerance = 1e-6;

} // namespace

std::shared_ptr<AudioClip> HeadlessAudioDevice::LoadClip(const std::filesystem::path& i_path,
                                                         std::string i_name)
{
    AudioFileRead read = ReadAudioFileInfo(i_path);
    if (!read.info) {
        Debug::LogError("Audio clip '" + i_name + "' cannot be loaded from " + i_path.string() + ": " +
                        read.error);
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(i_name), i_path, std::move(*read.info));
}

VoiceId HeadlessAudioDevice::Play(const std::shared_ptr<AudioClip>& i_clip, VoiceSettings i_settings)
{
    if (!i_clip) return 0;
    // One music voice at a time: the old one is erased before the new id is stored, or it would
    // play on with nothing pointing to it.
    if (i_settings.stream == AudioStream::Music) Stop(music);
    const VoiceId id = NextVoiceId();
    voices[id] = Voice{i_clip, now, Clamp01(i_settings.volume), i_settings.loop, i_settings.stream};
    if (i_settings.stream == AudioStream::Music) music = id;
    return id;
}

void HeadlessAudioDevice::Stop(VoiceId i_voice)
{
    voices.erase(i_voice);
    if (i_voice == music) music = 0;
}

void HeadlessAudioDevice::StopAll()
{
    voices.clear();
    music = 0;
}

void HeadlessAudioDevice::SetVolume(VoiceId i_voice, float i_volume)
{
    auto found = voices.find(i_voice);
    if (found != voices.end()) found->second.volume = Clamp01(i_volume);
}

float HeadlessAudioDevice::VolumeOf(VoiceId i_voice) const
{
    const Voice* voice = Find(i_voice);
    return voice ? voice->volume : 0.0f;
}

bool HeadlessAudioDevice::IsPlaying(VoiceId i_voice) const
{
    return Find(i_voice) != nullptr;
}

double HeadlessAudioDevice::TimeLeft(VoiceId i_voice) const
{
    const Voice* voice = Find(i_voice);
    if (!voice) return 0;
    if (voice->loop) return std::numeric_limits<double>::infinity();
    // A 2 s clip started at 1.0 has 0.5 s left when the clock shows 2.5.
    return std::max(0.0, voice->clip->length() - (now - voice->start));
}

void HeadlessAudioDevice::Advance(double i_realSeconds, bool i_applicationPaused)
{
    // The flag from the previous call decides, since it describes the span that has just passed.
    // Advance(0.5, true) while running still adds 0.5; the next Advance(2, false) adds nothing.
    if (!paused && i_realSeconds > 0) now += i_realSeconds;
    paused = i_applicationPaused;
    std::erase_if(voices, [this](const auto& entry) { return !Plays(entry.second); });
    // Must follow the erase, which may just have removed the music voice.
    if (music && !voices.count(music)) music = 0;
}

std::vector<HeadlessAudioDevice::PlayingVoice> HeadlessAudioDevice::Playing() const
{
    std::vector<std::pair<VoiceId, PlayingVoice>> found;
    for (const auto& [id, voice] : voices)
        if (Plays(voice))
            found.push_back({id, PlayingVoice{voice.clip->name(), voice.volume, voice.loop, voice.stream}});
    // The hash map has no dependable order; sorting by id gives oldest first as long as
    // NextVoiceId hands out rising ids.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<PlayingVoice> playing;
    for (auto& entry : found)
        playing.push_back(std::move(entry.second));
    return playing;
}

bool HeadlessAudioDevice::Plays(const Voice& i_voice) const
{
    const double length = i_voice.clip->length();
    // An empty clip is over as soon as it starts, looping or not.
    if (length <= 0) return false;
    return i_voice.loop || now - i_voice.start < length - kEndTolerance;
}

const HeadlessAudioDevice::Voice* HeadlessAudioDevice::Find(VoiceId i_voice) const
{
    auto found = voices.find(i_voice);
    // The pointer leads into the map and holds until that voice is erased.
    return found != voices.end() && Plays(found->second) ? &found->second : nullptr;
}

} // namespace Engine

/*
 * Plays clips through SDL_mixer and tracks each sound under a voice id. Open sets up the mixer,
 * and LoadClip makes clips that decode only when first played. Play puts a clip on a free channel
 * or on the single music stream and records a voice in the matching slot. The other calls look
 * that voice up by id. Advance must run regularly: it moves the clock behind TimeLeft, passes
 * pausing on to the mixer and empties the slots of finished sounds. A session shared by device and
 * clips keeps the mixer open until the last of them is gone.
 */
#include "engine/sdl/sdl_audio_device.h"

#include "engine/audio/audio_clip.h"
#include "engine/debug.h"
#include "engine/math.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
// 1024 frames at 44100 Hz last about 23 ms; a larger buffer delays sounds further, a smaller one
// risks gaps.
constexpr int kBufferFrames = 1024;

// The open output. Clips hold it too: a chunk or music must be freed before the mixer closes.
class MixerSession
{
public:
    // Undoes Open in reverse: the output closes before the decoders and the SDL subsystem it
    // relies on.
    ~MixerSession()
    {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

// Can hold the same file in two forms, a chunk for effects and a music stream, each made on first
// request. The destructor body frees both before the session member is released, so the mixer is
// still open at that point.
class SdlClip final : public AudioClip
{
public:
    SdlClip(std::string i_name, std::filesystem::path i_path, AudioFileInfo i_info,
            std::shared_ptr<MixerSession> i_session)
        : AudioClip(std::move(i_name), std::move(i_path), std::move(i_info)), session(std::move(i_session))
    {
    }
    ~SdlClip() override
    {
        // Freeing halts whatever still plays them.
        if (chunk) Mix_FreeChunk(chunk);
        if (music) Mix_FreeMusic(music);
    }

    Mix_Chunk* Chunk()
    {
        // A failed load is remembered, so later plays return null at once without reading the file
        // again.
        if (!chunk && !chunkFailed) {
            chunk = Mix_LoadWAV(path().string().c_str());
            chunkFailed = !chunk;
            if (chunkFailed) Failed("an effect");
        }
        return chunk;
    }

    Mix_Music* Music()
    {
        if (!music && !musicFailed) {
            music = Mix_LoadMUS(path().string().c_str());
            musicFailed = !music;
            if (musicFailed) Failed("music");
        }
        return music;
    }

private:
    // Logged once per clip: it would fail the same way on every play.
    void Failed(const char* i_as)
    {
        Debug::LogError("Audio clip '" + name() + "' cannot be decoded as " + i_as + " from " +
                        path().string() + ": " + Mix_GetError());
    }

    std::shared_ptr<MixerSession> session;
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    bool chunkFailed = false;
    bool musicFailed = false;
};

int MixerVolume(float i_volume)
{
    // Scales 0..1 to the mixer's 0..128 and rounds: 0.5 gives 64, and anything above 1 is clamped
    // to 128.
    return static_cast<int>(std::lround(Clamp01(i_volume) * MIX_MAX_VOLUME));
}

} // namespace

struct SdlAudioDevice::Impl
{
    struct Voice
    {
        // 0 marks a free slot, which is why assigning {} to a voice is enough to release it.
        VoiceId id = 0;
        std::shared_ptr<AudioClip> clip; // keeps the decoded chunk alive while it plays
        // The value of Impl::now when the voice began.
        double start = 0;
        float volume = 1;
        bool loop = false;
    };

    std::shared_ptr<MixerSession> session;
    std::vector<Voice> channels; // by mixer channel
    Voice music;
    // Seconds of unpaused time, added up by Advance.
    double now = 0;
    bool paused = false;

    // A slot keeps its id after the sound has ended until Advance clears it, so the mixer is asked
    // as well. A paused channel still counts as playing.
    bool ChannelPlays(int i_channel) const
    {
        return channels[i_channel].id != 0 && Mix_Playing(i_channel) != 0;
    }
    bool MusicPlays() const { return music.id != 0 && Mix_PlayingMusic() != 0; }

    // The voice's mixer channel, or -1 for the music or a voice that no longer plays.
    int ChannelOf(VoiceId i_voice) const
    {
        // Without this test, id 0 would match the first free slot.
        if (i_voice == 0) return -1;
        for (size_t channel = 0; channel < channels.size(); ++channel)
            if (channels[channel].id == i_voice) return static_cast<int>(channel);
        return -1;
    }

    // Gives null for a voice that has ended even if its slot is not cleared yet, so callers see
    // the end before the next Advance.
    Voice* Find(VoiceId i_voice)
    {
        if (i_voice == 0) return nullptr;
        if (music.id == i_voice) return MusicPlays() ? &music : nullptr;
        const int channel = ChannelOf(i_voice);
        return channel >= 0 && ChannelPlays(channel) ? &channels[channel] : nullptr;
    }
};

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(int i_channels)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::LogError(std::string("No audio output; sound stays silent: ") + SDL_GetError());
        return nullptr;
    }
    const int decoders = Mix_Init(MIX_INIT_OGG);
    if ((decoders & MIX_INIT_OGG) == 0)
        Debug::LogWarning(std::string("SDL_mixer has no Ogg decoder; Ogg clips will not play: ") +
                          Mix_GetError());
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
        Debug::LogError(std::string("The audio output cannot be opened; sound stays silent: ") +
                        Mix_GetError());
        // No MixerSession exists yet on this path, so the setup is undone by hand; from here on
        // its destructor does it.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->session = std::make_shared<MixerSession>();
    // Asks for at least one channel and sizes the slots by what the mixer granted, because slot
    // index and mixer channel number must agree.
    const int allocated = Mix_AllocateChannels(std::max(1, i_channels));
    impl->channels.resize(static_cast<size_t>(allocated));
    const char* driver = SDL_GetCurrentAudioDriver();
    Debug::Log("Audio output open (" + std::string(driver ? driver : "unknown driver") + ", " +
               std::to_string(allocated) + " effect channels)");
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(std::move(impl)));
}

SdlAudioDevice::SdlAudioDevice(std::unique_ptr<Impl> i_impl) : impl(std::move(i_impl)) {}

SdlAudioDevice::~SdlAudioDevice()
{
    // Clears the voices, and with them their hold on clips. Clips held elsewhere still keep the
    // session open.
    StopAll();
}

std::shared_ptr<AudioClip> SdlAudioDevice::LoadClip(const std::filesystem::path& i_path, std::string i_name)
{
    AudioFileRead read = ReadAudioFileInfo(i_path);
    if (!read.info) {
        Debug::LogError("Audio clip '" + i_name + "' cannot be loaded from " + i_path.string() + ": " +
                        read.error);
        return nullptr;
    }
    return std::make_shared<SdlClip>(std::move(i_name), i_path, std::move(*read.info), impl->session);
}

VoiceId SdlAudioDevice::Play(const std::shared_ptr<AudioClip>& i_clip, VoiceSettings i_settings)
{
    // Only clips of this file's type carry mixer data; another kind is logged, a null clip is
    // ignored quietly, and both return 0.
    auto* clip = dynamic_cast<SdlClip*>(i_clip.get());
    if (!clip) {
        if (i_clip)
            Debug::LogError("Audio clip '" + i_clip->name() + "' was not loaded by this audio device");
        return 0;
    }
    const float volume = Clamp01(i_settings.volume);
    Impl::Voice voice{NextVoiceId(), i_clip, impl->now, volume, i_settings.loop};

    if (i_settings.stream == AudioStream::Music) {
        Mix_Music* music = clip->Music();
        // Decoding comes before the halt, so a clip that cannot be decoded leaves the current
        // music running.
        if (!music) return 0;
        Mix_HaltMusic();
        // Emptied before the start is tried: if that fails, no voice claims to be the music that
        // was just halted.
        impl->music = {};
        // Set before starting so the first samples already play at the right level.
        Mix_VolumeMusic(MixerVolume(volume));
        if (Mix_PlayMusic(music, i_settings.loop ? -1 : 0) != 0) {
            Debug::LogError("Music '" + clip->name() + "' cannot start: " + Mix_GetError());
            return 0;
        }
        // Music started during a pause is held at once and resumes with everything else in
        // Advance.
        if (impl->paused) Mix_PauseMusic();
        impl->music = std::move(voice);
        return impl->music.id;
    }

    Mix_Chunk* chunk = clip->Chunk();
    if (!chunk) return 0;
    // Takes a free channel from the whole set. With none free the new sound is dropped; no playing
    // one is cut off.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        Debug::LogWarning("No free audio channel; '" + clip->name() + "' is not played");
        return 0;
    }
    Mix_Volume(channel, MixerVolume(volume));
    if (Mix_PlayChannel(channel, chunk, i_settings.loop ? -1 : 0) < 0) {
        Debug::LogError("Audio clip '" + clip->name() + "' cannot start: " + Mix_GetError());
        return 0;
    }
    if (impl->paused) Mix_Pause(channel);
    // The slot may still hold a finished voice that Advance has not cleared; overwriting it
    // releases that clip and retires its id.
    impl->channels[static_cast<size_t>(channel)] = std::move(voice);
    return impl->channels[static_cast<size_t>(channel)].id;
}

void SdlAudioDevice::Stop(VoiceId i_voice)
{
    if (i_voice == 0) return;
    if (impl->music.id == i_voice) {
        Mix_HaltMusic();
        impl->music = {};
        return;
    }
    // An old id whose channel has since been reused is no longer found, so the newer sound there
    // is not halted.
    const int channel = impl->ChannelOf(i_voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    impl->channels[static_cast<size_t>(channel)] = {};
}

void SdlAudioDevice::StopAll()
{
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& voice : impl->channels)
        voice = {};
    impl->music = {};
}

void SdlAudioDevice::SetVolume(VoiceId i_voice, float i_volume)
{
    Impl::Voice* voice = impl->Find(i_voice);
    if (!voice) return;
    voice->volume = Clamp01(i_volume);
    // Find returns a pointer into the slots, so comparing addresses tells the music from an
    // effect.
    if (voice == &impl->music)
        Mix_VolumeMusic(MixerVolume(voice->volume));
    else
        Mix_Volume(impl->ChannelOf(i_voice), MixerVolume(voice->volume));
}

float SdlAudioDevice::VolumeOf(VoiceId i_voice) const
{
    const Impl::Voice* voice = impl->Find(i_voice);
    return voice ? voice->volume : 0.0f;
}

bool SdlAudioDevice::IsPlaying(VoiceId i_voice) const
{
    return impl->Find(i_voice) != nullptr;
}

// A voice started at 10 s with a 3 s clip has 1.5 s left when the clock reads 11.5. Looping voices
// report infinity, ended ones 0.
double SdlAudioDevice::TimeLeft(VoiceId i_voice) const
{
    const Impl::Voice* voice = impl->Find(i_voice);
    if (!voice) return 0;
    if (voice->loop) return std::numeric_limits<double>::infinity();
    // The mixer does not report a channel's position; our clock follows the same real time.
    return std::max(0.0, voice->clip->length() - (impl->now - voice->start));
}

void SdlAudioDevice::Advance(double i_realSeconds, bool i_applicationPaused)
{
    // The elapsed time belongs to the state before this call, so it is counted by the old paused
    // flag, before the flag changes.
    if (!impl->paused && i_realSeconds > 0) impl->now += i_realSeconds;
    if (i_applicationPaused != impl->paused) {
        impl->paused = i_applicationPaused;
        if (i_applicationPaused) {
            Mix_Pause(-1);
            Mix_PauseMusic();
        } else {
            Mix_Resume(-1);
            Mix_ResumeMusic();
        }
    }
    // Release what has finished, so its clip can be freed.
    for (size_t channel = 0; channel < impl->channels.size(); ++channel)
        if (impl->channels[channel].id != 0 && !impl->ChannelPlays(static_cast<int>(channel)))
            impl->channels[channel] = {};
    if (impl->music.id != 0 && !impl->MusicPlays()) impl->music = {};
}

} // namespace Engine

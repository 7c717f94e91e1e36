/*
 * Plays interface effects through a ring of players, and music and scratching through one looping
 * player each, all created as child objects on waking. Clips are looked up by type in a map filled
 * from soundsData, so that list must be set before then; a type without a clip starts nothing. The
 * sound flag begins with the stored value, then follows the reported settings, and switching it
 * off that way silences every player. BoomBox stands apart and plays its own tracks.
 */
#include "ui/sound_manager.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "ui/sound_settings.h"

#include <string>
#include <utility>

namespace {

// Where each interface sound comes from (tools/sound/generate.py makes them).
const std::pair<SoundType, const char*> kInterfaceClips[] = {
    {SoundType::NeutralClick, "sounds/click"},
    {SoundType::PositiveClick, "sounds/ui_positive"},
    {SoundType::NegativeClick, "sounds/ui_negative"},
    {SoundType::CloseClick, "sounds/window_close"},
    {SoundType::DoubleClick, "sounds/ui_double"},
    {SoundType::TransitionClick, "sounds/window_open"},
    {SoundType::Purchase, "sounds/ui_purchase"},
    {SoundType::Coins, "sounds/coin_win"},
    {SoundType::Ding, "sounds/ui_ding"},
    {SoundType::Victory, "sounds/big_win"},
    {SoundType::Scratching, "sounds/scratch_loop"},
    {SoundType::Intro, "sounds/bonus"},
    {SoundType::WinningNumber, "sounds/dollar_win"},
    {SoundType::SpecialPop1, "sounds/ui_pop"},
    {SoundType::SpinningWheel1, "sounds/wheel_spin"},
    {SoundType::Slots1, "sounds/reel_spin_loop"},
};

// The slot kit keeps these; it writes them whenever the player changes them.
constexpr const char* kStoredSoundOn = "vt_soundon";

} // namespace

SoundsData SoundsData::InterfaceSounds()
{
    SoundsData data;
    for (const auto& [type, name] : kInterfaceClips)
        if (auto clip = Engine::AudioClip::Load(name)) data.list.push_back({type, std::move(clip)});
    return data;
}

void SoundManager::OnAwake()
{
    for (int index = 0; index < nSources; ++index) {
        Engine::GameObject* child =
            Engine::GameObject::Create("AudioSourceSFX" + std::to_string(index), gameObject());
        // The position in this list is the index that PlaySound returns and StopSound takes.
        audioSourceSFXs.push_back(child->AddComponent<Engine::AudioSource>());
    }
    audioSourceMusic =
        Engine::GameObject::Create("AudioSourceMusic", gameObject())->AddComponent<Engine::AudioSource>();
    audioSourceScratch =
        Engine::GameObject::Create("AudioSourceScratch", gameObject())->AddComponent<Engine::AudioSource>();

    for (const SoundEntry& entry : soundsData.list) {
        sounds[entry.name] = entry.clip; // a later entry of the same type wins
        // Only the music reads these volumes; effects take theirs from the caller.
        soundVolumes[entry.name] = 1.0f;
    }
    soundsLoaded = true;
    // With nothing stored yet, the default of 1 means sound is on.
    if (followsSoundSetting) soundOn = Engine::PlayerPrefs::GetInt(kStoredSoundOn, 1) > 0;
    StartCoroutine(GiveScratchingClip());
}

void SoundManager::OnEnable()
{
    // Only the object that holds the singleton is kept across scene loads.
    if (instance() == this) Engine::DontDestroyOnLoad(gameObject());
}

void SoundManager::Update()
{
    if (followsSoundSetting) FollowSoundSetting();
}

// Without reported settings the flag stays as it is. Switching sound back on restarts nothing:
// music stays silent until PlayMusic is called again.
void SoundManager::FollowSoundSetting()
{
    const auto& settings = SoundSettings::Current();
    if (!settings || settings->soundOn == soundOn) return;
    soundOn = settings->soundOn;
    if (!soundOn) {
        StopSFXSounds();
        StopScratchingSound();
        StopMusic();
    }
}

Engine::Routine SoundManager::GiveScratchingClip()
{
    co_await Engine::NextFrame();
    if (!audioSourceScratch) co_return;
    audioSourceScratch->SetClip(ClipOf(SoundType::Scratching));
    audioSourceScratch->SetLoop(true);
    audioSourceScratch->SetVolume(kScratchVolume);
}

std::shared_ptr<Engine::AudioClip> SoundManager::ClipOf(SoundType i_type) const
{
    // Uses find because indexing would add an empty entry for an unknown type, and could not be
    // done in a const method.
    const auto found = sounds.find(i_type);
    return found == sounds.end() ? nullptr : found->second;
}

Engine::AudioSource* SoundManager::effectPlayer(int i_index) const
{
    // Rejecting negative numbers lets a caller hand PlaySound's -1 straight to StopSound, which
    // then does nothing.
    if (i_index < 0 || i_index >= static_cast<int>(audioSourceSFXs.size())) return nullptr;
    return audioSourceSFXs[static_cast<size_t>(i_index)];
}

int SoundManager::PlaySound(SoundType soundId, float pitch, float volume)
{
    (void)pitch; // the engine's players have no pitch shift: every caller plays at its natural pitch
    auto clip = ClipOf(soundId);
    if (!soundOn || !clip || !soundsLoaded || audioSourceSFXs.empty()) return -1;
    // The index runs from 0 to 62 and wraps, as (62 + 1) % 63 is 0; the first sound uses player 1.
    // The player reached is cut off even if still sounding, so a returned index stands for its
    // sound only until the 63rd one after it.
    iCurrentSource = (iCurrentSource + 1) % nSources;
    Engine::AudioSource* player = audioSourceSFXs[static_cast<size_t>(iCurrentSource)];
    player->Stop();
    player->SetVolume(volume * kEffectVolumeScale);
    player->SetLoop(false);
    player->SetClip(std::move(clip));
    player->Play();
    return iCurrentSource;
}

void SoundManager::StopSound(int iSource)
{
    if (Engine::AudioSource* player = effectPlayer(iSource)) player->Stop();
}

void SoundManager::StopSFXSounds()
{
    for (Engine::AudioSource* player : audioSourceSFXs)
        player->Stop();
}

void SoundManager::PlayMusic(SoundType musicTune)
{
    if (!soundOn) return;
    // Drops a start that is still waiting, so the latest tune asked for wins.
    StopCoroutine(musicDelayed);
    musicDelayed = StartCoroutine(StartMusicWhenLoaded(musicTune));
}

Engine::Routine SoundManager::StartMusicWhenLoaded(SoundType i_musicTune)
{
    while (!soundsLoaded)
        co_await Engine::WaitForEndOfFrame();
    if (!audioSourceMusic) co_return;
    // Asking for the tune already playing lets it run on instead of starting it over.
    if (currentMusicTune == i_musicTune && audioSourceMusic->isPlaying()) co_return;
    auto clip = ClipOf(i_musicTune);
    if (!clip) co_return; // a tune without a clip leaves the music as it is
    audioSourceMusic->Stop();
    audioSourceMusic->SetClip(std::move(clip));
    audioSourceMusic->SetVolume(soundVolumes[i_musicTune]);
    audioSourceMusic->SetLoop(true);
    currentMusicTune = i_musicTune;
    audioSourceMusic->Play();
}

void SoundManager::StopMusic()
{
    if (audioSourceMusic) audioSourceMusic->Stop();
    currentMusicTune = SoundType::Invalid;
}

void SoundManager::PlayScratchingSound()
{
    if (areaCovered || !soundOn || !canScratch || !soundsLoaded || scratching || !audioSourceScratch) return;
    audioSourceScratch->Play();
    // Read back from the player: if nothing started, for instance because the clip is not there
    // yet, the flag stays false and the next call tries again.
    scratching = audioSourceScratch->isPlaying();
}

void SoundManager::StopScratchingSound()
{
    if (!scratching) return;
    if (audioSourceScratch) audioSourceScratch->Stop();
    scratching = false;
}

// Uncovering the area does not resume the sound; the next PlayScratchingSound does.
void SoundManager::OnCoverArea(bool covered)
{
    areaCovered = covered;
    if (covered) StopScratchingSound();
}

void BoomBox::PlayTrack(int trackNr)
{
    // A missing speaker or a track number out of range plays nothing.
    if (!speaker || trackNr < 0 || trackNr >= static_cast<int>(tracks.size())) return;
    speaker->PlayOneShot(tracks[static_cast<size_t>(trackNr)]);
}

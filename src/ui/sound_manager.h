#pragma once

#include "core/singletons.h"
#include "engine/routine.h"

#include <map>
#include <memory>
#include <vector>

namespace Engine {
class AudioClip;
class AudioSource;
} // namespace Engine

// The interface's sounds; the numbers are stored by layouts and must not change.
enum class SoundType : int
{
    NeutralClick = 10,
    PositiveClick = 11,
    NegativeClick = 12,
    CloseClick = 13,
    DoubleClick = 14,
    TransitionClick = 15,
    Purchase = 20,
    Coins = 21,
    Ding = 22,
    Victory = 23,
    Scratching = 30,
    Intro = 31,
    WinningNumber = 32,
    SpecialPop1 = 40,
    SpinningWheel1 = 50,
    Slots1 = 55,
    Invalid = 999,
};

struct SoundEntry
{
    SoundType name = SoundType::Invalid;
    std::shared_ptr<Engine::AudioClip> clip;
};

struct SoundsData
{
    std::vector<SoundEntry> list;

    // The game's own clips under "sounds/"; a clip that cannot be loaded is logged and left out.
    static SoundsData InterfaceSounds();
};

// The process-wide pool of players for short interface sounds, one looping music player and one
// looping scratching player. It follows the player's sound setting (the slot kit's sound master while
// one is on screen, the stored setting before that), unless followsSoundSetting is cleared.
class SoundManager : public PersistentSingleton<SoundManager>
{
public:
    static constexpr int nSources = 63;
    static constexpr float kEffectVolumeScale = 0.7f;
    static constexpr float kScratchVolume = 1.5f; // players take 0..1: this plays at full volume

    SoundsData soundsData; // scene-set, before Awake
    bool soundOn = false;
    bool followsSoundSetting = true; // scene-set

    int PlaySound(SoundType soundId, float pitch = 1, float volume = 1);
    void StopSound(int iSource);
    void StopSFXSounds();

    void PlayMusic(SoundType musicTune);
    void StopMusic();

    void PlayScratchingSound();
    void StopScratchingSound();
    void OnCoverArea(bool covered);
    void CanStartScratchingSound() { canScratch = true; }
    void NoLongerScratchingSound() { canScratch = false; }

    bool SoundsLoaded() const { return soundsLoaded; }
    SoundType currentMusic() const { return currentMusicTune; }
    bool isScratching() const { return scratching; }
    Engine::AudioSource* effectPlayer(int i_index) const;
    Engine::AudioSource* musicPlayer() const { return audioSourceMusic; }
    Engine::AudioSource* scratchPlayer() const { return audioSourceScratch; }

protected:
    void OnAwake() override;
    void OnEnable() override;
    void Update() override;

private:
    Engine::Routine GiveScratchingClip();
    Engine::Routine StartMusicWhenLoaded(SoundType i_musicTune);
    void FollowSoundSetting();
    std::shared_ptr<Engine::AudioClip> ClipOf(SoundType i_type) const;

    bool soundsLoaded = false;
    Engine::RoutineHandle musicDelayed;
    std::vector<Engine::AudioSource*> audioSourceSFXs;
    Engine::AudioSource* audioSourceMusic = nullptr;
    Engine::AudioSource* audioSourceScratch = nullptr;
    std::map<SoundType, std::shared_ptr<Engine::AudioClip>> sounds;
    std::map<SoundType, float> soundVolumes;
    SoundType currentMusicTune = SoundType::Invalid;
    int iCurrentSource = 0;
    bool scratching = false;
    bool canScratch = true;
    bool areaCovered = false;
};

// Plays one of its tracks on its speaker when asked.
class BoomBox : public Engine::Component
{
public:
    std::vector<std::shared_ptr<Engine::AudioClip>> tracks; // scene-set
    Engine::AudioSource* speaker = nullptr;                 // scene-set

    void PlayTrack(int trackNr);
};

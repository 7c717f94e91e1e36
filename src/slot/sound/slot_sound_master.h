#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class AudioClip;
class AudioSource;
class MusicPlayer;
} // namespace Engine

namespace Vantor {

// A plain multicast callback: every listener added, in order.
template <class T> using SoundEvent = std::vector<std::function<void(T)>>;

// Plays the slot screen's one-shot sounds and background music and keeps the player's sound settings.
// Volumes above 1 are stored as given but play at full volume: sound players take 0..1.
class SoundMaster : public Engine::Component
{
public:
    using Clip = std::shared_ptr<Engine::AudioClip>;

    static SoundMaster* Instance();

    Clip music, music_2;
    Clip buttonClick, openWindow, closeWindow;
    unsigned audioSoucesMaxCount = 10;
    bool saveSettings = true;
    std::string saveNameSound = "vt_soundon";
    std::string saveNameMusic = "vt_musicon";
    std::string saveNameVolume = "vt_volume";
    Engine::Handle<Engine::MusicPlayer> musicSource;
    Clip currentMusic;
    std::vector<Engine::Handle<Engine::AudioSource>> tempAudioSources;
    int musicVolumeTween = -1;
    bool SoundOn = true;
    bool MusicOn = true;
    float Volume = 4.0f;
    SoundEvent<float> ChangeVolumeEvent;
    SoundEvent<bool> ChangeMusicOnEvent;
    SoundEvent<bool> ChangeSoundOnEvent;
    float musicVolumeMult = 0.1f;

    void SetSound(bool i_on);
    void SetMusic(bool i_on);
    void SetVolume(float i_volume);
    void ApplyVolume();

    void PlayClip(float i_delay, Clip i_clip);
    void PlayClip(float i_delay, Clip i_clip, std::function<void()> i_completeCallBack);
    void PlayClip(float i_delay, Clip i_clip, Engine::Vec3 i_position,
                  std::function<void()> i_completeCallBack);
    void SoundPlayClipAtPos(float i_playDelay, Clip i_clip, Engine::Vec3 i_position, float i_volumeMultiplier,
                            std::function<void()> i_callBack);

    void SoundPlayClick(float i_playDelay = 0, std::function<void()> i_callBack = nullptr);
    void SoundPlayOpenWindow(float i_playDelay = 0, std::function<void()> i_callBack = nullptr);
    void SoundPlayCloseWindow(float i_playDelay = 0, std::function<void()> i_callBack = nullptr);

    void SetMusicAndPlay(Clip i_clip);
    void PlayCurrentMusic();
    void StopMusic();
    void ForceStopMusic();
    void StopAllClip(bool i_stopMusic);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The master's own position, where its one-shot sounds start.
    Engine::Vec3 OwnPosition() const;
    Engine::Routine PlayClipC(float i_delay, Clip i_clip, Engine::Vec3 i_position, float i_volumeMultiplier,
                              std::function<void()> i_callBack);
    // The master on screen applies the settings the shell publishes and reports what it holds.
    void ListenToSettings();
    void StopListeningToSettings();
    void ReportSettings() const;

private:
    void FadeMusic(float i_from, float i_to, bool i_stopAtEnd);
    void CancelMusicTween();
    template <class T> static void Raise(const SoundEvent<T>& i_event, T i_value);
};

// The slot screen's sound master: the game's effect clips and one looping player for reel and wheel spins.
class SlotSoundController : public SoundMaster
{
public:
    static SlotSoundController* Instance();

    Clip winCoins, slotRotation, slotLoose, reelStop, winFreeSpin, bonusGame, coinSFX, dollarSFX, bigWin;
    Clip specialWheelIntro, specialWheelSpin, specialWheelOutro;
    Engine::Handle<Engine::AudioSource> aSloop;

    // Fills every clip not set by the scene from the game's sounds under "sounds/".
    void LoadGameClips();

    void SoundPlayBigWin(float i_playDelay = 0, std::function<void()> i_callBack = nullptr);
    void SoundPlayCoinSFX(float i_playDelay = 0, std::function<void()> i_callBack = nullptr);
    void SoundPlayDollarSFX(float i_playDelay = 0, std::function<void()> i_callBack = nullptr);
    void SoundPlayWinCoins(float i_playDelay = 0, std::function<void()> i_callBack = nullptr);
    void SoundPlayWinFreeSpin(float i_playDelay = 0, std::function<void()> i_callBack = nullptr);
    void SoundPlaySlotLoose(float i_playDelay = 0, std::function<void()> i_callBack = nullptr);
    void SoundPlayBonusGame(float i_playDelay = 0, std::function<void()> i_callBack = nullptr);
    void SoundPlaySpecialWheelIntro(float i_playDelay = 0, std::function<void()> i_callBack = nullptr);
    void SoundPlaySpecialWheelOutro(float i_playDelay = 0, std::function<void()> i_callBack = nullptr);

    // The reel stop plays once; the rotation and the wheel spin loop until stopped or replaced.
    void SoundPlayReelStop(float i_playDelay = 0, std::function<void()> i_callBack = nullptr);
    void SoundPlayRotation(float i_playDelay = 0, std::function<void()> i_callBack = nullptr);
    void SoundPlaySpecialWheelSpin(float i_playDelay = 0, std::function<void()> i_callBack = nullptr);
    void PlayLoopClip(float i_playDelay, Clip i_clip, std::function<void()> i_callBack = nullptr);
    void StopLoopClip();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine PlayLoopClipC(float i_playDelay, Engine::Handle<Engine::AudioSource> i_loop, Clip i_clip,
                                  std::function<void()> i_callBack);

    int loopRequest = 0; // each new loop or stop supersedes the routines of earlier ones
};

} // namespace Vantor

/*
 * Plays one-shot sounds, fading background music and a single looping effect, and keeps the sound,
 * music and volume settings in step with the preferences and SoundSettings. Awake claims a shared
 * handle and subscribes to settings changes, Start merges stored and pending settings and starts
 * the music, and OnDestroy gives the claim back. One-shots run as coroutines, each with a
 * temporary child player counted against a limit. Music uses one player whose volume a tween
 * drives. Loops share another player and are numbered, so that a later request or a stop overrides
 * earlier ones.
 */
#include "slot/sound/slot_sound_master.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/music_player.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/render/transform.h"
#include "slot/tween/tween_simple.h"
#include "ui/sound_settings.h"

#include <algorithm>

namespace Vantor {
namespace {

constexpr float kMusicFadeSeconds = 1.0f;

Engine::Handle<SoundMaster>& MasterInstance()
{
    static Engine::Handle<SoundMaster> instance;
    return instance;
}

// Kept apart from the master handle because a controller can be on screen while a plain
// SoundMaster already holds that one.
Engine::Handle<SlotSoundController>& SlotInstance()
{
    static Engine::Handle<SlotSoundController> instance;
    return instance;
}

// Sound players take 0..1; a stored volume above 1 plays at full volume.
float PlayerVolume(float i_volume)
{
    // Callers multiply before clamping, so a volume of 4.0 with a multiplier of 0.1 gives 0.4, not
    // 0.1.
    return std::clamp(i_volume, 0.0f, 1.0f);
}

} // namespace

template <class T> void SoundMaster::Raise(const SoundEvent<T>& i_event, T i_value)
{
    // The copy also means that a listener removed during the call is still reached this time, and
    // one added is first reached the next time.
    const auto listeners = i_event; // a listener may add or remove listeners
    for (const auto& listener : listeners)
        if (listener) listener(i_value);
}

SoundMaster* SoundMaster::Instance()
{
    return MasterInstance().get();
}

void SoundMaster::Awake()
{
    auto& instance = MasterInstance();
    // A second master removes its whole game object. Returning here keeps it from subscribing, or
    // both would apply each settings change.
    if (instance.exists() && !instance.Is(this)) {
        Engine::Destroy(gameObject());
        return;
    }
    instance = this;
    ListenToSettings();
}

void SoundMaster::Start()
{
    // These values stand when settings are not saved. With saveSettings and no stored keys, the
    // fallbacks below give sound on, music off and volume 0.4 instead.
    SoundOn = true;
    MusicOn = true;
    Volume = 4.0f;
    if (saveSettings) {
        SoundOn = Engine::PlayerPrefs::GetInt(saveNameSound, 1) > 0;
        MusicOn = Engine::PlayerPrefs::GetInt(saveNameMusic, 0) > 0;
        Volume = Engine::PlayerPrefs::GetFloat(saveNameVolume, 0.4f);
    }
    // What the player changed while no master was on screen wins over what was stored before.
    const SoundSettings::Pending pending =
        MasterInstance().Is(this) ? SoundSettings::TakePending() : SoundSettings::Pending{};
    // Each pending field is optional: an unset one leaves the loaded value alone, and a set one is
    // written back so that the next start reads it.
    if (pending.soundOn) {
        SoundOn = *pending.soundOn;
        if (saveSettings) Engine::PlayerPrefs::SetInt(saveNameSound, SoundOn ? 1 : 0);
    }
    if (pending.musicOn) {
        MusicOn = *pending.musicOn;
        if (saveSettings) Engine::PlayerPrefs::SetInt(saveNameMusic, MusicOn ? 1 : 0);
    }
    if (pending.volume) {
        Volume = std::clamp(*pending.volume, 0.0f, 1.0f);
        if (saveSettings) Engine::PlayerPrefs::SetFloat(saveNameVolume, Volume);
    }
    // The built-in 4.0 is not announced; listeners hear only a volume that came from the
    // preferences or from a pending change.
    if (saveSettings || pending.volume) Raise(ChangeVolumeEvent, Volume);
    ReportSettings();
    // The player has to exist before ApplyVolume and PlayCurrentMusic, which both pass over the
    // music without one.
    if (!musicSource.exists())
        musicSource = Engine::GameObject::Create("music", gameObject())->AddComponent<Engine::MusicPlayer>();
    if (!currentMusic) currentMusic = music;
    ApplyVolume();
    PlayCurrentMusic();
}

void SoundMaster::OnDestroy()
{
    // The fade's callbacks capture this, so the fade must not outlive the component.
    CancelMusicTween();
    // A duplicate leaves here, since withdrawing the settings or resetting the handle would cut
    // off the master that is still registered.
    if (!MasterInstance().Is(this)) return;
    StopListeningToSettings();
    SoundSettings::Withdraw();
    MasterInstance().Reset();
}

void SoundMaster::ListenToSettings()
{
    SoundSettings::SoundOnChanged.Register({this, &SoundMaster::SetSound});
    SoundSettings::MusicOnChanged.Register({this, &SoundMaster::SetMusic});
    SoundSettings::VolumeChanged.Register({this, &SoundMaster::SetVolume});
}

// Must name the same object and method pairs as ListenToSettings; one left out would stay
// registered for a destroyed master.
void SoundMaster::StopListeningToSettings()
{
    SoundSettings::SoundOnChanged.Unregister({this, &SoundMaster::SetSound});
    SoundSettings::MusicOnChanged.Unregister({this, &SoundMaster::SetMusic});
    SoundSettings::VolumeChanged.Unregister({this, &SoundMaster::SetVolume});
}

void SoundMaster::ReportSettings() const
{
    // An unregistered master reports nothing, so it cannot overwrite what the registered one
    // published.
    if (MasterInstance().Is(this)) SoundSettings::Report({SoundOn, MusicOn, Volume});
}

Engine::Vec3 SoundMaster::OwnPosition() const
{
    if (auto* transform = GetComponent<Engine::Transform>()) return transform->position();
    return {};
}

void SoundMaster::SetSound(bool i_on)
{
    SoundOn = i_on;
    if (saveSettings) Engine::PlayerPrefs::SetInt(saveNameSound, i_on ? 1 : 0);
    // Runs for switching on as well as off. The false spares the music, which has its own switch.
    // One-shot routines see their players stop, then clean up and call back.
    StopAllClip(false);
    ReportSettings();
    Raise(ChangeSoundOnEvent, i_on);
}

void SoundMaster::SetMusic(bool i_on)
{
    MusicOn = i_on;
    if (saveSettings) Engine::PlayerPrefs::SetInt(saveNameMusic, i_on ? 1 : 0);
    // Reads MusicOn, so the flag has to be set first: off leads to a fade-out, on to a fade-in.
    PlayCurrentMusic();
    ReportSettings();
    Raise(ChangeMusicOnEvent, i_on);
}

void SoundMaster::SetVolume(float i_volume)
{
    Volume = std::clamp(i_volume, 0.0f, 1.0f);
    if (saveSettings) Engine::PlayerPrefs::SetFloat(saveNameVolume, Volume);
    ApplyVolume();
    ReportSettings();
    Raise(ChangeVolumeEvent, Volume);
}

// Brings the music and the audio sources under this object to the present Volume, including
// one-shots still waiting out their delay. With music off, a running fade-out is left alone
// because its completion is what stops the player.
void SoundMaster::ApplyVolume()
{
    // A fade toward the old volume would otherwise undo the new one when it lands.
    if (MusicOn && SimpleTween::IsTweening(musicVolumeTween)) CancelMusicTween();
    if (musicSource.exists()) musicSource->SetVolume(PlayerVolume(Volume * musicVolumeMult));
    for (auto* player : gameObject()->GetComponentsInChildren<Engine::AudioSource>(true))
        player->SetVolume(PlayerVolume(Volume));
}

void SoundMaster::PlayClip(float i_delay, Clip i_clip)
{
    PlayClip(i_delay, std::move(i_clip), OwnPosition(), nullptr);
}

void SoundMaster::PlayClip(float i_delay, Clip i_clip, std::function<void()> i_completeCallBack)
{
    PlayClip(i_delay, std::move(i_clip), OwnPosition(), std::move(i_completeCallBack));
}

void SoundMaster::PlayClip(float i_delay, Clip i_clip, Engine::Vec3 i_position,
                           std::function<void()> i_completeCallBack)
{
    StartCoroutine(PlayClipC(i_delay, std::move(i_clip), i_position, 1.0f, std::move(i_completeCallBack)));
}

void SoundMaster::SoundPlayClipAtPos(float i_playDelay, Clip i_clip, Engine::Vec3 i_position,
                                     float i_volumeMultiplier, std::function<void()> i_callBack)
{
    StartCoroutine(
        PlayClipC(i_playDelay, std::move(i_clip), i_position, i_volumeMultiplier, std::move(i_callBack)));
}

// Plays one clip on its own child player and removes that player afterwards. An empty clip still
// waits out the delay, then cleans up and calls back.
Engine::Routine SoundMaster::PlayClipC(float i_delay, Clip i_clip, Engine::Vec3 i_position,
                                       float i_volumeMultiplier, std::function<void()> i_callBack)
{
    std::erase_if(tempAudioSources, [](const auto& i_player) { return !i_player.exists(); });
    // A sound refused here is dropped, not queued, and i_callBack is not called, so callers must
    // not depend on it to go on.
    if (!SoundOn || tempAudioSources.size() >= audioSoucesMaxCount) co_return;
    auto* object = Engine::GameObject::Create("oneshot", gameObject());
    object->AddComponent<Engine::Transform>()->SetPosition(i_position);
    // Handles, not raw pointers, are used after the waits, because the objects may be destroyed
    // while the routine is suspended.
    Engine::Handle<Engine::AudioSource> player = object->AddComponent<Engine::AudioSource>();
    Engine::Handle<Engine::GameObject> holder = object;
    // Counted before the delay, so waiting sounds use up the limit too: with audioSoucesMaxCount
    // at 10 and ten sounds waiting or playing, an eleventh is dropped.
    tempAudioSources.push_back(player);
    player->SetVolume(PlayerVolume(Volume * i_volumeMultiplier));
    co_await Engine::WaitForSeconds(i_delay);
    if (i_clip && player.exists()) {
        player->SetClip(i_clip);
        player->Play();
    }
    auto playing = [player] { return player.exists() && player->isPlaying(); };
    co_await Engine::WaitWhile(playing);
    std::erase_if(tempAudioSources,
                  [&player](const auto& i_other) { return i_other == player || !i_other.exists(); });
    if (holder.exists()) Engine::Destroy(holder.get());
    // Called last, when the slot is free again, so the callback can start another sound even if
    // the limit had been reached.
    if (i_callBack) i_callBack();
}

void SoundMaster::SoundPlayClick(float i_playDelay, std::function<void()> i_callBack)
{
    PlayClip(i_playDelay, buttonClick, std::move(i_callBack));
}

void SoundMaster::SoundPlayOpenWindow(float i_playDelay, std::function<void()> i_callBack)
{
    PlayClip(i_playDelay, openWindow, std::move(i_callBack));
}

void SoundMaster::SoundPlayCloseWindow(float i_playDelay, std::function<void()> i_callBack)
{
    PlayClip(i_playDelay, closeWindow, std::move(i_callBack));
}

void SoundMaster::CancelMusicTween()
{
    SimpleTween::Cancel(musicVolumeTween, false);
    musicVolumeTween = -1;
}

// Takes final player volumes, with musicVolumeMult already applied. Any earlier fade is cancelled
// first, as two would write the same volume in turn. The id stays set after a fade ends, so
// IsTweening, not the id, tells whether one is running.
void SoundMaster::FadeMusic(float i_from, float i_to, bool i_stopAtEnd)
{
    CancelMusicTween();
    auto tween =
        SimpleTween::Value(gameObject(), i_from, i_to, kMusicFadeSeconds)->SetOnUpdate([this](float i_value) {
            if (musicSource.exists()) musicSource->SetVolume(PlayerVolume(i_value));
        });
    if (i_stopAtEnd)
        tween->AddCompleteCallBack([this] {
            if (musicSource.exists()) musicSource->Stop();
        });
    musicVolumeTween = tween->ID;
}

void SoundMaster::SetMusicAndPlay(Clip i_clip)
{
    // Remembered even while music is off, so that switching it on later plays this clip.
    currentMusic = std::move(i_clip);
    PlayCurrentMusic();
}

void SoundMaster::PlayCurrentMusic()
{
    if (!musicSource.exists() || !currentMusic) return;
    CancelMusicTween();
    const float target = PlayerVolume(Volume * musicVolumeMult);
    if (!MusicOn) {
        if (musicSource->isPlaying()) FadeMusic(musicSource->volume(), 0, true);
        return;
    }
    // The same track continues from its present volume, so a fade-out under way turns around
    // without the music restarting.
    if (musicSource->isPlaying() && musicSource->clip() == currentMusic) {
        FadeMusic(musicSource->volume(), target, false);
        return;
    }
    musicSource->Play(currentMusic, true, 0);
    FadeMusic(0, target, false);
}

// Leaves MusicOn and currentMusic as they are, so PlayCurrentMusic can bring the music back.
void SoundMaster::StopMusic()
{
    CancelMusicTween();
    if (musicSource.exists() && musicSource->isPlaying()) FadeMusic(musicSource->volume(), 0, true);
}

void SoundMaster::ForceStopMusic()
{
    // Without this a running fade would raise the volume again after the stop.
    CancelMusicTween();
    if (!musicSource.exists()) return;
    musicSource->Stop();
    musicSource->SetVolume(0);
}

// Also reaches the loop player, whose routine then ends its wait and calls back.
void SoundMaster::StopAllClip(bool i_stopMusic)
{
    if (i_stopMusic) StopMusic();
    for (auto* player : gameObject()->GetComponentsInChildren<Engine::AudioSource>(true))
        player->Stop();
}

SlotSoundController* SlotSoundController::Instance()
{
    return SlotInstance().get();
}

// Replaces the base Awake instead of calling it: the slot handle decides which controller is the
// duplicate, and the master handle is claimed only when free.
void SlotSoundController::Awake()
{
    auto& instance = SlotInstance();
    if (instance.exists() && !instance.Is(this)) {
        Engine::Destroy(gameObject());
        return;
    }
    instance = this;
    // The master instance is the one that applies the settings the shell publishes.
    if (!MasterInstance().exists()) {
        MasterInstance() = this;
        ListenToSettings();
    }
}

void SlotSoundController::Start()
{
    // The loop player is made before the base Start so that its ApplyVolume reaches it; until then
    // it has the volume from before the settings were loaded.
    auto* object = Engine::GameObject::Create("loop", gameObject());
    object->AddComponent<Engine::Transform>()->SetPosition(OwnPosition());
    auto* loop = object->AddComponent<Engine::AudioSource>();
    loop->SetLoop(true);
    loop->SetVolume(PlayerVolume(Volume));
    aSloop = loop;
    SoundMaster::Start();
}

void SlotSoundController::OnDestroy()
{
    SoundMaster::OnDestroy();
    // Each handle is reset only by its holder, so a duplicate going away leaves both in place.
    if (SlotInstance().Is(this)) SlotInstance().Reset();
}

void SlotSoundController::LoadGameClips()
{
    const auto fill = [](Clip& o_clip, const char* i_name) {
        if (!o_clip) o_clip = Engine::AudioClip::Load(std::string("sounds/") + i_name);
    };
    // Start copies music into currentMusic, so this has to be filled before Start for the track to
    // begin by itself.
    fill(music, "music_loop");
    fill(buttonClick, "click");
    fill(openWindow, "window_open");
    fill(closeWindow, "window_close");
    fill(winCoins, "coin_win");
    // The same sound as winCoins but a separate field, so a scene can replace either one alone.
    fill(coinSFX, "coin_win");
    fill(dollarSFX, "dollar_win");
    fill(bigWin, "big_win");
    fill(slotRotation, "reel_spin_loop");
    fill(reelStop, "reel_stop");
    fill(slotLoose, "losing_spin");
    fill(winFreeSpin, "free_spin");
    fill(bonusGame, "bonus");
    fill(specialWheelSpin, "wheel_spin");
}

void SlotSoundController::SoundPlayBigWin(float i_playDelay, std::function<void()> i_callBack)
{
    PlayClip(i_playDelay, bigWin, std::move(i_callBack));
}

void SlotSoundController::SoundPlayCoinSFX(float i_playDelay, std::function<void()> i_callBack)
{
    PlayClip(i_playDelay, coinSFX, std::move(i_callBack));
}

void SlotSoundController::SoundPlayDollarSFX(float i_playDelay, std::function<void()> i_callBack)
{
    PlayClip(i_playDelay, dollarSFX, std::move(i_callBack));
}

void SlotSoundController::SoundPlayWinCoins(float i_playDelay, std::function<void()> i_callBack)
{
    PlayClip(i_playDelay, winCoins, std::move(i_callBack));
}

void SlotSoundController::SoundPlayWinFreeSpin(float i_playDelay, std::function<void()> i_callBack)
{
    PlayClip(i_playDelay, winFreeSpin, std::move(i_callBack));
}

void SlotSoundController::SoundPlaySlotLoose(float i_playDelay, std::function<void()> i_callBack)
{
    PlayClip(i_playDelay, slotLoose, std::move(i_callBack));
}

void SlotSoundController::SoundPlayBonusGame(float i_playDelay, std::function<void()> i_callBack)
{
    PlayClip(i_playDelay, bonusGame, std::move(i_callBack));
}

void SlotSoundController::SoundPlaySpecialWheelIntro(float i_playDelay, std::function<void()> i_callBack)
{
    PlayClip(i_playDelay, specialWheelIntro, std::move(i_callBack));
}

void SlotSoundController::SoundPlaySpecialWheelOutro(float i_playDelay, std::function<void()> i_callBack)
{
    PlayClip(i_playDelay, specialWheelOutro, std::move(i_callBack));
}

void SlotSoundController::SoundPlayRotation(float i_playDelay, std::function<void()> i_callBack)
{
    PlayLoopClip(i_playDelay, slotRotation, std::move(i_callBack));
}

void SlotSoundController::SoundPlayReelStop(float i_playDelay, std::function<void()> i_callBack)
{
    // A stop is heard once: on the looping player it went on until the next spin.
    PlayClip(i_playDelay, reelStop, std::move(i_callBack));
}

void SlotSoundController::SoundPlaySpecialWheelSpin(float i_playDelay, std::function<void()> i_callBack)
{
    PlayLoopClip(i_playDelay, specialWheelSpin, std::move(i_callBack));
}

void SlotSoundController::PlayLoopClip(float i_playDelay, Clip i_clip, std::function<void()> i_callBack)
{
    // As with one-shots, nothing starts and i_callBack is not called while sound is off.
    if (!SoundOn) return;
    StartCoroutine(PlayLoopClipC(i_playDelay, aSloop, std::move(i_clip), std::move(i_callBack)));
}

Engine::Routine SlotSoundController::PlayLoopClipC(float i_playDelay,
                                                   Engine::Handle<Engine::AudioSource> i_loop, Clip i_clip,
                                                   std::function<void()> i_callBack)
{
    // Numbered before the delay, so the latest request wins whatever the delays are. If a rotation
    // takes number 1 and StopLoopClip raises the counter to 2 during its delay, the routine wakes,
    // finds 1 against 2 and starts nothing.
    const int request = ++loopRequest;
    co_await Engine::WaitForSeconds(i_playDelay);
    // A stop or a newer loop during the delay means this one must not start any more.
    if (request == loopRequest && i_loop.exists() && i_clip) {
        i_loop->SetClip(i_clip);
        i_loop->SetLoop(true);
        i_loop->Play();
    }
    // The number is checked along with isPlaying because all loops share one player; otherwise a
    // replaced routine would wait for its successor's loop to end.
    auto playing = [this, i_loop, request] {
        return request == loopRequest && i_loop.exists() && i_loop->isPlaying();
    };
    co_await Engine::WaitWhile(playing);
    // Marks the end of the request, not of one pass of the loop, and runs even when the request
    // was overridden before it sounded.
    if (i_callBack) i_callBack();
}

void SlotSoundController::StopLoopClip()
{
    // Overrides a loop still in its delay, which stopping the player alone would not prevent from
    // starting.
    ++loopRequest;
    if (aSloop.exists()) aSloop->Stop();
}

} // namespace Vantor

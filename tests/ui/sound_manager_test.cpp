// The interface's sound pool on a headless engine: which player each sound takes, music that is not
// restarted, the scratching loop, the sound setting it follows, and the small components around it.
#include "../engine/engine_test_fixture.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/device_screen.h"
#include "engine/game_object.h"
#include "engine/headless/headless_audio_device.h"
#include "engine/memory_preferences_store.h"
#include "engine/player_prefs.h"
#include "engine/ui/button.h"
#include "slot/sound/slot_sound_master.h"
#include "ui/button_sound.h"
#include "ui/set_audio_clip_volume.h"
#include "ui/setting_managers.h"
#include "ui/sound_manager.h"

#include <filesystem>

namespace {

using Engine::AudioClip;
using Engine::AudioSource;
using Engine::GameObject;

// Checks the sound manager and the small audio components by asking a headless audio device which
// voices are playing, and by looking at the players themselves. Test clips come from the shipped
// sounds folder. MakeManager creates a manager with a short clip list, and MakeMaster adds the
// slot kit's sound master for the tests in which a setting is followed. Preferences live in memory
// for the length of a test. Several effects show only after a frame, so many checks come after a
// RunFrames call.
std::shared_ptr<AudioClip> Clip(const char* i_file)
{
    return AudioClip::Load(
        (std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets" / "sounds" / i_file).string());
}

// The cast is to a reference, so a current device of another kind throws std::bad_cast instead of
// giving a null pointer.
const Engine::HeadlessAudioDevice& Speaker()
{
    return dynamic_cast<const Engine::HeadlessAudioDevice&>(Engine::AudioDevice::Current());
}

class SoundManagerTest : public EngineTest
{
protected:
    // Tests write vt_soundon, so each one gets a fresh store in memory and does not touch settings
    // saved on the machine.
    SoundManagerTest() { Engine::PlayerPrefs::Use(std::make_unique<Engine::MemoryPreferencesStore>()); }
    ~SoundManagerTest() override
    {
        // The loop is torn down while the memory store is still in use; only then is the store
        // taken away.
        loop.reset();
        Engine::PlayerPrefs::Use(nullptr);
    }

    // A manager with a few clips, switched on by hand unless it should follow the sound setting.
    SoundManager* MakeManager(bool i_followSetting = false)
    {
        runtime().BeginConstruction();
        auto* manager = GameObject::Create("SoundManager")->AddComponent<SoundManager>();
        // This field and the clip list must be set before EndConstruction: the clip table is
        // already loaded when MakeManager returns, as the first test checks.
        manager->followsSoundSetting = i_followSetting;
        manager->soundsData.list = {
            {SoundType::NeutralClick, Clip("window_open.wav")},
            {SoundType::NeutralClick, Clip("click.wav")}, // the later entry wins
            {SoundType::Ding, Clip("ui_ding.wav")},
            {SoundType::Scratching, Clip("scratch_loop.wav")},
            {SoundType::Slots1, Clip("reel_spin_loop.wav")},
            {SoundType::SpinningWheel1, Clip("wheel_spin.wav")},
        };
        runtime().EndConstruction();
        // Set by hand only when the manager does not follow the setting. Otherwise it is left
        // alone, so a test sees the value the manager took from the store.
        if (!i_followSetting) manager->soundOn = true;
        return manager;
    }

    Vantor::SoundMaster* MakeMaster()
    {
        runtime().BeginConstruction();
        auto* master = GameObject::Create("SlotSound")->AddComponent<Vantor::SoundMaster>();
        runtime().EndConstruction();
        loop->RunFrames(1);
        return master;
    }

    // Reduces each voice's clip path to its bare name, such as ui_ding. The order is the device's
    // own, with the voice started first in front, and the music test relies on it.
    static std::vector<std::string> PlayingClips()
    {
        std::vector<std::string> names;
        for (const auto& voice : Speaker().Playing())
            names.push_back(std::filesystem::path(voice.clip).stem().string());
        return names;
    }
};

TEST_F(SoundManagerTest, BuildsItsPlayersAndClipTableWhenCreated)
{
    SoundManager* manager = MakeManager();
    EXPECT_TRUE(manager->SoundsLoaded());
    EXPECT_NE(manager->gameObject()->FindChild("AudioSourceSFX0"), nullptr);
    EXPECT_NE(manager->gameObject()->FindChild("AudioSourceSFX62"), nullptr);
    // The numbers run from 0 to 62, which makes 63 effect players, so 63 is the first name that
    // must be missing.
    EXPECT_EQ(manager->gameObject()->FindChild("AudioSourceSFX63"), nullptr);
    EXPECT_NE(manager->gameObject()->FindChild("AudioSourceMusic"), nullptr);
    EXPECT_NE(manager->gameObject()->FindChild("AudioSourceScratch"), nullptr);

    // The first sound takes player 1, not 0, because the turn moves on before a player is taken.
    ASSERT_EQ(manager->PlaySound(SoundType::NeutralClick), 1);
    EXPECT_EQ(manager->effectPlayer(1)->clip()->name(), Clip("click.wav")->name())
        << "the later entry replaced the first";

    // One frame later the scratching player holds its loop, at full volume (1.5 asked, players stop at 1).
    EXPECT_EQ(manager->scratchPlayer()->clip(), nullptr);
    loop->RunFrames(1);
    ASSERT_NE(manager->scratchPlayer()->clip(), nullptr);
    EXPECT_TRUE(manager->scratchPlayer()->loop());
    EXPECT_FLOAT_EQ(manager->scratchPlayer()->volume(), 1.0f);
}

TEST_F(SoundManagerTest, EffectsTakeThePlayersInTurnFromPlayerOne)
{
    SoundManager* manager = MakeManager();
    std::vector<int> used;
    // One call more than the 63 players. Only the last plays the ding, so the clip on player 1
    // shows whether that player was reused.
    for (int call = 0; call < 64; ++call)
        used.push_back(manager->PlaySound(call == 63 ? SoundType::Ding : SoundType::NeutralClick));
    for (int call = 0; call < 62; ++call)
        ASSERT_EQ(used[static_cast<size_t>(call)], call + 1);
    // After player 62 the turn wraps: the 63rd call gets player 0, the only one not used so far.
    EXPECT_EQ(used[62], 0);
    EXPECT_EQ(used[63], 1) << "the 64th sound reuses player 1";

    AudioSource* reused = manager->effectPlayer(1);
    EXPECT_EQ(reused->clip()->name(), Clip("ui_ding.wav")->name()) << "and cuts off its click";
    EXPECT_TRUE(reused->isPlaying());
    EXPECT_FLOAT_EQ(reused->volume(), 0.7f);
    EXPECT_EQ(manager->PlaySound(SoundType::Ding, 1, 0.5f), 2);
    // The last argument scales the sound's own volume: 0.7 × 0.5 = 0.35.
    EXPECT_FLOAT_EQ(manager->effectPlayer(2)->volume(), 0.35f);

    manager->StopSound(1);
    EXPECT_FALSE(reused->isPlaying());
    manager->StopSound(63); // outside the pool: ignored
    manager->StopSound(-1);
    manager->StopSFXSounds();
    EXPECT_FALSE(manager->effectPlayer(2)->isPlaying());
}

TEST_F(SoundManagerTest, PlaysNothingSwitchedOffOrWithoutAClip)
{
    SoundManager* manager = MakeManager();
    EXPECT_EQ(manager->PlaySound(SoundType::Victory), -1) << "no clip for the type";
    EXPECT_EQ(manager->PlaySound(SoundType::Invalid), -1);
    // The ding has a clip, so from here on only the switch can be the reason for a refusal.
    manager->soundOn = false;
    EXPECT_EQ(manager->PlaySound(SoundType::Ding), -1);
    manager->PlayMusic(SoundType::Slots1);
    // Frames are run before looking, so that music starting a little after the call would still be
    // noticed.
    loop->RunFrames(2);
    EXPECT_EQ(manager->currentMusic(), SoundType::Invalid);
    EXPECT_TRUE(Speaker().Playing().empty());
    manager->soundOn = true;
    EXPECT_EQ(manager->PlaySound(SoundType::Ding), 1) << "the skipped calls did not move the turn";
}

TEST_F(SoundManagerTest, MusicAlreadyPlayingIsNotRestarted)
{
    SoundManager* manager = MakeManager();
    manager->PlayMusic(SoundType::Slots1);
    loop->RunFrames(2);
    ASSERT_EQ(manager->currentMusic(), SoundType::Slots1);
    EXPECT_TRUE(manager->musicPlayer()->isPlaying());
    EXPECT_TRUE(manager->musicPlayer()->loop());

    // The ding is started after the music so that the order of voices can reveal a restart:
    // restarted music would be listed behind ui_ding instead of in front of it.
    manager->PlaySound(SoundType::Ding); // newer than the music
    manager->PlayMusic(SoundType::Slots1);
    loop->RunFrames(2);
    EXPECT_EQ(PlayingClips(), (std::vector<std::string>{"reel_spin_loop", "ui_ding"}))
        << "the music kept its voice";

    manager->PlayMusic(SoundType::SpinningWheel1); // another tune replaces it
    loop->RunFrames(2);
    // The new tune has a new voice, so it now stands behind the older ding, and the old tune is
    // gone from the list.
    EXPECT_EQ(PlayingClips(), (std::vector<std::string>{"ui_ding", "wheel_spin"}));

    manager->StopMusic();
    // Stopping also forgets the current tune. If it were kept, the next request for the same tune
    // would count as already playing and be skipped.
    EXPECT_EQ(manager->currentMusic(), SoundType::Invalid);
    EXPECT_FALSE(manager->musicPlayer()->isPlaying());
    manager->PlayMusic(SoundType::SpinningWheel1);
    loop->RunFrames(2);
    EXPECT_TRUE(manager->musicPlayer()->isPlaying()) << "after a stop the same tune starts again";
}

TEST_F(SoundManagerTest, ScratchingStartsOnlyWhenAllowedAndStopsWhenCovered)
{
    SoundManager* manager = MakeManager();
    // The scratching player receives its clip one frame after the manager is created, so a frame
    // has to pass before it can play.
    loop->RunFrames(1);
    manager->PlayScratchingSound();
    EXPECT_TRUE(manager->isScratching());
    EXPECT_TRUE(manager->scratchPlayer()->isPlaying());
    manager->PlayScratchingSound(); // already scratching: one loop only
    EXPECT_EQ(PlayingClips().size(), 1u);

    // Covering the area does two things: it stops the running loop, and it blocks new starts until
    // OnCoverArea(false).
    manager->OnCoverArea(true);
    EXPECT_FALSE(manager->isScratching());
    EXPECT_FALSE(manager->scratchPlayer()->isPlaying());
    manager->PlayScratchingSound();
    EXPECT_FALSE(manager->isScratching()) << "a covered area does not scratch";

    manager->OnCoverArea(false);
    manager->NoLongerScratchingSound();
    // The area is uncovered again at this point, so only NoLongerScratchingSound can be holding
    // the loop back. Being uncovered and being allowed are separate conditions, and both must
    // hold.
    manager->PlayScratchingSound();
    EXPECT_FALSE(manager->isScratching());
    manager->CanStartScratchingSound();
    manager->PlayScratchingSound();
    EXPECT_TRUE(manager->isScratching());
    manager->StopScratchingSound();
    manager->StopScratchingSound(); // safe to repeat
    EXPECT_FALSE(manager->scratchPlayer()->isPlaying());
}

TEST_F(SoundManagerTest, FollowsTheStoredSettingThenTheSoundMaster)
{
    // Stored before the manager is made, because the manager has already taken the value over when
    // MakeManager returns.
    Engine::PlayerPrefs::SetInt("vt_soundon", 0);
    SoundManager* manager = MakeManager(true);
    EXPECT_FALSE(manager->soundOn) << "the player switched sound off last time";
    EXPECT_EQ(manager->PlaySound(SoundType::Ding), -1);

    Vantor::SoundMaster* master = MakeMaster();
    master->SetSound(true);
    // The manager picks up the master's state during a frame, so each change of the master is
    // followed by one before the check.
    loop->RunFrames(1);
    EXPECT_TRUE(manager->soundOn);
    EXPECT_NE(manager->PlaySound(SoundType::Ding), -1);
    manager->PlayMusic(SoundType::Slots1);
    loop->RunFrames(2);

    master->SetSound(false);
    loop->RunFrames(1);
    EXPECT_FALSE(manager->soundOn);
    EXPECT_EQ(manager->currentMusic(), SoundType::Invalid);
    EXPECT_FALSE(manager->musicPlayer()->isPlaying());
    // Player 1 holds the ding started above: the call refused while sound was off did not use up a
    // turn.
    EXPECT_FALSE(manager->effectPlayer(1)->isPlaying()) << "switching sound off silences what plays";
}

TEST_F(SoundManagerTest, AButtonSoundClicksOnlyWhileEnabled)
{
    SoundManager* manager = MakeManager();
    runtime().BeginConstruction();
    GameObject* holder = GameObject::Create("Holder");
    // The button is a child of the holder that carries the ButtonSound, so the component has to
    // search below its own object.
    auto* button = GameObject::Create("Button", holder)->AddComponent<Engine::Button>();
    auto* sound = holder->AddComponent<ButtonSound>();
    sound->soundType = SoundType::Ding;
    runtime().EndConstruction();
    ASSERT_EQ(sound->button(), button) << "the button is found among its children";

    button->onClick.Invoke();
    EXPECT_EQ(manager->effectPlayer(1)->clip()->name(), Clip("ui_ding.wav")->name());
    sound->SetEnabled(false);
    loop->RunFrames(1);
    // The count must be exactly 0: the sound's own listener is removed, not merely ignored, and no
    // other listener is on the button.
    EXPECT_EQ(button->onClick.listenerCount(), 0u);
    sound->SetEnabled(true);
    loop->RunFrames(1);
    EXPECT_EQ(button->onClick.listenerCount(), 1u) << "enabling again adds the click once";
    button->onClick.Invoke();
    // The two clicks made while enabled took players 1 and 2, so the next sound gets 3. A listener
    // added twice on enabling would have used player 3 as well and given 4 here.
    EXPECT_EQ(manager->PlaySound(SoundType::Ding), 3) << "one sound per click";
}

TEST_F(SoundManagerTest, APlayerFollowsTheMasterVolumeAndIsSilentWhenSoundIsOff)
{
    runtime().BeginConstruction();
    GameObject* object = GameObject::Create("Jingle");
    auto* player = object->AddComponent<AudioSource>();
    object->AddComponent<SetAudioClipVolume>();
    runtime().EndConstruction();
    player->SetVolume(0.9f);
    loop->RunFrames(1);
    EXPECT_FLOAT_EQ(player->volume(), 0.9f) << "without a master the player is left alone";

    Vantor::SoundMaster* master = MakeMaster();
    master->SetVolume(0.3f);
    loop->RunFrames(1);
    // The master's volume replaces the player's own 0.9. Multiplying the two would give 0.27.
    EXPECT_FLOAT_EQ(player->volume(), 0.3f);
    master->SetSound(false);
    loop->RunFrames(1);
    EXPECT_FLOAT_EQ(player->volume(), 0.0f);
}

TEST_F(SoundManagerTest, SettingManagersKeepTheScreenAwakeOnlyWhenAsked)
{
    Engine::DeviceScreen::SetSleepTimeout(Engine::SleepTimeout::SystemSetting);
    // The false pass comes first, while the timeout still has the system setting from above; the
    // true pass leaves it at NeverSleep.
    for (const bool turnOffSleep : {false, true}) {
        runtime().BeginConstruction();
        GameObject::Create("SettingManagers")->AddComponent<SettingManagers>()->turnOffSleep = turnOffSleep;
        runtime().EndConstruction();
        loop->RunFrames(1);
        EXPECT_EQ(Engine::DeviceScreen::sleepTimeout(),
                  turnOffSleep ? Engine::SleepTimeout::NeverSleep : Engine::SleepTimeout::SystemSetting);
    }
    // The timeout is static state that outlives the test, so it is put back for the tests that run
    // later.
    Engine::DeviceScreen::SetSleepTimeout(Engine::SleepTimeout::SystemSetting);
}

TEST_F(SoundManagerTest, ABoomBoxPlaysOnlyTracksItHas)
{
    runtime().BeginConstruction();
    GameObject* object = GameObject::Create("BoomBox");
    auto* box = object->AddComponent<BoomBox>();
    box->speaker = object->AddComponent<AudioSource>();
    box->tracks = {Clip("ui_ding.wav")};
    runtime().EndConstruction();
    // With one track only index 0 exists. The first index past the end and a negative one must
    // both leave the speaker silent.
    box->PlayTrack(1);
    box->PlayTrack(-1);
    EXPECT_FALSE(box->speaker->isPlaying());
    box->PlayTrack(0);
    // No frame is run in between: the track has to be playing as soon as PlayTrack returns.
    EXPECT_EQ(PlayingClips(), (std::vector<std::string>{"ui_ding"}));
}

} // namespace

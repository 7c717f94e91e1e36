/*
 * Drives the slot game's sound controller against a headless audio device and checks what it
 * plays, stores and reports. Each case builds a controller on generated tones, runs a frame so
 * that it starts, then acts on it directly or through SoundSettings and moves game time on with
 * the loop. Results are read from the controller's own fields, from the voices the device reports,
 * and from the vt_ keys in PlayerPrefs. Preferences outlive a controller, so the fixture clears
 * them before and after each test, and a test that replaces its controller destroys the old one
 * and runs a frame first.
 */
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/music_player.h"
#include "engine/headless/headless_audio_device.h"
#include "engine/player_prefs.h"
#include "slot/sound/slot_sound_master.h"
#include "slot/tween/tween_simple.h"
#include "ui/sound_settings.h"

#include "../engine/engine_test_fixture.h"
#include "../engine/wav_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Vantor::SlotSoundController;

class SlotSoundMasterTest : public EngineTest
{
protected:
    SlotSoundMasterTest()
    {
        Engine::AudioDevice::Use(nullptr);
        Engine::PlayerPrefs::DeleteAll();
        // The process id keeps test processes that run side by side from writing into, or
        // deleting, each other's folder.
        folder = fs::temp_directory_path() / ("reelvault_sound_master_" + std::to_string(getpid()));
        fs::create_directories(folder);
        loop->RunFrames(1);
    }
    ~SlotSoundMasterTest() override
    {
        Vantor::SimpleTween::ForceCancelAll();
        Engine::PlayerPrefs::DeleteAll();
        fs::remove_all(folder);
    }

    // Generates the clip instead of shipping one, so its length is known exactly and the tests can
    // wait just past its end.
    std::shared_ptr<Engine::AudioClip> Tone(const std::string& i_name, double i_seconds)
    {
        WavFixture::WriteTone(folder / (i_name + ".wav"), i_seconds);
        return Engine::AudioClip::Load((folder / (i_name + ".wav")).string());
    }

    // A started master with music and a short click; i_prepare runs before it starts.
    SlotSoundController* Make(const std::function<void(SlotSoundController&)>& i_prepare = nullptr)
    {
        auto* master = Engine::GameObject::Create("SoundMaster")->AddComponent<SlotSoundController>();
        master->music = Tone("music", 5);
        master->buttonClick = Tone("click", 0.2);
        master->slotRotation = Tone("spin", 0.5);
        if (i_prepare) i_prepare(*master);
        // The clips and i_prepare's changes must be in place before this frame, in which the
        // controller starts; a listener added by i_prepare therefore catches a volume event raised
        // by the start itself.
        loop->RunFrames(1);
        return master;
    }

    static std::vector<Engine::HeadlessAudioDevice::PlayingVoice> Playing()
    {
        // Casting to a reference throws if another kind of device is current, so a wrong setup
        // cannot pass for silence.
        return dynamic_cast<Engine::HeadlessAudioDevice&>(Engine::AudioDevice::Current()).Playing();
    }
    static int EffectsPlaying()
    {
        int effects = 0;
        for (const auto& voice : Playing())
            effects += voice.stream == Engine::AudioStream::Effect;
        return effects;
    }

    fs::path folder;
};

TEST_F(SlotSoundMasterTest, StartsFromTheStoredSettings)
{
    struct Case
    {
        const char* name;
        bool saveSettings;
        bool store;
        bool soundOn, musicOn;
        float volume;
    };
    // The first case gives the defaults: sound on, music off, volume 0.4. The second must return
    // the stored 0, 1 and 0.7. The third stores the same values with saving off, and sound still
    // comes up on, which shows that the stored 0 was not read.
    const Case cases[] = {
        {"nothing stored", true, false, true, false, 0.4f},
        {"stored", true, true, false, true, 0.7f},
        {"not saving", false, true, true, true, 4.0f},
    };
    for (const auto& c : cases) {
        Engine::PlayerPrefs::DeleteAll();
        if (c.store) {
            Engine::PlayerPrefs::SetInt("vt_soundon", 0);
            Engine::PlayerPrefs::SetInt("vt_musicon", 1);
            Engine::PlayerPrefs::SetFloat("vt_volume", 0.7f);
        }
        // No volume is negative, so -1 still standing at the end means that the event was not
        // raised.
        float raised = -1;
        auto* master = Make([&](SlotSoundController& m) {
            m.saveSettings = c.saveSettings;
            m.ChangeVolumeEvent.push_back([&raised](float v) { raised = v; });
        });
        EXPECT_EQ(master->SoundOn, c.soundOn) << c.name;
        EXPECT_EQ(master->MusicOn, c.musicOn) << c.name;
        EXPECT_FLOAT_EQ(master->Volume, c.volume) << c.name;
        EXPECT_FLOAT_EQ(raised, c.saveSettings ? c.volume : -1) << c.name;
        if (!c.saveSettings) {
            master->SetVolume(0.2f);
            master->SetSound(false);
            EXPECT_FLOAT_EQ(Engine::PlayerPrefs::GetFloat("vt_volume"), 0.7f) << c.name;
            EXPECT_EQ(Engine::PlayerPrefs::GetInt("vt_soundon"), 0) << c.name;
        }
        // The old controller has to be gone before the next Make, or the new one would count as a
        // second controller and destroy itself.
        Engine::Destroy(master->gameObject());
        loop->RunFrames(1);
    }
}

TEST_F(SlotSoundMasterTest, VolumeIsClampedStoredAndAppliedToTheMusicAtOneTenth)
{
    auto* master = Make();
    // Music is off by default when nothing is stored, so it has to be turned on before its source
    // can be checked.
    master->SetMusic(true);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("vt_musicon"), 1);
    master->SetVolume(1.5f);
    EXPECT_FLOAT_EQ(master->Volume, 1.0f);
    EXPECT_FLOAT_EQ(Engine::PlayerPrefs::GetFloat("vt_volume"), 1.0f);
    // The source's volume is a tenth of the master's: 1.5 is clamped to 1.0, which gives 0.1 here.
    loop->RunFor(1.2);
    ASSERT_TRUE(master->musicSource->isPlaying());
    EXPECT_FLOAT_EQ(master->musicSource->volume(), 0.1f);
}

TEST_F(SlotSoundMasterTest, SoundOffPlaysNothingAndCallsNoCallback)
{
    auto* master = Make();
    master->SetSound(false);
    // The default of 1 makes a key that was never written fail the check.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("vt_soundon", 1), 0);
    int callbacks = 0;
    master->SoundPlayClick(0, [&callbacks] { ++callbacks; });
    master->SoundPlayRotation(0, [&callbacks] { ++callbacks; });
    // One second outlasts both the 0.2 s click and the 0.5 s spin tone, so a late callback would
    // have come by now.
    loop->RunFor(1.0);
    EXPECT_EQ(EffectsPlaying(), 0);
    EXPECT_EQ(callbacks, 0);
}

TEST_F(SlotSoundMasterTest, OneShotsBeyondTheLimitAreDroppedAndTheRestCallBack)
{
    auto* master = Make();
    int callbacks = 0;
    // Ten effects may sound at once. Of these twelve requests the eleventh click and the big win
    // find the limit reached, so neither plays nor calls back, and ten callbacks remain.
    for (int i = 0; i < 11; ++i)
        master->SoundPlayClick(0, [&callbacks] { ++callbacks; });
    master->SoundPlayBigWin(0, [&callbacks] { ++callbacks; }); // no clip: waits, cleans up, calls back
    loop->RunFrames(2);
    EXPECT_EQ(EffectsPlaying(), 10);
    loop->RunFor(0.5);
    EXPECT_EQ(callbacks, 10);
    EXPECT_TRUE(master->tempAudioSources.empty());
    // With the sources released the same request is accepted, and its callback comes even without
    // a clip: 10 + 1 = 11.
    master->SoundPlayBigWin(0, [&callbacks] { ++callbacks; });
    loop->RunFrames(3);
    EXPECT_EQ(callbacks, 11);
}

TEST_F(SlotSoundMasterTest, LoopPlaysUntilStoppedAndAStopDuringItsDelayKeepsItSilent)
{
    auto* master = Make();
    bool ended = false;
    master->SoundPlayRotation(0, [&ended] { ended = true; });
    // Four times the clip's 0.5 s length: one voice is still playing and the callback is still
    // due, because it belongs to the stop and not to the end of a pass.
    loop->RunFor(2.0);
    EXPECT_EQ(EffectsPlaying(), 1);
    EXPECT_FALSE(ended);
    master->StopLoopClip();
    loop->RunFrames(2);
    EXPECT_TRUE(ended);
    EXPECT_EQ(EffectsPlaying(), 0);

    master->SoundPlayRotation(0.5f);
    loop->RunFor(0.2);
    master->StopLoopClip(); // the reels stopped before the loop was due
    // Runs to 1.2 s after the request, well past the 0.5 s at which the loop would have begun.
    loop->RunFor(1.0);
    EXPECT_EQ(EffectsPlaying(), 0);
}

TEST_F(SlotSoundMasterTest, TurningMusicOffFadesItOutOverOneSecond)
{
    Engine::PlayerPrefs::SetInt("vt_musicon", 1);
    Engine::PlayerPrefs::SetFloat("vt_volume", 1.0f);
    auto* master = Make();
    loop->RunFor(1.2);
    ASSERT_TRUE(master->musicSource->isPlaying());
    EXPECT_FLOAT_EQ(master->musicSource->volume(), 0.1f);
    master->SetMusic(false);
    // Halfway through the fade the volume lies strictly between 0 and 0.1; the further 0.6 s pass
    // the one-second mark, after which the source has stopped.
    loop->RunFor(0.5);
    EXPECT_TRUE(master->musicSource->isPlaying());
    EXPECT_GT(master->musicSource->volume(), 0.0f);
    EXPECT_LT(master->musicSource->volume(), 0.1f);
    loop->RunFor(0.6);
    EXPECT_FALSE(master->musicSource->isPlaying());
}

TEST_F(SlotSoundMasterTest, SecondControllerDestroysItself)
{
    auto* first = Make();
    // No frame runs before the checks, so the second controller must give up while it is being
    // added, leaving the first as the instance seen through both classes.
    auto* second = Engine::GameObject::Create("Another")->AddComponent<SlotSoundController>();
    EXPECT_EQ(SlotSoundController::Instance(), first);
    EXPECT_EQ(Vantor::SoundMaster::Instance(), first);
    EXPECT_FALSE(second->IsAlive());
}

// The shell publishes changes; the master on screen applies and stores them, and one that starts later
// applies what was changed while none was there.
TEST_F(SlotSoundMasterTest, AppliesTheSettingsTheShellPublishes)
{
    SoundSettings::SetMusic(true);
    SoundSettings::SetVolume(1.5f);
    EXPECT_FALSE(SoundSettings::Current().has_value()) << "no master on screen";
    auto* master = Make();
    EXPECT_TRUE(master->SoundOn);
    EXPECT_TRUE(master->MusicOn);
    EXPECT_FLOAT_EQ(master->Volume, 1.0f);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("vt_musicon"), 1);
    EXPECT_FLOAT_EQ(Engine::PlayerPrefs::GetFloat("vt_volume"), 1.0f);
    ASSERT_TRUE(SoundSettings::Current().has_value());
    EXPECT_FLOAT_EQ(SoundSettings::Current()->volume, 1.0f);

    // With a master present the changes reach it within the call; no frame runs before the checks.
    SoundSettings::SetSound(false);
    SoundSettings::SetVolume(0.3f);
    EXPECT_FALSE(master->SoundOn);
    EXPECT_FLOAT_EQ(master->Volume, 0.3f);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("vt_soundon", 1), 0);
    EXPECT_FALSE(SoundSettings::Current()->soundOn) << "the shell sees what the master holds";

    Engine::Destroy(master->gameObject());
    loop->RunFrames(1);
    EXPECT_FALSE(SoundSettings::Current().has_value());
    SoundSettings::SetSound(true); // nobody listens: kept for the next master
    auto* next = Make();
    EXPECT_TRUE(next->SoundOn);
    EXPECT_FLOAT_EQ(next->Volume, 0.3f) << "the rest comes from what the first one stored";
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("vt_soundon", 0), 1);
}

} // namespace

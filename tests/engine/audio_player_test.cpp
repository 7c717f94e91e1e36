/*
 * Checks playback against the headless audio device, whose voices advance with the loop's frames,
 * so the tests can run an exact time and compare to the frame. The fixture writes a tone to a
 * folder of its own, loads it as a clip and hands it to an AudioSource or a MusicPlayer. The tests
 * then read back isPlaying and timeLeft, and for volumes and overlaps the device's list of playing
 * voices. The fixture runs one frame before a test body starts, because the time arithmetic below
 * relies on later frames having their full length.
 */
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/music_player.h"
#include "engine/headless/headless_audio_device.h"
#include "engine/time.h"

#include "engine_test_fixture.h"

#include "wav_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using WavFixture::WriteTone;

// Length of one headless frame in seconds; expectations below are off by exactly this much where a
// frame boundary matters.
constexpr double kFrame = Engine::HeadlessLoop::kDefaultFrameSeconds;

class AudioPlayerTest : public EngineTest
{
protected:
    AudioPlayerTest()
    {
        Engine::AudioDevice::Use(nullptr); // the headless device, fresh for each test
        // Process id and test name together keep parallel runs and neighbouring tests from sharing
        // files.
        folder =
            fs::temp_directory_path() / ("reelvault_audio_player_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        loop->RunFrames(1); // the first frame measures no time
    }
    // Runs before the base class lets go of the loop, so the engine still exists while the files
    // are removed.
    ~AudioPlayerTest() override { fs::remove_all(folder); }

    // Goes through a real file, so the loader is exercised too. The result is null when loading
    // fails.
    std::shared_ptr<Engine::AudioClip> Tone(const std::string& i_name, double i_seconds)
    {
        WriteTone(folder / (i_name + ".wav"), i_seconds);
        return Engine::AudioClip::Load((folder / (i_name + ".wav")).string());
    }

    // The game object keeps the component; the returned pointer is good until that object is
    // destroyed.
    Engine::AudioSource* MakeSource(const std::string& i_name = "Speaker")
    {
        return Engine::GameObject::Create(i_name)->AddComponent<Engine::AudioSource>();
    }

    // A cast to a reference throws std::bad_cast if another kind of device is current, which fails
    // the test at once.
    static Engine::HeadlessAudioDevice& Speaker()
    {
        return dynamic_cast<Engine::HeadlessAudioDevice&>(Engine::AudioDevice::Current());
    }
    static std::vector<Engine::HeadlessAudioDevice::PlayingVoice> Playing() { return Speaker().Playing(); }
    // Keeps the order in which the device lists its voices, since the tests compare whole vectors.
    static std::vector<float> Volumes()
    {
        std::vector<float> volumes;
        for (const auto& voice : Playing())
            volumes.push_back(voice.volume);
        return volumes;
    }

    fs::path folder;
};

TEST_F(AudioPlayerTest, PlaysForExactlyTheClipsLengthAndThenStops)
{
    auto source = MakeSource();
    auto clip = Tone("win", 0.5);
    ASSERT_TRUE(clip);
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);
    source->SetClip(clip);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->timeLeft(), 0.5, 1e-9);
    // Audio runs on real time: a game paused by its time scale still hears its sounds end.
    Engine::Time::SetTimeScale(0);
    // Stops one frame short of the end, so the clip must still be playing with exactly kFrame
    // left.
    loop->RunFor(0.5 - kFrame);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->timeLeft(), kFrame, 1e-6);
    loop->RunFrames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->timeLeft(), 0);
}

TEST_F(AudioPlayerTest, RoutineWaitsUntilThePlayerStops)
{
    struct Announcer : Engine::Component
    {
        std::shared_ptr<Engine::AudioClip> clip;
        // Negative means not finished yet; the RunUntil below waits for a value of zero or more.
        double endedAt = -1;
        void Start() override { StartCoroutine(Announce()); }
        Engine::Routine Announce()
        {
            auto* speaker = GetComponent<Engine::AudioSource>();
            speaker->PlayOneShot(clip);
            // The coroutine is suspended while the predicate holds, so endedAt is taken in the
            // frame that finds the source silent.
            co_await Engine::WaitWhile([speaker] { return speaker->isPlaying(); });
            endedAt = Engine::Time::realtimeSinceStartupAsDouble();
        }
    };
    auto* object = Engine::GameObject::Create("Announcer");
    object->AddComponent<Engine::AudioSource>();
    auto* announcer = object->AddComponent<Announcer>();
    // Has to be set before the next frame, whose Start plays it.
    announcer->clip = Tone("bonus", 1.0);
    const double start = Engine::Time::realtimeSinceStartupAsDouble();
    ASSERT_TRUE(loop->RunUntil([&] { return announcer->endedAt >= 0; }, 3.0));
    // Started in the next frame's Start, heard to end exactly its length later.
    EXPECT_NEAR(announcer->endedAt - start, kFrame + 1.0, 1e-6);
}

TEST_F(AudioPlayerTest, PausedApplicationHoldsItsSounds)
{
    auto source = MakeSource();
    source->SetClip(Tone("spin", 0.5));
    source->Play();
    loop->RunFor(0.25);
    runtime().SetApplicationPaused(true);
    // Far longer than the quarter second left, so a sound that ignored the pause would have ended
    // here.
    loop->RunFor(5.0);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->timeLeft(), 0.25 - kFrame, 1e-6); // the frame that saw the pause still played
    runtime().SetApplicationPaused(false);
    loop->RunFor(0.25);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioPlayerTest, LoopsUntilStoppedAndPlayRestartsTheClip)
{
    auto source = MakeSource();
    source->SetClip(Tone("reels", 0.2));
    source->SetLoop(true);
    source->Play();
    // Ten times the length of the clip, so it can only still be playing because it loops.
    loop->RunFor(2.0);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->timeLeft(), std::numeric_limits<double>::infinity());
    source->Stop();
    // Stopping a silent source does nothing.
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    source->SetLoop(false);
    source->Play();
    loop->RunFor(0.1);
    source->Play(); // from the beginning again, not a second overlapping copy
    // Half of the clip had been heard; a restart gives 0.2 again where a continued voice would
    // give 0.1.
    EXPECT_NEAR(source->timeLeft(), 0.2, 1e-9);
    EXPECT_EQ(Playing().size(), 1u);
}

TEST_F(AudioPlayerTest, OneShotsOverlapAndFollowVolumeAndMute)
{
    auto source = MakeSource();
    auto coin = Tone("coin", 0.3);
    source->SetClip(Tone("music", 2.0));
    source->SetVolume(0.8f);
    source->Play();
    source->PlayOneShot(coin, 0.5f);
    source->PlayOneShot(coin);
    // A voice's volume is the source's volume times the one-shot's own scale: 0.8 * 0.5 = 0.4, and
    // 0.8 for the shot without a scale. Halving a float is exact, so the values can be compared
    // for equality.
    EXPECT_EQ(Volumes(), (std::vector<float>{0.8f, 0.4f, 0.8f}));
    EXPECT_NEAR(source->timeLeft(), 2.0, 1e-9);
    loop->RunFor(0.3);
    EXPECT_EQ(Playing().size(), 1u); // the one-shots ended, the clip plays on
    EXPECT_TRUE(source->isPlaying());

    source->PlayOneShot(coin, 0.5f);
    // Volumes above 1 are clamped to 1, while the running one-shot keeps its scale: 1.0 * 0.5 =
    // 0.5.
    source->SetVolume(1.7f);
    EXPECT_EQ(source->volume(), 1.0f);
    EXPECT_EQ(Volumes(), (std::vector<float>{1.0f, 0.5f}));
    source->SetMute(true);
    EXPECT_EQ(Volumes(), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_TRUE(source->isPlaying()); // muted sounds still run their course
    source->SetMute(false);
    source->SetVolume(0.6f);
    // The scale of 0.5 outlived the mute: 0.6 * 0.5 = 0.3.
    EXPECT_EQ(Volumes(), (std::vector<float>{0.6f, 0.3f}));

    Engine::AudioSource* other = MakeSource("Other");
    other->PlayOneShot(coin);
    source->Stop(); // the clip and its one-shots, not the other source's
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(other->isPlaying());
    EXPECT_EQ(Playing().size(), 1u);
}

TEST_F(AudioPlayerTest, MissingOrUnreadableClipsAreLoggedAndSkipped)
{
    auto source = MakeSource();
    EXPECT_FALSE(Engine::AudioClip::Load((folder / "absent.wav").string()));
    EXPECT_TRUE(Engine::Debug::HasLine("absent.wav' was not found"));
    std::ofstream(folder / "garbage.wav", std::ios::binary) << "definitely not a sound";
    EXPECT_FALSE(Engine::AudioClip::Load((folder / "garbage.wav").string()));
    EXPECT_TRUE(Engine::Debug::HasLine("'garbage' cannot be loaded from"));

    source->SetClip(nullptr);
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
    // Gives a wrongly queued sound the chance to start late.
    loop->RunFrames(2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioPlayerTest, DisabledOrDestroyedSourcesFallSilent)
{
    auto clip = Tone("click", 1.0);
    auto disabled = MakeSource("Disabled");
    disabled->SetClip(clip);
    disabled->Play();
    // Silences the source at once, without waiting for a frame. Play is then refused with a logged
    // line until the source is enabled again.
    disabled->SetEnabled(false);
    EXPECT_FALSE(disabled->isPlaying());
    disabled->Play();
    EXPECT_FALSE(disabled->isPlaying());
    EXPECT_TRUE(Engine::Debug::HasLine("AudioSource on 'Disabled' is disabled or inactive"));

    auto destroyed = MakeSource("Destroyed");
    destroyed->SetClip(clip);
    // A looping sound cannot end by itself, so the empty list below can only come from the
    // destruction.
    destroyed->SetLoop(true);
    destroyed->Play();
    EXPECT_EQ(Playing().size(), 1u);
    Engine::Destroy(destroyed->gameObject());
    // Destroyed objects are torn down at the end of a frame, so one has to run.
    loop->RunFrames(1);
    EXPECT_TRUE(Playing().empty());
}

TEST_F(AudioPlayerTest, MusicPlaysOneTrackAtATime)
{
    auto* first = Engine::GameObject::Create("music")->AddComponent<Engine::MusicPlayer>();
    auto* second = Engine::GameObject::Create("jingle")->AddComponent<Engine::MusicPlayer>();
    auto theme = Tone("theme", 1.0);
    first->Play(theme, true, 0.4f);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_EQ(first->clip(), theme);
    loop->RunFor(3.0);
    EXPECT_TRUE(first->isPlaying());
    first->SetVolume(0.1f);
    ASSERT_EQ(Playing().size(), 1u);
    EXPECT_FLOAT_EQ(Playing()[0].volume, 0.1f);
    EXPECT_EQ(Playing()[0].stream, Engine::AudioStream::Music);

    // Both players share the single music stream, and the latest Play takes it from the other.
    second->Play(Tone("jingle", 0.5), false);
    EXPECT_FALSE(first->isPlaying()); // the stream went to the jingle
    EXPECT_TRUE(second->isPlaying());
    loop->RunFor(0.5);
    EXPECT_FALSE(second->isPlaying());

    first->Play(theme);
    first->Stop();
    first->Stop();
    EXPECT_FALSE(first->isPlaying());
    // A null clip leaves the player silent instead of failing.
    first->Play(nullptr);
    EXPECT_FALSE(first->isPlaying());
}

} // namespace

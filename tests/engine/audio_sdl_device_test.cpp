/*
 * Plays clips through the SDL2_mixer device to check that sources and music players keep the
 * behaviour they have on the headless one. Sound advances here in real time on the mixer's thread,
 * so the tests poll or sleep instead of running frames. SetUp opens the device and installs it
 * over the one the engine started with, or skips the test, and the destructor takes it out again.
 */
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/music_player.h"
#include "engine/sdl/sdl_audio_device.h"

#include "engine_test_fixture.h"

#include "wav_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using WavFixture::Le;
using WavFixture::WriteTone;

// SDL2_mixer on SDL's dummy output: it mixes in real time without a sound card.
class SdlAudioTest : public EngineTest
{
protected:
    SdlAudioTest()
    {
        // The last argument keeps a driver already chosen in the environment. It must be set
        // before SetUp opens the audio output.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        folder =
            fs::temp_directory_path() / ("reelvault_audio_sdl_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    ~SdlAudioTest() override
    {
        // Takes the SDL device out of use before its clip files are deleted, and keeps the next
        // test from inheriting it.
        Engine::AudioDevice::Use(nullptr);
        fs::remove_all(folder);
    }

    // A skip issued in SetUp keeps the test body from running; Open reports failure with a null
    // pointer.
    void SetUp() override
    {
        auto device = Engine::SdlAudioDevice::Open();
        if (!device) GTEST_SKIP() << "SDL has no dummy audio output here";
        Engine::AudioDevice::Use(std::move(device));
    }

    std::shared_ptr<Engine::AudioClip> Tone(const std::string& i_name, double i_seconds)
    {
        WriteTone(folder / (i_name + ".wav"), i_seconds);
        return Engine::AudioClip::Load((folder / (i_name + ".wav")).string());
    }

    fs::path folder;
};

TEST_F(SdlAudioTest, PlaysEffectsOnChannelsUntilTheyEnd)
{
    auto& device = Engine::AudioDevice::Current();
    EXPECT_EQ(device.name(), "sdl2_mixer");
    auto click = Tone("click", 0.1);
    ASSERT_TRUE(click);
    EXPECT_NEAR(click->length(), 0.1, 1e-9);

    auto* source = Engine::GameObject::Create("Speaker")->AddComponent<Engine::AudioSource>();
    source->SetClip(click);
    source->SetVolume(0.5f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // The mixer consumes the samples on its own thread, at the output's real rate.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The deadline turns a stalled mixer into a failed test instead of an endless loop.
    while (source->isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(source->isPlaying());

    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(click);
    // Longer than the 100 ms clip, so the source is still playing because of its loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->timeLeft(), std::numeric_limits<double>::infinity());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SdlAudioTest, StreamsOneMusicTrackAndSkipsWhatCannotPlay)
{
    auto* music = Engine::GameObject::Create("music")->AddComponent<Engine::MusicPlayer>();
    auto theme = Tone("theme", 1.0);
    music->Play(theme, true, 0.3f);
    EXPECT_TRUE(music->isPlaying());
    music->SetVolume(0.1f);
    auto* jingle = Engine::GameObject::Create("jingle")->AddComponent<Engine::MusicPlayer>();
    // The second player takes the music stream, which silences the first.
    jingle->Play(Tone("jingle", 1.0), false);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(jingle->isPlaying());
    jingle->Stop();
    EXPECT_FALSE(jingle->isPlaying());

    // A header that reads but samples that do not decode: logged once, never played.
    std::ofstream(folder / "odd.wav", std::ios::binary)
        << "RIFF" + Le(4 + 24 + 12, 4) + "WAVE" + "fmt " + Le(16, 4) + Le(0x55, 2) + Le(1, 2) + Le(8000, 4) +
               Le(1000, 4) + Le(1, 2) + Le(0, 2) + "data" + Le(4, 4) + "abcd";
    // The chunk sizes agree: 4 bytes for WAVE, 24 for fmt (8 + 16) and 12 for data (8 + 4). Load
    // therefore returns a clip, and the failure shows up only when it is played.
    auto odd = Engine::AudioClip::Load((folder / "odd.wav").string());
    ASSERT_TRUE(odd);
    auto* source = Engine::GameObject::Create("Speaker")->AddComponent<Engine::AudioSource>();
    source->PlayOneShot(odd);
    // Tried twice to show that the error is logged for the first attempt alone.
    source->PlayOneShot(odd);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Engine::Debug::CountLines("'odd' cannot be decoded as an effect"), 1u);
    EXPECT_FALSE(Engine::AudioClip::Load((folder / "absent.ogg").string()));
}

} // namespace

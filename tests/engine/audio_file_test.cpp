/*
 * Builds small WAV and Ogg files byte by byte and checks what the engine reads from them: codec,
 * rate, channels and length, or the reason for refusing them. Chunk and Wav assemble RIFF files,
 * while OggPage wraps a Vorbis or Opus header and filler packets into pages. The fixture writes
 * the bytes into a temporary folder of its own, and the tests hand the paths to the header reader
 * or load clips from them. Loading by resource name also needs a running loop whose resource
 * folders were set when it was created.
 */
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_file_info.h"
#include "engine/debug.h"
#include "engine/headless/headless_loop.h"

#include "wav_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using WavFixture::Le;

// A RIFF chunk: four-letter id, 4-byte size, body. An odd body gets a padding byte that the size
// leaves out, so "abc" declares 3 and takes 4; a reader that forgets the padding misses the next
// chunk. A negative i_declared means the real size.
std::string Chunk(const std::string& i_id, const std::string& i_body, int64_t i_declared = -1)
{
    std::string out =
        i_id + Le(i_declared < 0 ? i_body.size() : static_cast<uint64_t>(i_declared), 4) + i_body;
    if (i_body.size() % 2) out.push_back('\0');
    return out;
}

// The defaults describe half a second of 16-bit mono PCM: 11025 frames at 22050 per second. A test
// names only the fields it changes.
struct WavShape
{
    int rate = 22050;
    int channels = 1;
    int bits = 16;
    int formatTag = 1;
    int frames = 11025;
    std::string before = {}; // chunks between fmt and data
    int64_t declared = -1;   // a data size other than the real one
    // Puts 0xFFFE in the format field and moves the real format tag into an extension after it.
    bool extensible = false;
};

// A sine tone, as a sound designer's tool would write it.
std::string Wav(const WavShape& i_shape)
{
    const int bytesPerSample = i_shape.bits / 8;
    const int blockAlign = bytesPerSample * i_shape.channels;
    std::string samples;
    for (int frame = 0; frame < i_shape.frames; ++frame) {
        const double wave = std::sin(2 * 3.14159265358979 * 440 * frame / i_shape.rate);
        for (int channel = 0; channel < i_shape.channels; ++channel) {
            // WAV keeps 8-bit samples unsigned around 128 and wider integer samples signed around
            // zero.
            if (i_shape.bits == 8)
                samples += Le(static_cast<uint8_t>(128 + 100 * wave), 1);
            else
                samples += Le(static_cast<uint16_t>(static_cast<int16_t>(12000 * wave)), bytesPerSample);
        }
    }
    std::string fmt = Le(i_shape.extensible ? 0xFFFE : i_shape.formatTag, 2) + Le(i_shape.channels, 2) +
                      Le(i_shape.rate, 4) + Le(i_shape.rate * blockAlign, 4) + Le(blockAlign, 2) +
                      Le(i_shape.bits, 2);
    // The extension declares 22 bytes, and these follow: 2 for the bits, 4 for the channel mask
    // and 16 for the format id, which begins with the format tag.
    if (i_shape.extensible)
        fmt +=
            Le(22, 2) + Le(i_shape.bits, 2) + Le(0, 4) + Le(i_shape.formatTag, 2) + std::string(14, '\x10');
    const std::string body = Chunk("fmt ", fmt) + i_shape.before + Chunk("data", samples, i_shape.declared);
    // The RIFF size counts what comes after it: the 4 letters of WAVE and the chunks.
    return "RIFF" + Le(4 + body.size(), 4) + "WAVE" + body;
}

// One Ogg page carrying i_body as one packet (CRC left at zero: only the headers are read).
std::string OggPage(uint32_t i_serial, uint32_t i_sequence, int64_t i_granule, const std::string& i_body)
{
    std::string lacing;
    size_t left = i_body.size();
    // Ogg gives a packet's length as a run of bytes in which 255 means more to come and a smaller
    // value ends the packet. A body of 4000 becomes fifteen times 255 and then 175; one of exactly
    // 255 needs a closing 0. The run's length must fit in one byte, which limits i_body to 65024
    // bytes.
    while (left >= 255) {
        lacing.push_back(static_cast<char>(255));
        left -= 255;
    }
    lacing.push_back(static_cast<char>(left));
    // The flag 2 marks the first page of a stream. A granule of -1 is written as eight 0xFF bytes,
    // Ogg's sign that no packet ends on the page.
    return "OggS" + std::string(1, '\0') + std::string(1, i_sequence == 0 ? '\x02' : '\0') +
           Le(static_cast<uint64_t>(i_granule), 8) + Le(i_serial, 4) + Le(i_sequence, 4) + Le(0, 4) +
           std::string(1, static_cast<char>(lacing.size())) + lacing + i_body;
}

// The Vorbis identification packet: packet type 1, the name, version 0, channels and rate. The 12
// zero bytes are the three bit rates, left unset.
std::string VorbisHeader(int i_channels, int i_rate)
{
    return std::string(1, '\x01') + "vorbis" + Le(0, 4) + std::string(1, static_cast<char>(i_channels)) +
           Le(i_rate, 4) + Le(0, 12) + std::string(1, '\xB8') + std::string(1, '\x01');
}

// The 44100 here is just the rate of the original input. Opus granules count at 48000, so that is
// the rate the test expects back. The pre-skip is the number of leading samples to drop from the
// length.
std::string OpusHeader(int i_channels, int i_preSkip)
{
    return "OpusHead" + std::string(1, '\x01') + std::string(1, static_cast<char>(i_channels)) +
           Le(i_preSkip, 2) + Le(44100, 4) + Le(0, 2) + std::string(1, '\0');
}

// Each test gets a folder of its own, removed afterwards, and a log holding only its own lines.
class AudioFileTest : public ::testing::Test
{
protected:
    AudioFileTest()
    {
        Engine::Debug::SetConsoleOutput(false);
        // Lines are still captured with the console off. Clearing them keeps HasLine from matching
        // a message of an earlier test.
        Engine::Debug::ClearCaptured();
        // The process id and the test's name keep runs in parallel out of each other's folder.
        folder =
            fs::temp_directory_path() / ("reelvault_audio_file_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    ~AudioFileTest() override { fs::remove_all(folder); }

    fs::path Write(const std::string& i_name, const std::string& i_bytes)
    {
        const fs::path path = folder / i_name;
        // Lets names such as "second/sounds/click.wav" bring their folders with them.
        fs::create_directories(path.parent_path());
        // The stream is a temporary, so the file is closed at the end of this statement and
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary) << i_bytes;
        return path;
    }

    fs::path folder;
};

TEST_F(AudioFileTest, ReadsLengthAndFormatFromTheHeaders)
{
    // Filler for the audio pages. Length and format come from the headers, so its content does not
    // matter.
    const std::string pageOfNoise(4000, '\x5A');
    // For Ogg the length comes from the last granule that is not -1: 66150 / 44100 = 1.5 s for
    // Vorbis, and (96312 - 312) / 48000 = 2.0 s for Opus once the pre-skip is taken off. For WAV
    // it is the frames present over the rate.
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* codec;
        int rate;
        int channels;
        double seconds;
    } cases[] = {
        {"16-bit mono", Wav({}), "pcm", 22050, 1, 0.5},
        {"8-bit stereo", Wav({.rate = 11025, .channels = 2, .bits = 8, .frames = 13781}), "pcm", 11025, 2,
         13781 / 11025.0},
        {"float, extensible",
         Wav({.rate = 48000, .bits = 32, .formatTag = 3, .frames = 4800, .extensible = true}), "float", 48000,
         1, 0.1},
        {"odd chunk before data", Wav({.before = Chunk("LIST", "abc") + Chunk("junk", "12345")}), "pcm",
         22050, 1, 0.5},
        // A writer that never came back to fix the size: the samples present count.
        {"streamed data size", Wav({.declared = 0xFFFFFFFF}), "pcm", 22050, 1, 0.5},
        {"empty", Wav({.frames = 0}), "pcm", 22050, 1, 0},
        {"vorbis",
         OggPage(7, 0, 0, VorbisHeader(2, 44100)) + OggPage(7, 1, 0, pageOfNoise) +
             OggPage(7, 2, 22050, pageOfNoise) + OggPage(7, 3, 66150, pageOfNoise) +
             OggPage(7, 4, -1, pageOfNoise), // no packet ends on the last page
         "vorbis", 44100, 2, 1.5},
        {"opus", OggPage(9, 0, 0, OpusHeader(1, 312)) + OggPage(9, 1, 96000 + 312, pageOfNoise), "opus",
         48000, 1, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = Engine::ReadAudioFileInfo(Write("clip.bin", c.bytes));
        ASSERT_TRUE(read.info) << read.error;
        EXPECT_EQ(read.info->codec, c.codec);
        EXPECT_EQ(read.info->sampleRate, c.rate);
        EXPECT_EQ(read.info->channels, c.channels);
        EXPECT_NEAR(read.info->seconds, c.seconds, 1e-9);
    }
}

TEST_F(AudioFileTest, SaysWhyAFileIsNotASound)
{
    // A well-formed file that simply stops: 4 bytes for WAVE and 24 for the fmt chunk, which is an
    // 8-byte header and a 16-byte body.
    const std::string noData = "RIFF" + Le(4 + 24, 4) + "WAVE" + Chunk("fmt ", std::string(16, '\x01'));
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"text", "just some text, not a sound", "neither a WAV nor an Ogg"},
        {"tiny", "RIF", "too short"},
        {"no data chunk", noData, "no data chunk"},
        {"no fmt chunk", "RIFF" + Le(12, 4) + "WAVE" + Chunk("data", "abcd"), "no fmt chunk"},
        {"flac in ogg",
         OggPage(1, 0, 0,
                 "\x7F"
                 "FLAC" +
                     std::string(40, '\0')),
         "neither Vorbis nor Opus"},
        {"broken page", "OggS" + std::string(30, '\xFF'), "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = Engine::ReadAudioFileInfo(Write("bad.bin", c.bytes));
        EXPECT_FALSE(read.info);
        // The reason only has to appear somewhere in the message, so the wording around it can
        // change.
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
    }
    // A file that cannot be opened is reported through the same error text, not by an exception.
    EXPECT_NE(Engine::ReadAudioFileInfo(folder / "absent.wav").error.find("cannot be opened"),
              std::string::npos);
}

TEST_F(AudioFileTest, ClipsLoadByPathOrByResourceName)
{
    Engine::RuntimeOptions options;
    // The order of the folders matters, as the lookup of "sounds/spin" below shows. Neither folder
    // exists yet; the files written after the loop is created are still found.
    options.resourceRoots = {folder / "first", folder / "second"};
    Engine::HeadlessLoop loop(std::move(options));
    Write("second/sounds/click.wav", Wav({.frames = 2205}));
    // The length tells which file was picked: 44100 / 22050 = 2 s for this Ogg, against 0.5 s for
    // the WAV of the same name in the second folder.
    Write("first/sounds/spin.ogg", OggPage(3, 0, 0, VorbisHeader(1, 22050)) + OggPage(3, 1, 44100, "x"));
    Write("second/sounds/spin.wav", Wav({}));
    const fs::path direct = Write("direct/win.wav", Wav({.frames = 22050}));

    auto click = Engine::AudioClip::Load("sounds/click");
    ASSERT_TRUE(click);
    EXPECT_EQ(click->name(), "sounds/click");
    EXPECT_NEAR(click->length(), 0.1, 1e-9);
    auto spin = Engine::AudioClip::Load("sounds/spin"); // Ogg first, first folder first
    ASSERT_TRUE(spin);
    EXPECT_NEAR(spin->length(), 2.0, 1e-9);
    auto win = Engine::AudioClip::Load(direct.string());
    ASSERT_TRUE(win);
    // A clip loaded by path is named after the file without folder or extension, while one loaded
    // by resource name keeps the whole name.
    EXPECT_EQ(win->name(), "win");
    EXPECT_NEAR(win->length(), 1.0, 1e-9);

    EXPECT_FALSE(Engine::AudioClip::Load("sounds/missing"));
    EXPECT_TRUE(Engine::Debug::HasLine("'sounds/missing' was not found"));
    EXPECT_FALSE(Engine::AudioClip::Load("../outside"));
    // Has the RIFF and WAVE marks but no usable chunks. The file is found and then refused, so the
    // message differs from the one for a missing clip.
    Write("second/sounds/broken.wav", "RIFF....WAVEjunk");
    EXPECT_FALSE(Engine::AudioClip::Load("sounds/broken"));
    EXPECT_TRUE(Engine::Debug::HasLine("'sounds/broken' cannot be loaded from"));
}

} // namespace

// Captures of the game as it runs headless: the boot view's frame at a given game time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Runs the game in a child process with SDL's dummy video driver, asks for a capture at a chosen
// game time, and inspects the PNG's header and size instead of its pixels. The fixture supplies a
// temporary folder and the options common to the runs; each test adds its own capture, timing or
// window size. Success is judged by exit code, log text and file together, and the failing cases
// expect a nonzero exit code.
struct GameRun
{
    int exitCode;
    std::string output;
};

GameRun RunGame(const std::string& i_arguments)
{
    const std::string command =
        "SDL_VIDEODRIVER=dummy " + std::string(REELVAULT_BINARY_DIR) + "/reelvault " + i_arguments + " 2>&1";
    // The deleter closes the pipe if an append throws. On the normal path release() hands the pipe
    // to pclose, which yields the exit status and must not be called twice.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    GameRun result{-1, {}};
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    while (size_t read = fread(buffer.data(), 1, buffer.size(), pipe.get()))
        result.output.append(buffer.data(), read);
    const int status = pclose(pipe.release());
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

struct Png
{
    bool valid = false;
    uint32_t width = 0;
    uint32_t height = 0;
    // Filled in even when the header is rejected, unlike the width and height, which then stay 0.
    size_t bytes = 0;
};

// The signature and the IHDR chunk say what the file is and how big its picture is.
Png ReadPngHeader(const std::filesystem::path& i_file)
{
    std::ifstream in(i_file, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Png png;
    png.bytes = data.size();
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes cover the 8-byte signature, the chunk's 4-byte length and 4-byte type, then width
    // and height at 4 bytes each. The size test must come first, since the later comparisons and
    // reads index without checks.
    if (data.size() < 24 || !std::equal(kSignature, kSignature + 8, data.begin()) ||
        std::string(data.begin() + 12, data.begin() + 16) != "IHDR")
        return png;
    // PNG stores numbers with the high byte first: 00 00 02 1C gives 2 * 256 + 28 = 540. Widening
    // before the shift matters, as a byte of 0x80 or more shifted by 24 would overflow a signed
    // int.
    auto be32 = [&](size_t at) {
        return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 |
               data[at + 3];
    };
    png.valid = true;
    png.width = be32(16);
    png.height = be32(20);
    return png;
}

class GameCapture : public ::testing::Test
{
protected:
    GameCapture()
        : folder(std::filesystem::temp_directory_path() / ("rv-capture-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder);
    }
    ~GameCapture() override { std::filesystem::remove_all(folder); }
    std::string Common() const
    {
        return "--headless --assets " + std::string(REELVAULT_SOURCE_DIR) + "/assets --data-dir " +
               (folder / "data").string();
    }

    std::filesystem::path folder;
};

} // namespace

TEST_F(GameCapture, WritesTheBootViewAtTheRequestedGameTimeAndQuits)
{
    struct Case
    {
        const char* size;
        // A null size means the option is left off, so the first case pins the default of 540 by
        // 960.
        uint32_t width, height;
    } cases[] = {{nullptr, 540, 960}, {"720x1280", 720, 1280}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size ? c.size : "default size");
        // Putting the width in the name gives each case its own file, so the second cannot pass on
        // the first one's picture.
        const auto file = folder / (std::string("boot-") + std::to_string(c.width) + ".png");
        const GameRun run = RunGame(Common() + " --capture " + file.string() + " --after 1" +
                                    (c.size ? std::string(" --window-size ") + c.size : std::string()));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("Captured the frame at 1.0"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Loading scene 1"), std::string::npos)
            << "quits at the capture, before the boot ends";
        const Png png = ReadPngHeader(file);
        // Stops here on a bad header, because the dimensions would be meaningless zeros.
        ASSERT_TRUE(png.valid) << file;
        EXPECT_EQ(png.width, c.width);
        EXPECT_EQ(png.height, c.height);
        // A flat frame compresses to a few hundred bytes; a gradient, a logo or title and a bar do not.
        EXPECT_GT(png.bytes, 8000u);
    }
}

TEST_F(GameCapture, ACaptureThatCannotBeWrittenFailsTheRun)
{
    // Directories cannot be created under /proc, even by root, so this path fails on any Linux
    // account.
    const GameRun unwritable = RunGame(Common() + " --capture /proc/no-such-dir/frame.png --after 0.5");
    EXPECT_NE(unwritable.exitCode, 0) << unwritable.output;
    const GameRun tooEarly =
        RunGame(Common() + " --seconds 0.5 --capture " + (folder / "late.png").string() + " --after 2");
    EXPECT_NE(tooEarly.exitCode, 0) << "the run ended before the frame was due";
    EXPECT_FALSE(std::filesystem::exists(folder / "late.png"));
    // The size lacks the "x" separator and must be refused with exit code 2, not replaced by the
    // default.
    const GameRun badSize = RunGame(Common() + " --window-size 540by960 --seconds 0.1");
    EXPECT_EQ(badSize.exitCode, 2) << badSize.output;
}

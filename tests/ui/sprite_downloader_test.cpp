/*
 * Runs a sprite downloader against a scripted local server and a private device folder, and checks
 * what it reports, what it caches and how many requests it sends. The fixture sets up the folders,
 * the server and the downloader. A test then scripts the server or puts files in the folder,
 * starts downloads with an Outcome as the receiver, and runs the engine loop until the outcomes
 * have a result. Only after that does it look at the memory cache, the folder and the request
 * counter, because answers arrive while frames run and not inside the call that starts a download.
 */
#include "ui/sprite_downloader.h"

#include "engine/headless/headless_display.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"

#include "../engine/engine_test_fixture.h"
#include "../online/fault_server.h"
#include "../platform/private_device_folders.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>

using Testing::FaultAnswer;
using Testing::FaultServer;

namespace {

std::string ReadBytes(const std::filesystem::path& i_file)
{
    // A file that cannot be opened gives an empty string, not an error, so a test that depends on
    // the bytes has to check for emptiness itself.
    std::ifstream in(i_file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::filesystem::path kPng = std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets/art/ui/close.png";

// What a download reported, once it has.
struct Outcome
{
    // Empty until the callback has run, which keeps "not reported yet" apart from a reported
    // false.
    std::optional<bool> result;
    SpriteDownloader::DownloadFinished Callback()
    {
        // The callback holds the address of this Outcome, so the object must neither move nor die
        // before the download reports.
        return [this](bool i_ok) { result = i_ok; };
    }
};

} // namespace

TEST(SpriteDownloaderFileName, KeepsOnlyAPlainFileNameOfTheAddress)
{
    // Each address is paired with the name expected for it, or nullopt where it must be refused.
    // The first one loses its folders, then the query and fragment, then the last extension:
    // offer_1.png?size=2#top becomes offer_1. Only one extension goes, so archive.tar.gz keeps
    // .tar. An escaped slash (%2F) is refused, not decoded.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"https://cdn.example.com/offers/img/offer_1.png?size=2#top", "offer_1"},
        {"https://cdn.example.com/banner", "banner"},
        {"https://cdn.example.com/a/archive.tar.gz", "archive.tar"},
        {"http://127.0.0.1:8080/../../../../etc/passwd", "passwd"}, // the last part only: inside the folder
        {"https://cdn.example.com/a\\..\\evil.png", "evil"},
        {"https://cdn.example.com/..%2F..%2Fconfig.png", std::nullopt},
        {"https://cdn.example.com/dir/..png", std::nullopt},
        {"https://cdn.example.com/.hidden", std::nullopt},
        {"https://cdn.example.com/", std::nullopt},
        {"https://cdn.example.com", std::nullopt},
        {"https://cdn.example.com/with space.png", std::nullopt},
        {"https://cdn.example.com/" + std::string(129, 'a') + ".png", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [url, name] : cases)
        EXPECT_EQ(SpriteDownloader::FileNameOf(url), name) << url;
}

class SpriteDownloaderTest : public EngineTest
{
protected:
    SpriteDownloaderTest()
    {
        // The component is added between BeginConstruction and EndConstruction, and its timeout is
        // set before a test can start a download. The 5 seconds lie below the 10 that
        // RunUntilReported waits, which leaves a timed-out request time to report.
        runtime().BeginConstruction();
        downloader = Engine::GameObject::Create("SpriteDownloader")->AddComponent<SpriteDownloader>();
        runtime().EndConstruction();
        downloader->timeoutSeconds = 5;
    }

    // Network time passes between frames, so the bound is wall-clock time.
    void RunUntilReported(const std::vector<Outcome*>& i_outcomes)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        auto done = [&] {
            // One outcome without a result is enough to keep the loop going until the deadline.
            // With two outcomes of which one has reported, this yields false for up to 10 seconds
            // and then true, so the loop ends either way.
            for (const Outcome* outcome : i_outcomes)
                if (!outcome->result) return std::chrono::steady_clock::now() > deadline;
            return true;
        };
        // The second argument is huge so that the deadline inside done decides when to stop.
        loop->RunUntil(done, 1e9);
        for (const Outcome* outcome : i_outcomes)
            ASSERT_TRUE(outcome->result) << "a download never reported";
    }

    // Members are initialised in this order before the constructor body runs, so the private
    // folder and the server are in place when the downloader is created.
    Testing::PrivateDeviceFolders folders{"sprites"};
    FaultServer server;
    SpriteDownloader* downloader = nullptr;
    const std::string png = ReadBytes(kPng);
};

TEST_F(SpriteDownloaderTest, TwoDownloadsOfOneAddressMakeOneRequestAndBothAreAnsweredFromTheCache)
{
    // A missing asset would read as an empty string and make the later byte comparisons
    // meaningless.
    ASSERT_FALSE(png.empty());
    // The 0.3 second delay keeps the first request under way while the second call is made. The
    // Json answer serves here merely to send the PNG bytes as a body with status 200.
    server.AnswerInTurn("/img/coin_offer.png", {FaultAnswer::Slow(0.3, FaultAnswer::Json(200, png))});
    const std::string url = server.Url("/img/coin_offer.png");
    Outcome first, second;
    downloader->StartDownloadImage(url, first.Callback());
    downloader->StartDownloadImage(url, second.Callback());
    RunUntilReported({&first, &second});

    EXPECT_TRUE(*first.result);
    EXPECT_TRUE(*second.result);
    EXPECT_EQ(server.ReceivedAt("/img/coin_offer.png").size(), 1u);
    EXPECT_EQ(downloader->requestsSent(), 1);
    EXPECT_TRUE(downloader->ongoingDownloadsDict.empty());
    EXPECT_EQ(ReadBytes(SpriteDownloader::LocalFolder() / "coin_offer"), png)
        << "the bytes are kept on disk as sent";

    const std::shared_ptr<const DownloadedImage> image = downloader->GetLocalCachedImage(url);
    ASSERT_TRUE(image);
    EXPECT_GT(image->width, 0);
    // Four bytes per pixel without row padding: a 16 by 16 image would need 1024 bytes.
    EXPECT_EQ(image->rgba.size(), static_cast<std::size_t>(image->width * image->height * 4));
    EXPECT_EQ(image->pivot.x, 0.5f);
    EXPECT_EQ(image->pixelsPerUnit, 100.0f);
    EXPECT_TRUE(downloader->IsCachedImageDownloaded(url));

    // A third call is answered at the next frame, without the network.
    Outcome third;
    downloader->StartDownloadImage(url, third.Callback());
    // Even with the image in the cache, the callback must not run inside StartDownloadImage; it
    // comes with the next frame.
    EXPECT_FALSE(third.result);
    loop->RunFrames(1);
    EXPECT_EQ(third.result, true);
    EXPECT_EQ(server.ReceivedAt("/img/coin_offer.png").size(), 1u);
}

TEST_F(SpriteDownloaderTest, FailedDownloadsReportFalseAndCacheNothing)
{
    // Three ways to fail: an error status, a successful status whose body is no image, and a
    // connection that breaks off.
    server.AnswerInTurn("/img/missing.png", {FaultAnswer::NotFoundEmpty()});
    server.AnswerInTurn("/img/page.png", {FaultAnswer::Json(200, "<html>not an image</html>")});
    server.AnswerInTurn("/img/cut.png", {FaultAnswer::DropConnection()});
    struct Case
    {
        const char* path;
        const char* name;
        Outcome outcome;
    };
    Case cases[] = {
        {"/img/missing.png", "missing", {}}, {"/img/page.png", "page", {}}, {"/img/cut.png", "cut", {}}};
    // Taken by reference, since each callback points at the outcome inside the array; a copy would
    // be gone before the answer came.
    for (Case& c : cases)
        downloader->StartDownloadImage(server.Url(c.path), c.outcome.Callback());
    RunUntilReported({&cases[0].outcome, &cases[1].outcome, &cases[2].outcome});
    for (Case& c : cases) {
        EXPECT_EQ(c.outcome.result, false) << c.path;
        EXPECT_FALSE(downloader->IsCachedImageDownloaded(server.Url(c.path))) << c.path;
        EXPECT_FALSE(std::filesystem::exists(SpriteDownloader::LocalFolder() / c.name)) << c.path;
    }
    EXPECT_TRUE(downloader->cachedDownloadedSprites.empty());

    // An address that names no plain file is refused before any request.
    Outcome refused;
    downloader->StartDownloadImage(server.Url("/img/..%2Fescape.png"), refused.Callback());
    RunUntilReported({&refused});
    EXPECT_EQ(refused.result, false);
    // Still 3, one for each path requested above, so the refused address added none.
    EXPECT_EQ(downloader->requestsSent(), 3);
}

TEST_F(SpriteDownloaderTest, ALaterRunServesTheImageFromTheFolderAndADamagedFileGivesNone)
{
    // Files written straight into the folder play the part of an earlier run. Each temporary
    // stream closes at the end of its statement, so the bytes are on disk before the downloader
    // looks.
    std::filesystem::create_directories(SpriteDownloader::LocalFolder());
    std::ofstream(SpriteDownloader::LocalFolder() / "kept", std::ios::binary) << png;
    // 40 bytes hold the 8-byte PNG signature, the 25-byte header chunk and 7 bytes of what
    // follows, so the file starts like a PNG but has no pixel data.
    std::ofstream(SpriteDownloader::LocalFolder() / "damaged", std::ios::binary) << png.substr(0, 40);
    const std::string kept = "https://cdn.example.com/img/kept.png";
    const std::string damaged = "https://cdn.example.com/img/damaged.png";

    EXPECT_TRUE(downloader->IsCachedImageDownloaded(kept));
    const std::shared_ptr<const DownloadedImage> image = downloader->GetLocalCachedImage(kept);
    ASSERT_TRUE(image);
    EXPECT_TRUE(downloader->cachedDownloadedSprites.contains("kept")) << "read once, then held in memory";
    // Compares the shared pointers, so the second call has to return the very same object and not
    // an equal copy.
    EXPECT_EQ(downloader->GetLocalCachedImage(kept), image);
    EXPECT_FALSE(downloader->GetLocalCachedImage(damaged));
    EXPECT_FALSE(downloader->GetLocalCachedImage("https://cdn.example.com/img/never.png"));

    Outcome fromDisk;
    downloader->StartDownloadImage(kept, fromDisk.Callback());
    RunUntilReported({&fromDisk});
    EXPECT_EQ(fromDisk.result, true);
    EXPECT_EQ(downloader->requestsSent(), 0);

    // With a screen, the image becomes a drawable texture of its size.
    Engine::HeadlessDisplay display({108, 192});
    // Checked first because the next statement dereferences the render device.
    ASSERT_TRUE(display.ready());
    Engine::Screen screen(runtime(), *display.renderDevice());
    const Engine::Sprite sprite = image->Sprite();
    ASSERT_TRUE(sprite.texture);
    EXPECT_EQ(sprite.texture->width(), image->width);
}

// The desktop web view: the real WebKitGTK helper window, on the display of the session or on an Xvfb
// server of the test's own, against the real back end's login pages.
#include "platform/webview/helper_web_view.h"

#include "../engine/engine_test_fixture.h"
#include "child_process.h"
#include "login_backend.h"
#include "platform/webview/web_view_factory.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* XvfbPath = "/usr/bin/Xvfb";

// An X server for this test binary when the session has none: Xvfb picks a free display and says which.
class PrivateDisplay
{
public:
    // Ends in one of three states: a display from the session (ready, no pid), a server of its own
    // (ready, with pid), or neither, when ready stays false and the tests are skipped.
    PrivateDisplay()
    {
        if (const char* display = std::getenv("DISPLAY"); display && *display) {
            ready = true;
            return;
        }
        if (!std::filesystem::exists(XvfbPath)) return;
        // Xvfb picks a free display and writes its number to the descriptor it is given.
        Testing::ChildProcess xvfb = Testing::SpawnWithPipe(
            {XvfbPath, "-displayfd", "{fd}", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"}, true);
        if (xvfb.pid <= 0) return;
        // Kept before the number is read, so that the destructor also stops a server that started
        // but never named its display.
        pid = xvfb.pid;
        // Blocks until Xvfb has written its number, which it does once it accepts connections, so
        // no further wait is needed. An empty line means that it ended first.
        const std::string number = Testing::ReadFirstLine(xvfb.output);
        close(xvfb.output);
        if (number.empty()) return;
        // A number such as 5 becomes ":5". It goes into the environment because helper processes
        // started later inherit it from there.
        setenv("DISPLAY", (":" + number).c_str(), 1);
        ready = true;
    }
    ~PrivateDisplay()
    {
        // Without a server of its own the object leaves DISPLAY alone, as it belongs to the
        // session. Otherwise waitpid collects the server so that no zombie is left behind.
        if (pid <= 0) return;
        unsetenv("DISPLAY");
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }

    bool ready = false;

private:
    pid_t pid = -1;
};

std::filesystem::path HelperPath()
{
    return std::filesystem::path(REELVAULT_BINARY_DIR) / "reelvault-webview";
}

} // namespace

class DesktopWebViewTest : public EngineTest
{
protected:
    // One display serves the whole suite, which saves starting a server for each test.
    static void SetUpTestSuite() { display = new PrivateDisplay; }
    static void TearDownTestSuite()
    {
        delete display;
        display = nullptr;
    }

    void SetUp() override
    {
        if (!display->ready)
            GTEST_SKIP() << "needs a display: none in DISPLAY and no Xvfb at " << XvfbPath
                         << " (Debian's xvfb, which also gives xvfb-run; ./dev setup installs it)";
        // A missing display or back end skips the test, as the machine lacks something; a back end
        // that runs but gives no login address is a failure.
        if (!backend.failure().empty()) GTEST_SKIP() << backend.failure();
        std::string why;
        loginAddress = backend.NewLoginAddress(why);
        ASSERT_FALSE(loginAddress.empty()) << why;
    }

    // The callbacks are set before Load so that no early report is lost. They write into the
    // fixture's members, so the view must not outlive the fixture; the tests hold it in a local
    // variable.
    std::unique_ptr<Platform::HelperWebView> Open(std::string i_caFile)
    {
        Platform::HelperWebViewOptions options;
        options.helperPath = HelperPath();
        options.caFile = std::move(i_caFile);
        auto view = std::make_unique<Platform::HelperWebView>(runtime(), options);
        view->onPageFinished = [this](const std::string& i_url) { finished.push_back(i_url); };
        view->onLoadFailed = [this](const std::string& i_url, const std::string&) {
            failed.push_back(i_url);
        };
        view->onClosed = [this] { ++closes; };
        view->SetRect({0, 0, 540, 960});
        view->Load(loginAddress);
        view->Show();
        return view;
    }

    // A browser takes seconds to start: frames until the condition holds, bounded by wall-clock time.
    bool RunUntil(const std::function<bool()>& i_condition, double i_wallSeconds = 60)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(i_wallSeconds);
        // The deadline is part of the condition, so wall-clock time ends the wait; the huge second
        // argument keeps the loop's own limit out of the way. The condition is asked once more
        // afterwards, so a timeout returns false unless it holds by then.
        loop->RunUntil([&] { return i_condition() || std::chrono::steady_clock::now() > deadline; }, 1e9);
        return i_condition();
    }

    static PrivateDisplay* display;
    Testing::LoginBackend backend;
    std::string loginAddress;
    std::vector<std::string> finished;
    std::vector<std::string> failed;
    int closes = 0;
};

PrivateDisplay* DesktopWebViewTest::display = nullptr;

TEST_F(DesktopWebViewTest, OpensTheLoginPageAndReportsItsAddress)
{
    auto view = Open(Testing::LoginBackend::CertificateFile());
    // Also stops on a failure or a close, so that a broken start shows at once and not after the
    // full 60 seconds.
    ASSERT_TRUE(RunUntil([this] { return !finished.empty() || !failed.empty() || closes > 0; }));
    ASSERT_EQ(failed, std::vector<std::string>{});
    EXPECT_EQ(finished.front(), loginAddress);

    // What the player sees: written beside the build, and kept in the docs.
    const auto capture = std::filesystem::path(REELVAULT_BINARY_DIR) / "paypal-login.png";
    // A picture left by an earlier run would otherwise pass the checks below.
    std::filesystem::remove(capture);
    // Empty means that no answer has come yet, which a plain bool could not tell from a failed
    // snapshot.
    std::optional<bool> written;
    view->Snapshot(capture, [&written](bool i_ok) { written = i_ok; });
    ASSERT_TRUE(RunUntil([&written] { return written.has_value(); }));
    EXPECT_TRUE(*written);
    std::ifstream png(capture, std::ios::binary);
    char signature[8] = {};
    png.read(signature, sizeof signature);
    // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the comparison from
    // the second byte.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(capture), 4000u) << "a blank page would be far smaller";
    EXPECT_EQ(closes, 0);
}

TEST_F(DesktopWebViewTest, RefusesACertificateItWasNotToldToTrust)
{
    // With no CA file, the helper has no reason to accept the test back end's certificate.
    auto view = Open(/*i_caFile=*/"");
    ASSERT_TRUE(RunUntil([this] { return !finished.empty() || !failed.empty(); }));
    // Gives a late "finished" report time to arrive before its absence is checked.
    loop->RunFrames(30);
    EXPECT_EQ(failed, std::vector<std::string>{loginAddress});
    EXPECT_EQ(finished, std::vector<std::string>{}) << "the refused page is never reported as finished";
}

TEST_F(DesktopWebViewTest, AHelperThatDiesReportsAClose)
{
    auto view = Open(Testing::LoginBackend::CertificateFile());
    ASSERT_TRUE(RunUntil([this] { return !finished.empty(); }));
    // Guards the kill below: with -1 it would signal every process the user may signal, and with 0
    // the test's own group.
    ASSERT_GT(view->helperPid(), 0);
    // SIGKILL can't be caught, so the helper has no chance to announce its end; the view has to
    // notice it by itself, and report it once.
    kill(view->helperPid(), SIGKILL);
    ASSERT_TRUE(RunUntil([this] { return closes > 0; }, 10));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(view->destroyed());
}

#include "online/paypal_login_behavior.h"

#include "../engine/engine_test_fixture.h"
#include "../platform/login_backend.h"
#include "fault_server.h"
#include "platform/webview/helper_web_view.h"
#include "platform/webview/page_walker.h"
#include "platform/webview/web_view_factory.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

using Online::PaypalLoginBehavior;
using State = Online::PaypalLoginBehavior::State;
using Testing::FaultAnswer;
using Testing::FaultServer;

namespace {

// Lets the state checks compare text, so that a mismatch prints two names instead of two numbers.
// The switch has no default, which leaves the compiler free to warn when a new state is not
// handled here.
const char* Name(State i_state)
{
    switch (i_state) {
    case State::NotStarted:
        return "NotStarted";
    case State::Loaded:
        return "Loaded";
    case State::Completed_Success:
        return "Completed_Success";
    case State::Completed_Failed:
        return "Completed_Failed";
    }
    // Reached only by a value that is none of the enumerators above.
    return "?";
}

constexpr const char* Page = "<!DOCTYPE html><html><body><p>page</p></body></html>";

} // namespace

class PaypalLoginTest : public EngineTest
{
protected:
    // Factory settings outlive the test that made them. Resetting them in a destructor also covers
    // a test that left early through an ASSERT or was skipped, and it runs after the destructor
    // bodies of the derived fixtures.
    ~PaypalLoginTest() override { Platform::WebViewFactory::Configure({}); }

    // Gives a borrowed pointer to a component on a new object without a parent. Tests that make
    // logins in a loop destroy the object themselves, so that one round leaves nothing behind for
    // the next.
    PaypalLoginBehavior* NewLogin()
    {
        return runtime().CreateObject("PaypalLogin", nullptr)->AddComponent<PaypalLoginBehavior>();
    }

    // Frames until the condition holds; network time passes between frames, so the bound is wall-clock.
    bool RunUntil(const std::function<bool()>& i_condition, double i_wallSeconds = 15)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(i_wallSeconds);
        // The loop stops on the condition or on the deadline, so its own result does not tell
        // which of them it was, and the condition is asked once more afterwards. A condition
        // passed in must therefore bear repeated calls and still hold on the extra one.
        return loop->RunUntil([&] { return i_condition() || std::chrono::steady_clock::now() > deadline; },
                              1e9) &&
               i_condition();
    }

    // Null when the login has no view, or has one of another kind such as the helper's. Since an
    // ended login has dropped its view, a pointer from here must not be used once the state has
    // left Loaded.
    static Platform::PageWalker* Walker(PaypalLoginBehavior* i_login)
    {
        return dynamic_cast<Platform::PageWalker*>(i_login->webView.get());
    }

    // Until the login ended, or its walker has finished every page it was sent to.
    bool Settle(PaypalLoginBehavior* i_login)
    {
        // An idle walker alone is not enough: its visited list must also hold a page, so a walker
        // that has not finished anything yet keeps the wait going. When the login ends, the walker
        // is gone and the state alone stops the wait.
        return RunUntil([i_login] {
            auto* walker = Walker(i_login);
            return i_login->loginState != State::Loaded ||
                   (walker && !walker->loading() && !walker->visited().empty());
        });
    }

    // Searches the whole runtime by name, not one login's view, so a view left over from an
    // earlier case would be found as well.
    static bool HasWebViewObject() { return Engine::Runtime::Get().FindObject("WebView") != nullptr; }
};

TEST_F(PaypalLoginTest, TheFinishedPageAddressDecidesTheLogin)
{
    FaultServer server;
    ASSERT_TRUE(server.running());
    struct Case
    {
        const char* address;
        State expected;
    };
    const Case cases[] = {
        {"/payout/v1/paypal/finished?status=success", State::Completed_Success},
        {"/payout/v1/paypal/finished?status=failed", State::Completed_Failed},
        {"/payout/v1/paypal/finished?status=cancelled", State::Completed_Failed},
        {"/payout/v1/paypal/finished?status=expired&from=status=success", State::Completed_Success},
        {"/payout/v1/paypal/login/0a1b2c", State::Loaded},
        {"/payout/v1/paypal/finished", State::Loaded},
        {"/payout/v1/paypal/finished?state=success", State::Loaded},
        // The address that counts is where the redirects ended.
        {"/go-to-success", State::Completed_Success},
        {"/missing-page", State::Loaded}, // a 404 page is still a finished page
    };
    for (const char* path : {"/payout/v1/paypal/finished", "/payout/v1/paypal/login/0a1b2c"}) {
        FaultAnswer html = FaultAnswer::Json(200, Page);
        html.contentType = "text/html";
        server.Answer(path, html);
    }
    // The starting address holds no status text, so this row succeeds only if the address after
    // the redirect is the one judged.
    server.Answer("/go-to-success", FaultAnswer::Redirect("/payout/v1/paypal/finished?status=success", 303));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        PaypalLoginBehavior* login = NewLogin();
        login->StartWebView(server.Url(c.address));
        // No frame has run since the start, so even the rows that end in success or failure must
        // still be Loaded here.
        EXPECT_EQ(login->loginState, State::Loaded);
        EXPECT_TRUE(HasWebViewObject());
        ASSERT_TRUE(Settle(login));
        EXPECT_STREQ(Name(login->loginState), Name(c.expected));
        const bool ended = c.expected != State::Loaded;
        EXPECT_EQ(login->webView == nullptr, ended)
            << "the web view is destroyed when, and only when, it ended";
        // The login lets go of its view at once, but the engine object behind it is looked up only
        // after a further frame, which gives its destruction time to be carried out.
        loop->RunFrames(1);
        EXPECT_EQ(HasWebViewObject(), !ended);
        // In the rows that stay Loaded the view is still open at this point. Destroying the login
        // must take it along, which the last check proves before the next row looks for an object
        // of the same name.
        Engine::Destroy(login->gameObject());
        loop->RunFrames(1);
        EXPECT_FALSE(HasWebViewObject());
    }
}

TEST_F(PaypalLoginTest, ASecondStartDoesNothing)
{
    FaultServer server;
    FaultAnswer html = FaultAnswer::Json(200, Page);
    html.contentType = "text/html";
    server.Answer("/first", html);
    server.Answer("/payout/v1/paypal/finished", html);

    PaypalLoginBehavior* login = NewLogin();
    login->StartWebView(server.Url("/first"));
    ASSERT_TRUE(Settle(login));
    const Platform::WebView* view = login->webView.get();
    // This address would end the login with success if it were opened, so a second start that took
    // effect would show in the state, in the server's requests and in the visited pages.
    login->StartWebView(server.Url("/payout/v1/paypal/finished?status=success"));
    loop->RunFrames(30);
    EXPECT_EQ(login->webView.get(), view);
    EXPECT_EQ(login->loginState, State::Loaded);
    EXPECT_TRUE(server.ReceivedAt("/payout/v1/paypal/finished").empty());
    EXPECT_EQ(Walker(login)->visited(), std::vector<std::string>{server.Url("/first")});
}

TEST_F(PaypalLoginTest, CoversTheScreenUnlessGivenARect)
{
    FaultServer server;
    PaypalLoginBehavior* full = NewLogin();
    full->StartWebView(server.Url("/x"));
    // The walker is dereferenced below, so a missing one has to end the test here. The server has
    // no answer for this path, which does not matter because the rectangle is checked before any
    // frame runs.
    ASSERT_NE(Walker(full), nullptr);
    EXPECT_EQ(Walker(full)->coveredRect(), (Platform::ScreenRect{0, 0, 1080, 1920}));
    EXPECT_TRUE(Walker(full)->isShown());

    PaypalLoginBehavior* placed = NewLogin();
    // The rectangle is set before the start, while there is no view yet, so the login has to keep
    // it and hand it to the view it creates.
    placed->SetWebViewRect({10, 20, 300, 400});
    placed->StartWebView(server.Url("/x"));
    EXPECT_EQ(Walker(placed)->coveredRect(), (Platform::ScreenRect{10, 20, 300, 400}));
}

// The address comes from a service's answer: only a web address is ever opened.
TEST_F(PaypalLoginTest, AnAddressThatIsNotAWebAddressFailsTheLogin)
{
    // The rows are an empty text, three schemes that are not web addresses, and a path without
    // scheme or host. Each must fail inside StartWebView itself, with no frame run and no view
    // object made.
    for (const char* address : {"", "javascript:alert(1)", "file:///etc/passwd", "/payout/v1/paypal/login/ab",
                                "data:text/html,<p>hi</p>"}) {
        SCOPED_TRACE(address);
        PaypalLoginBehavior* login = NewLogin();
        login->StartWebView(address);
        EXPECT_EQ(login->loginState, State::Completed_Failed);
        EXPECT_EQ(login->webView, nullptr);
        EXPECT_FALSE(HasWebViewObject());
    }
}

TEST_F(PaypalLoginTest, ThePlayersCloseFailsAnOpenLogin)
{
    FaultServer server;
    PaypalLoginBehavior* login = NewLogin();
    login->StartWebView(server.Url("/payout/v1/paypal/login/ab"));
    ASSERT_TRUE(Settle(login));
    // Back ends the login before it returns: the state and the view are checked without a frame
    // between. The view is destroyed through a call on itself, so nothing may touch it afterwards.
    login->webView->Back();
    EXPECT_EQ(login->loginState, State::Completed_Failed);
    EXPECT_EQ(login->webView, nullptr);
}

// The browser helper's side of the channel written by a script: what reaches the login when the helper
// misbehaves, dies, or reports a close right after the success page.
class PaypalLoginHelperTest : public PaypalLoginTest
{
protected:
    PaypalLoginHelperTest()
    {
        // The random number keeps test processes that run at the same time out of each other's
        // folders.
        folder = std::filesystem::temp_directory_path() /
                 ("reelvault-helper-test-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
    }
    ~PaypalLoginHelperTest() override
    {
        // The overload with an error code does not throw, and an exception leaving a destructor
        // would end the whole test program.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void UseHelperScript(const std::string& i_body)
    {
        const auto script = folder / "helper.sh";
        // The unnamed stream is closed at the end of this statement, so the script is complete on
        // disk before it is made executable and started. Each call overwrites the previous script.
        std::ofstream(script) << "#!/bin/sh\n" << i_body << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        Platform::WebViewSettings settings;
        settings.kind = Platform::WebViewKind::Window;
        settings.helperPath = script;
        Platform::WebViewFactory::Configure(settings);
    }

    std::filesystem::path folder;
};

TEST_F(PaypalLoginHelperTest, WhatTheHelperReportsEndsTheLogin)
{
    const std::string overlong(20000, 'x');
    struct Case
    {
        const char* name;
        std::string script;
        State expected;
        bool refusesLines = false;
    };
    const Case cases[] = {
        {"a close right after the success page keeps the success",
         "printf 'ready\\nfinished https://h/payout/v1/paypal/finished?status=success\\nclosed\\n' >&3; "
         "sleep 1",
         State::Completed_Success},
        {"the player's close", "printf 'ready\\nfinished https://h/login/1\\nclosed\\n' >&3; sleep 1",
         State::Completed_Failed},
        {"a helper that dies counts as a close", "printf 'ready\\n' >&3; exit 3", State::Completed_Failed},
        {"malformed lines are dropped, the good one after them counts",
         "printf 'finished\\nfinished javascript:x\\nbogus line\\n\\001\\002\\nrect 1 2\\n"
         "finished https://h/payout/v1/paypal/login/t0ken-abc def\\n" +
             overlong + "\\nfinished https://h/payout/v1/paypal/finished?status=success\\n' >&3; sleep 1",
         State::Completed_Success, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Debug::ClearCaptured();
        UseHelperScript(c.script);
        PaypalLoginBehavior* login = NewLogin();
        login->StartWebView("https://h/payout/v1/paypal/login/1");
        ASSERT_NE(dynamic_cast<Platform::HelperWebView*>(login->webView.get()), nullptr);
        EXPECT_TRUE(RunUntil([login] { return login->loginState != State::Loaded; }));
        EXPECT_STREQ(Name(login->loginState), Name(c.expected));
        EXPECT_EQ(login->webView, nullptr);
        EXPECT_EQ(Engine::Debug::HasLine("[WebView] ignored a line from the browser helper"), c.refusesLines);
        EXPECT_EQ(Engine::Debug::HasLine("overlong line"), c.refusesLines);
        EXPECT_FALSE(Engine::Debug::HasLine("t0ken")) << "a login address is its credential";
        Engine::Destroy(login->gameObject());
        loop->RunFrames(1);
    }
}

// The missing program must not leave the login open for ever. The wait accepts a failure that is
// there at once as well as one that arrives after some frames.
TEST_F(PaypalLoginHelperTest, AHelperThatCannotStartCountsAsAClose)
{
    Platform::WebViewSettings settings;
    settings.kind = Platform::WebViewKind::Window;
    settings.helperPath = folder / "no-such-helper";
    Platform::WebViewFactory::Configure(settings);
    PaypalLoginBehavior* login = NewLogin();
    login->StartWebView("https://h/payout/v1/paypal/login/1");
    EXPECT_TRUE(RunUntil([login] { return login->loginState != State::Loaded; }));
    EXPECT_EQ(login->loginState, State::Completed_Failed);
}

// The whole login against the real back end, headless: the walker types into the stand-in's form.
class PaypalLoginBackendTest : public PaypalLoginTest
{
protected:
    void SetUp() override
    {
        // The back end is a member and so already built when SetUp runs. Skipping here keeps the
        // test body from running against a back end that is not there.
        if (!backend.failure().empty()) GTEST_SKIP() << backend.failure();
    }

    // The factory is configured first because the view takes its certificate file and credentials
    // from it. An ASSERT cannot be used in a function that returns a value, so after a failed
    // address request the login is started with an empty address and fails.
    PaypalLoginBehavior* StartLogin(std::optional<Platform::LoginCredentials> i_credentials)
    {
        Platform::WebViewSettings settings;
        settings.caFile = Testing::LoginBackend::CertificateFile();
        settings.credentials = std::move(i_credentials);
        Platform::WebViewFactory::Configure(settings);
        std::string why;
        const std::string address = backend.NewLoginAddress(why);
        EXPECT_FALSE(address.empty()) << why;
        PaypalLoginBehavior* login = NewLogin();
        login->StartWebView(address);
        return login;
    }

    Testing::LoginBackend backend;
};

TEST_F(PaypalLoginBackendTest, LoggingInThroughTheStandInPagesSucceeds)
{
    EXPECT_EQ(backend.RequestMinimumPayout().first, 403) << "no payout before a login";
    PaypalLoginBehavior* login = StartLogin(Platform::LoginCredentials{"player@example.com", "secret pw"});
    const Platform::PageWalker* walker = Walker(login);
    std::vector<std::string> pages;
    ASSERT_TRUE(RunUntil([&] {
        // The view is destroyed as the login ends, and RunUntil asks this condition once more
        // after that. The list is therefore copied while the view exists, and the walker pointer
        // is not touched later. The final page may be missing from the copy, so only the first one
        // is checked.
        if (login->webView) pages = walker->visited();
        return login->loginState != State::Loaded;
    }));
    EXPECT_EQ(login->loginState, State::Completed_Success);
    ASSERT_FALSE(pages.empty());
    EXPECT_NE(pages.front().find("/payout/v1/paypal/login/"), std::string::npos);
    // The back end linked the account: a payout is now refused only for the empty wallet (code 144).
    const auto [status, body] = backend.RequestMinimumPayout();
    EXPECT_EQ(status, 409);
    EXPECT_NE(body.find("144"), std::string::npos) << body;
}

TEST_F(PaypalLoginBackendTest, ARefusedLoginOrTheBackActionFails)
{
    // The stand-in gives a refused form back at the same address for another try; the walker types only
    // once, so the login stays open on the form until the player goes back.
    PaypalLoginBehavior* refused = StartLogin(Platform::LoginCredentials{"not an address", "pw"});
    ASSERT_TRUE(RunUntil([&] { return Walker(refused)->visited().size() >= 2; }));
    ASSERT_EQ(refused->loginState, State::Loaded);
    EXPECT_NE(Walker(refused)->currentPage().find("/payout/v1/paypal/login/"), std::string::npos);
    refused->webView->Back();
    EXPECT_EQ(refused->loginState, State::Completed_Failed);

    // No credentials: the walker stays on the login page until the player goes back.
    PaypalLoginBehavior* cancelled = StartLogin(std::nullopt);
    ASSERT_TRUE(RunUntil([&] { return !Walker(cancelled)->visited().empty(); }));
    EXPECT_EQ(cancelled->loginState, State::Loaded);
    cancelled->webView->Back();
    EXPECT_EQ(cancelled->loginState, State::Completed_Failed);
    EXPECT_EQ(backend.RequestMinimumPayout().first, 403) << "neither login linked an account";
}

// The login address is the login's credential: a page that does not load is logged without it.
TEST_F(PaypalLoginTest, APageThatDoesNotLoadLeavesTheLoginOpenAndTheAddressUnlogged)
{
    FaultServer server;
    server.Answer("/payout/v1/paypal/login/5ec7e7", FaultAnswer::DropConnection());
    PaypalLoginBehavior* login = NewLogin();
    login->StartWebView(server.Url("/payout/v1/paypal/login/5ec7e7"));
    // A page that fails to load changes no state, so the log line is the only sign to wait for;
    // Settle would look for a visited page.
    ASSERT_TRUE(RunUntil([] { return Engine::Debug::HasLine("[Online] A PayPal login page did not load"); }));
    EXPECT_EQ(login->loginState, State::Loaded) << "the player may still close it";
    EXPECT_TRUE(Engine::Debug::HasLine("[Http] GET " + server.BaseUrl() + "/... failed"));
    // The mark occurs only in the address path, so finding it in a captured line would mean that
    // the path was logged.
    EXPECT_FALSE(Engine::Debug::HasLine("5ec7e7"));
}

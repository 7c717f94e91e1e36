// The stand-in PayPal login in a real browser: Debian's headless Chromium, driven through chromedriver's
// W3C WebDriver HTTP API, against the server on loopback.
#include "server_fixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ReelvaultServer;
using namespace ReelvaultServer::Testing;

namespace {

constexpr const char* ChromiumPath = "/usr/bin/chromium";
constexpr const char* ChromedriverPath = "/usr/bin/chromedriver";
// The W3C WebDriver standard's fixed property name for an element reference; Find() looks for it
// in an answer.
constexpr const char* ElementKey = "element-6066-11e4-a52e-4f735466cecf";

// Binds with the port left at zero, so the kernel picks a free one, and reads the choice back with
// getsockname. The socket is closed again because chromedriver has to bind that number itself.
// Returns 0 when either call fails.
int FreeLoopbackPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// chromedriver as a child in its own process group, so the browser it starts goes down with it.
class WebDriver
{
public:
    explicit WebDriver(const std::filesystem::path& i_profile) : profile(i_profile)
    {
        port = FreeLoopbackPort();
        // Without a port nothing is forked: pid stays -1 and client stays null. StartSession()
        // tests pid first, so it never reaches the null client.
        if (port == 0) return;
        // Built before the fork: the server's threads may hold the allocator's lock in the child.
        auto portArg = "--port=" + std::to_string(port);
        auto logArg = "--log-path=" + (i_profile.parent_path() / "chromedriver.log").string();
        pid = fork();
        if (pid == 0) {
            // Parent and child both ask for the new group, since either may run first after the
            // fork. The group then exists before the destructor signals it.
            setpgid(0, 0);
            execl(ChromedriverPath, ChromedriverPath, portArg.c_str(), logArg.c_str(), "--silent",
                  static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit leaves out the exit handlers and buffered
            // output the child copied from the test process.
            _exit(127);
        }
        if (pid > 0) setpgid(pid, pid);
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_connection_timeout(1);
        client->set_read_timeout(15);
    }

    // Closes the browser through chromedriver while that still answers, then asks the whole group
    // to end. The child gets 50 polls of 20 ms, about one second, before SIGKILL.
    ~WebDriver()
    {
        // A session id is stored only after client was made and had answered, so the pointer is
        // set here.
        if (!session.empty()) client->Delete("/session/" + session);
        if (pid <= 0) return;
        // A negative pid addresses the process group instead of the single process.
        kill(-pid, SIGTERM);
        bool ended = false;
        for (int i = 0; i < 50 && !ended; ++i) {
            // With WNOHANG waitpid returns 0 while the child still runs, and its pid once it has
            // been reaped.
            ended = waitpid(pid, nullptr, WNOHANG) == pid;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Whatever ignored the request, and the browser's helpers still in the group.
        kill(-pid, SIGKILL);
        // A child reaped in the loop must not be waited for again; one that lasted until the
        // SIGKILL is reaped here, so no zombie stays behind.
        if (!ended) waitpid(pid, nullptr, 0);
    }

    // Waits for chromedriver, then opens a browser with a profile of its own; empty when all went well.
    std::string StartSession()
    {
        if (pid <= 0) return "chromedriver did not start";
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (true) {
            // The result is false while nothing listens on the port yet. That and any status but
            // 200 are tried again every 50 ms until the deadline.
            auto status = client->Get("/status");
            if (status && status->status == 200) break;
            if (std::chrono::steady_clock::now() > deadline) return "chromedriver did not answer";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        auto args = nlohmann::json::array({"--headless", "--disable-gpu", "--no-first-run",
                                           "--disable-background-networking", "--disable-component-update",
                                           "--disable-sync", "--user-data-dir=" + profile.string()});
        // Chromium's sandbox refuses to run as root.
        if (geteuid() == 0) args.push_back("--no-sandbox");
        // nlohmann reads a braced list as an object when each item is a pair that starts with a
        // string, so every level needs its double braces. Dropping a pair turns that level into an
        // array.
        nlohmann::json capabilities = {
            {"capabilities",
             {{"alwaysMatch", {{"goog:chromeOptions", {{"binary", ChromiumPath}, {"args", args}}}}}}}};
        auto answer = Command("POST", "/session", capabilities);
        // Command() puts its own failures under "value" too, and contains() is false for anything
        // but an object, so each kind of failure ends here with the whole answer in the message.
        if (!answer["value"].contains("sessionId")) return "no browser session: " + answer.dump();
        session = answer["value"]["sessionId"];
        return {};
    }

    // Every method but GET is sent as a POST, and i_body is used only there. Whatever happens, the
    // result is an object with a "value": a missing or unreadable answer becomes {"value":
    // {"error": ...}}, so callers can index it without checking first.
    nlohmann::json Command(const std::string& i_method, const std::string& i_path,
                           const nlohmann::json& i_body = nlohmann::json::object())
    {
        auto result =
            i_method == "GET" ? client->Get(i_path) : client->Post(i_path, i_body.dump(), "application/json");
        if (!result) return {{"value", {{"error", "no answer from chromedriver"}}}};
        // With exceptions turned off, text that is not JSON gives a discarded value, which the
        // next line tests.
        auto parsed = nlohmann::json::parse(result->body, nullptr, false);
        if (parsed.is_discarded() || !parsed.contains("value")) return {{"value", {{"error", result->body}}}};
        return parsed;
    }

    nlohmann::json SessionCommand(const std::string& i_method, const std::string& i_path,
                                  const nlohmann::json& i_body = nlohmann::json::object())
    {
        return Command(i_method, "/session/" + session + i_path, i_body);
    }

    // The answer is dropped here and in Type() and Click(). A step that failed shows up later, as
    // an element Find() does not see or an address that never comes.
    void Navigate(const std::string& i_url) { SessionCommand("POST", "/url", {{"url", i_url}}); }

    // The element's reference, or empty when the page has no such element.
    std::string Find(const std::string& i_css)
    {
        auto found = SessionCommand("POST", "/element", {{"using", "css selector"}, {"value", i_css}});
        // For a missing element WebDriver also sends an object, but one that describes the error,
        // so the key has to be checked as well as the type.
        if (!found["value"].is_object() || !found["value"].contains(ElementKey)) return {};
        return found["value"][ElementKey];
    }

    void Type(const std::string& i_element, const std::string& i_text)
    {
        SessionCommand("POST", "/element/" + i_element + "/value", {{"text", i_text}});
    }

    // The page a click leads to may load after the answer, which is why the test follows up with
    // WaitForUrlWith().
    void Click(const std::string& i_element) { SessionCommand("POST", "/element/" + i_element + "/click"); }

    void Clear(const std::string& i_element) { SessionCommand("POST", "/element/" + i_element + "/clear"); }

    std::string Value(const std::string& i_element)
    {
        auto value = SessionCommand("GET", "/element/" + i_element + "/property/value");
        return value["value"].is_string() ? value["value"].get<std::string>() : value.dump();
    }

    // The element once the page has it, or empty when it never came within a few seconds.
    std::string WaitFor(const std::string& i_css)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::string element;
        while ((element = Find(i_css)).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return element;
    }

    std::string CurrentUrl()
    {
        auto url = SessionCommand("GET", "/url");
        // When the value is no string the whole answer is returned, so a failed comparison prints
        // chromedriver's error in place of an address.
        return url["value"].is_string() ? url["value"].get<std::string>() : url.dump();
    }

    // The address once it holds i_part, or the last one seen when it never did within a few seconds.
    std::string WaitForUrlWith(const std::string& i_part)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::string url;
        do {
            url = CurrentUrl();
            if (url.find(i_part) != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline);
        return url;
    }

private:
    // Handed to Chromium as its user data directory; chromedriver's log goes into the parent
    // folder.
    std::filesystem::path profile;
    int port = 0;
    // Also the id of the process group. It is -1 when no fork was tried or the fork failed, and
    // both StartSession() and the destructor take that as no child.
    int pid = -1;
    std::unique_ptr<httplib::Client> client;
    // Empty until StartSession() succeeds; the destructor deletes a session only when this is set.
    std::string session;
};

enum class LoginWay
{
    LogIn,            // fill the form and submit it
    MistypeThenLogIn, // submit an address the server refuses, then the good one on the form it gives back
    Cancel            // follow the cancel link
};

struct BrowserCase
{
    const char* name;
    LoginWay way;
    const char* finalPath;
    int payoutCode; // what a payout then answers with an empty wallet: the login linked, or not
};

// Names the case in test listings instead of its bytes.
void PrintTo(const BrowserCase& i_case, std::ostream* o_out)
{
    *o_out << i_case.name;
}

class PaypalLoginBrowser : public testing::TestWithParam<BrowserCase>
{
};

TEST_P(PaypalLoginBrowser, EndsOnTheStatusTheGameWatchesFor)
{
    if (!std::filesystem::exists(ChromiumPath) || !std::filesystem::exists(ChromedriverPath))
        GTEST_SKIP() << "needs Debian's chromium and chromium-driver (" << ChromiumPath << ", "
                     << ChromedriverPath << "); ./dev setup installs them";
    const auto& param = GetParam();
    TempFolder folder;
    InProcessServer server(folder);
    auto client = server.Client();
    auto player = Install(client);
    auto loginPath = StartPaypalLogin(client, player);
    ASSERT_FALSE(loginPath.empty());
    auto origin = "http://127.0.0.1:" + std::to_string(server.Port());

    WebDriver browser(folder.Path() / "chromium-profile");
    auto started = browser.StartSession();
    ASSERT_EQ(started, "");
    browser.Navigate(origin + loginPath);
    auto submit = [&](const std::string& i_email) {
        auto email = browser.Find("#email");
        auto password = browser.Find("#password");
        auto login = browser.Find("#login");
        ASSERT_FALSE(email.empty() || password.empty() || login.empty()) << browser.CurrentUrl();
        browser.Clear(email);
        browser.Type(email, i_email);
        browser.Type(password, "correct horse");
        browser.Click(login);
    };
    if (param.way == LoginWay::Cancel) {
        auto cancel = browser.Find("#cancel");
        ASSERT_FALSE(cancel.empty()) << browser.CurrentUrl();
        browser.Click(cancel);
    } else {
        if (param.way == LoginWay::MistypeThenLogIn) {
            // The browser's own check of type="email" lets this through; the server wants a dot in the
            // domain.
            submit("player@localhost");
            ASSERT_FALSE(browser.WaitFor("#error").empty()) << browser.CurrentUrl();
            EXPECT_EQ(browser.CurrentUrl(), origin + loginPath);
            EXPECT_EQ(browser.Value(browser.Find("#email")), "player@localhost");
            EXPECT_EQ(browser.Value(browser.Find("#password")), "");
        }
        submit("player@example.com");
    }
    EXPECT_EQ(browser.WaitForUrlWith("/finished?"), origin + param.finalPath);

    auto payout =
        client.Post("/payout/v1/request/dynamic", KeyedHeaders(player),
                    R"({"option":{"type":"paypalDynamic","id":1},"amount":500000})", "application/json");
    EXPECT_EQ(Json(payout)["code"], param.payoutCode) << (payout ? payout->body : "no answer");
}

INSTANTIATE_TEST_SUITE_P(Chromium, PaypalLoginBrowser,
                         testing::Values(BrowserCase{"LogIn", LoginWay::LogIn,
                                                     "/payout/v1/paypal/finished?status=success", 144},
                                         BrowserCase{"MistypeThenLogIn", LoginWay::MistypeThenLogIn,
                                                     "/payout/v1/paypal/finished?status=success", 144},
                                         BrowserCase{"Cancel", LoginWay::Cancel,
                                                     "/payout/v1/paypal/finished?status=cancelled", 140}),
                         [](const testing::TestParamInfo<BrowserCase>& i_info) { return i_info.param.name; });

} // namespace

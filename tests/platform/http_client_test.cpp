/*
 * Runs the HTTP client against a scripted local server and checks both the response value and what
 * the server received. A test first tells the server what to answer at a path, then builds a
 * request with Get and usually hands it to Run, which sends it and steps the engine's loop until
 * the task completes. Tests about threads, overlap and shutdown keep the Task themselves and drive
 * the loop through Await or directly. Failures are read from HttpResponse too: status 0 with an
 * error text means that no final answer was obtained.
 */
#include "platform/http/http_client.h"

#include "../engine/engine_test_fixture.h"
#include "../online/fault_server.h"

#include <chrono>
#include <filesystem>
#include <thread>

using Platform::HttpClient;
using Platform::HttpRequest;
using Platform::HttpResponse;
using Testing::FaultAnswer;
using Testing::FaultServer;

namespace {

const std::string kCertFile = std::string(REELVAULT_SOURCE_DIR) + "/.local/tls/server.crt";
const std::string kKeyFile = std::string(REELVAULT_SOURCE_DIR) + "/.local/tls/server.key";

// The default time-out of 5 seconds is shorter than Await's 10 seconds of wall-clock time, so a
// request that hangs should end with its own time-out answer before Await gives up on it.
HttpRequest Get(std::string i_url, double i_timeoutSeconds = 5)
{
    HttpRequest request;
    request.url = std::move(i_url);
    request.timeoutSeconds = i_timeoutSeconds;
    return request;
}

// The request is taken by value so that it lives in the coroutine's frame; a reference to the
// caller's temporary would dangle after the first suspension. The client is only referenced, so it
// must still exist when Send is called. The thread id is read after co_await, which makes it the
// id of the thread that resumed the coroutine.
Engine::Task<std::thread::id> ResumedOn(HttpClient& i_client, HttpRequest i_request)
{
    const HttpResponse response = co_await i_client.Send(std::move(i_request));
    co_return std::this_thread::get_id();
}

} // namespace

class HttpClientTest : public EngineTest
{
protected:
    // Frames until the task is done; network time passes between frames, so the bound is wall-clock.
    template <class T> void Await(const Engine::Task<T>& i_task, double i_wallSeconds = 10)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(i_wallSeconds);
        loop->RunUntil([&] { return i_task.IsCompleted() || std::chrono::steady_clock::now() > deadline; },
                       1e9);
        // A fatal assertion only returns from this function, not from the test that called it, so
        // callers that read the result have to allow for an unfinished task.
        ASSERT_TRUE(i_task.IsCompleted()) << "the request never finished";
    }

    HttpResponse Run(HttpRequest i_request)
    {
        Engine::Task<HttpResponse> task = client->Send(std::move(i_request));
        Await(task);
        // Await may have failed without ending the test, so the result is read only from a
        // completed task; otherwise the caller gets a default response and its own expectations go
        // on from there.
        return task.IsCompleted() ? task.Result() : HttpResponse{};
    }

    FaultServer server;
    // Declared after the server, so it is destroyed first: members go in reverse order, and the
    // base fixture's parts go after both.
    std::unique_ptr<HttpClient> client = std::make_unique<HttpClient>(runtime());
};

TEST_F(HttpClientTest, SendsMethodHeadersAndRawBodyAsGiven)
{
    ASSERT_TRUE(server.running());
    server.Answer("/echo", FaultAnswer::Json(200, R"({"ok":true})"));
    struct Case
    {
        std::string method;
        std::string body;
    };
    const Case cases[] = {
        {"GET", ""},    {"POST", R"({"amount":5,"note":"caf\u00e9 ☕"})"},
        {"POST", ""},   {"PUT", R"({"name":"x"})"},
        {"DELETE", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " " + c.body);
        HttpRequest request = Get(server.Url("/echo?page=2"));
        request.method = c.method;
        request.body = c.body;
        request.headers = {{"Content-Type", "application/json"}, {"X-Api-Key", "k-123"}, {"X-Empty", ""}};
        // The cases share one path, so the earlier count proves that this case added a request.
        // Without it, back() could be the request of the case before.
        const size_t before = server.ReceivedAt("/echo").size();
        const HttpResponse response = Run(request);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, R"({"ok":true})");
        EXPECT_EQ(response.error, "");
        EXPECT_EQ(response.Header("content-type"), "application/json");
        // Requests are looked up by path without the query, while the recorded path keeps it:
        // "/echo" finds the request for "/echo?page=2".
        const auto seen = server.ReceivedAt("/echo");
        ASSERT_GT(seen.size(), before);
        EXPECT_EQ(seen.back().method, c.method);
        EXPECT_EQ(seen.back().path, "/echo?page=2");
        EXPECT_EQ(seen.back().body, c.body);
        EXPECT_EQ(seen.back().Header("Content-Type"), "application/json");
        EXPECT_EQ(seen.back().Header("X-Api-Key"), "k-123");
        // An Expect header would ask the server to agree before the body is sent; the client must
        // not add one that the caller did not give.
        EXPECT_TRUE(seen.back().Header("Expect").empty());
    }
}

TEST_F(HttpClientTest, EveryKindOfAnswerArrivesAsAValue)
{
    ASSERT_TRUE(server.running());
    struct Case
    {
        std::string name;
        FaultAnswer answer;
        double timeoutSeconds;
        int status;
        std::string body;
        std::string error; // a prefix; empty means no error text at all
    };
    // An HTTP error keeps its status and body and gains a text such as "HTTP 404 Not Found". A
    // malformed JSON body is still a plain 200 without an error, since the client does not judge
    // the content. Without a complete answer the status is 0: a delay of 2 against a time-out of
    // 0.2 fails, while 0.1 against 3 succeeds.
    const Case cases[] = {
        {"503 with body", FaultAnswer::ServerError(503, R"({"err":"busy","code":7})"), 5, 503,
         R"({"err":"busy","code":7})", "HTTP 503 Service Unavailable"},
        {"500 bare", FaultAnswer::ServerError(500), 5, 500, "", "HTTP 500 Internal Server Error"},
        {"204", FaultAnswer::NoContent(), 5, 204, "", ""},
        {"404 empty", FaultAnswer::NotFoundEmpty(), 5, 404, "", "HTTP 404 Not Found"},
        {"403", FaultAnswer::Forbidden(R"({"err":"barred","code":403})"), 5, 403,
         R"({"err":"barred","code":403})", "HTTP 403 Forbidden"},
        {"malformed", FaultAnswer::MalformedJson(), 5, 200, FaultAnswer::MalformedJson().body, ""},
        {"bare array", FaultAnswer::BareArray(R"([{"id":1},{"id":2}])"), 5, 200, R"([{"id":1},{"id":2}])",
         ""},
        {"slow past time-out", FaultAnswer::Slow(2, FaultAnswer::Json(200, "{}")), 0.2, 0, "",
         "Operation timed out"},
        {"slow within time-out", FaultAnswer::Slow(0.1, FaultAnswer::Json(200, "{}")), 3, 200, "{}", ""},
        {"dropped connection", FaultAnswer::DropConnection(), 5, 0, "", "transfer closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index of the case makes the path unique, so the third case is served at "/case/2"
        // and no answer carries over from another case.
        const std::string path = "/case/" + std::to_string(&c - cases);
        server.Answer(path, c.answer);
        const HttpResponse response = Run(Get(server.Url(path), c.timeoutSeconds));
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body, c.body);
        // Every string starts with an empty prefix, so the cases that expect no error need an
        // exact comparison.
        if (c.error.empty())
            EXPECT_EQ(response.error, "");
        else
            EXPECT_TRUE(response.error.starts_with(c.error)) << response.error;
        // This holds for the status 0 cases as well: the address is filled in even when no answer
        // came.
        EXPECT_EQ(response.finalUrl, server.Url(path));
    }
}

TEST_F(HttpClientTest, RedirectsAreFollowedToTheFinalAddressWithinTheLimit)
{
    ASSERT_TRUE(server.running());
    // The chain mixes a relative target with an absolute one that has a query: "/old" leads to
    // "/older", which leads to "/new?from=old". The final address must keep that query.
    server.Answer("/old", FaultAnswer::Redirect("/older"));
    server.Answer("/older", FaultAnswer::Redirect(server.Url("/new?from=old"), 301));
    server.Answer("/new", FaultAnswer::Json(200, R"({"here":1})"));
    // This path redirects to itself, so only the redirect limit can end the request.
    server.Answer("/loop", FaultAnswer::Redirect("/loop"));

    const HttpResponse moved = Run(Get(server.Url("/old")));
    EXPECT_EQ(moved.status, 200);
    EXPECT_EQ(moved.body, R"({"here":1})");
    EXPECT_EQ(moved.finalUrl, server.Url("/new?from=old"));
    EXPECT_EQ(moved.Header("Location"), "") << "headers are the final answer's";

    HttpRequest looping = Get(server.Url("/loop"));
    looping.maxRedirects = 3;
    const HttpResponse endless = Run(looping);
    EXPECT_EQ(endless.status, 0);
    EXPECT_TRUE(endless.error.starts_with("Maximum (3) redirects followed")) << endless.error;
}

// Uses a loopback port where no listener is expected, so the connection itself fails. The log must
// name the address that failed but none of the header values; both values begin with "secret-", so
// one search covers them.
TEST_F(HttpClientTest, NetworkFailureIsStatusZeroAndLogsNoSecret)
{
    HttpRequest request = Get("http://127.0.0.1:1/nobody-listens");
    request.headers = {{"X-Api-Key", "secret-key-value"}, {"X-Device-Secret", "secret-device-value"}};
    const HttpResponse response = Run(request);
    EXPECT_EQ(response.status, 0);
    EXPECT_FALSE(response.error.empty());
    EXPECT_TRUE(Engine::Debug::HasLine("127.0.0.1:1/nobody-listens"));
    EXPECT_FALSE(Engine::Debug::HasLine("secret-"));
}

TEST_F(HttpClientTest, NothingBlocksAndContinuationsResumeOnTheMainThread)
{
    ASSERT_TRUE(server.running());
    server.Answer("/slow", FaultAnswer::Slow(0.3, FaultAnswer::Json(200, "{}")));
    const auto started = std::chrono::steady_clock::now();
    Engine::Task<std::thread::id> resumed = ResumedOn(*client, Get(server.Url("/slow")));
    // The answer is delayed by 0.3 seconds, so a Send that waited for it would overrun these 100
    // milliseconds.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
    EXPECT_FALSE(resumed.IsCompleted());
    Await(resumed);
    EXPECT_EQ(resumed.Result(), std::this_thread::get_id());
}

TEST_F(HttpClientTest, RequestsRunSideBySideAndReuseTheirConnection)
{
    ASSERT_TRUE(server.running());
    server.Answer("/slow", FaultAnswer::Slow(0.3, FaultAnswer::Json(200, "{}")));
    std::vector<Engine::Task<HttpResponse>> tasks;
    for (int i = 0; i < 3; ++i)
        tasks.push_back(client->Send(Get(server.Url("/slow"))));
    for (const auto& task : tasks)
        Await(task);
    const auto seen = server.ReceivedAt("/slow");
    ASSERT_EQ(seen.size(), 3u);
    // With requests sent one after another, the second would arrive only after the first was
    // answered, about 0.3 seconds later. Each arrival before the first answer therefore shows that
    // all three were open together.
    for (const auto& request : seen)
        EXPECT_LT(request.arrived, seen.front().answered) << "they overlapped";

    server.Answer("/quick", FaultAnswer::Json(200, "{}"));
    Run(Get(server.Url("/quick")));
    Run(Get(server.Url("/quick")));
    const auto quick = server.ReceivedAt("/quick");
    ASSERT_EQ(quick.size(), 2u);
    // The port on the client's side identifies the connection: a second connection to the same
    // server would normally come from a different port. Run finishes the first request before the
    // second starts, so its connection is free to be used again.
    EXPECT_EQ(quick[0].remotePort, quick[1].remotePort)
        << "the second request used the kept-alive connection";
}

TEST_F(HttpClientTest, ClosingTheClientFinishesPendingRequests)
{
    ASSERT_TRUE(server.running());
    server.Answer("/slow", FaultAnswer::Slow(5, FaultAnswer::Json(200, "{}")));
    Engine::Task<HttpResponse> pending = client->Send(Get(server.Url("/slow")));
    // A few frames let the request get under way, while the delay of 5 seconds keeps it unfinished
    // when the client is closed.
    loop->RunFrames(3);
    EXPECT_FALSE(pending.IsCompleted());
    client.reset();
    // No frame runs between the reset and this check, so destroying the client must itself
    // complete the task. A coroutine waiting on it would otherwise never resume.
    ASSERT_TRUE(pending.IsCompleted());
    EXPECT_EQ(pending.Result().status, 0);
    EXPECT_EQ(pending.Result().error, "Request cancelled: the HTTP client was closed");
    loop->RunFrames(2); // the frame hook is gone with the client
}

TEST_F(HttpClientTest, HttpsTrustsTheLocalCertificateOnlyThroughTheSetting)
{
    ASSERT_TRUE(std::filesystem::exists(kCertFile)) << "./dev setup makes " << kCertFile;
    FaultServer secure(kCertFile, kKeyFile);
    ASSERT_TRUE(secure.running());
    secure.Answer("/hello", FaultAnswer::Json(200, R"({"tls":true})"));
    struct Case
    {
        std::string name;
        std::string caFile;
        int status;
    };
    // Both cases ask the same server for the same path and differ only in caFile, so the change
    // from 200 to 0 can only come from that setting.
    const Case cases[] = {
        {"trusted by the setting", kCertFile, 200},
        {"system trust store only", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request = Get(secure.Url("/hello"));
        request.caFile = c.caFile;
        const HttpResponse response = Run(request);
        EXPECT_EQ(response.status, c.status) << response.error;
        EXPECT_EQ(response.body, c.status == 200 ? R"({"tls":true})" : "");
    }
}

TEST_F(HttpClientTest, FaultServerAnswersInTurnAndRepeatsTheLast)
{
    ASSERT_TRUE(server.running());
    server.AnswerInTurn("/vault", {FaultAnswer::ServerError(503), FaultAnswer::Json(200, R"({"coins":5})")});
    // Two answers are queued but three requests are made: the third gets the 200 again because the
    // last answer repeats.
    const int expected[] = {503, 200, 200};
    for (int status : expected)
        EXPECT_EQ(Run(Get(server.Url("/vault"))).status, status);
    EXPECT_EQ(Run(Get(server.Url("/never-told"))).status, 404);
}

TEST_F(HttpClientTest, AHopToAnotherOriginCarriesNoneOfTheCallersCredentials)
{
    FaultServer other; // another port is another origin
    ASSERT_TRUE(server.running() && other.running());
    // The request goes from "/here" to "/there" on one origin, then to "/away" on the other
    // server, and ends at "/back" on the first. That covers a hop within the origin, one out of it
    // and one back.
    server.Answer("/here", FaultAnswer::Redirect("/there"));
    server.Answer("/there", FaultAnswer::Redirect(other.Url("/away")));
    other.Answer("/away", FaultAnswer::Redirect(server.Url("/back")));
    server.Answer("/back", FaultAnswer::Json(200, R"({"back":1})"));
    HttpRequest request = Get(server.Url("/here"));
    request.headers = {{"Accept", "application/json"},
                       {"User-Agent", "walker"},
                       {"X-Api-Key", "k-123"},
                       {"X-Device-Secret", "s-456"},
                       {"Authorization", "Bearer t-789"}};

    const HttpResponse response = Run(request);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, R"({"back":1})");
    EXPECT_EQ(response.finalUrl, server.Url("/back"));

    const auto within = server.ReceivedAt("/there");
    ASSERT_EQ(within.size(), 1u);
    EXPECT_EQ(within[0].Header("X-Api-Key"), "k-123") << "the same origin keeps them";
    const auto away = other.ReceivedAt("/away");
    ASSERT_EQ(away.size(), 1u);
    EXPECT_EQ(away[0].Header("Accept"), "application/json");
    EXPECT_EQ(away[0].Header("User-Agent"), "walker");
    const auto back = server.ReceivedAt("/back");
    ASSERT_EQ(back.size(), 1u);
    // The last hop returns to the origin the credentials were meant for, yet they must not
    // reappear there: the hop before it was chosen by the other server.
    for (const char* secret : {"X-Api-Key", "X-Device-Secret", "Authorization"}) {
        EXPECT_EQ(away[0].Header(secret), "") << secret;
        EXPECT_EQ(back[0].Header(secret), "") << secret << ": once gone, they stay gone";
    }
}

TEST_F(HttpClientTest, RedirectsChangeTheMethodAsABrowserDoes)
{
    ASSERT_TRUE(server.running());
    server.Answer("/landed", FaultAnswer::Json(200, "{}"));
    struct Case
    {
        int status;
        const char* method;
        const char* sentOn;
        bool keepsBody;
    };
    // A POST becomes a GET on 301 and 302, and a PUT does so on 303; the body and its Content-Type
    // are then dropped. A PUT keeps its method on 302, and 307 and 308 keep method and body.
    const Case cases[] = {
        {301, "POST", "GET", false}, {302, "POST", "GET", false}, {303, "PUT", "GET", false},
        {302, "PUT", "PUT", true},   {307, "POST", "POST", true}, {308, "DELETE", "DELETE", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.method);
        const std::string path = "/moved/" + std::to_string(&c - cases);
        server.Answer(path, FaultAnswer::Redirect("/landed", c.status));
        HttpRequest request = Get(server.Url(path));
        request.method = c.method;
        request.body = R"({"n":1})";
        request.headers = {{"Content-Type", "application/json"}};
        const HttpResponse response = Run(request);
        EXPECT_EQ(response.status, 200) << response.error;
        // All cases land on the same path. They run one at a time, so the last entry belongs to
        // the current case once the 200 above has shown that it got there.
        const auto landed = server.ReceivedAt("/landed");
        ASSERT_FALSE(landed.empty());
        EXPECT_EQ(landed.back().method, c.sentOn);
        EXPECT_EQ(landed.back().body, c.keepsBody ? R"({"n":1})" : "");
        EXPECT_EQ(landed.back().Header("Content-Type"), c.keepsBody ? "application/json" : "");
    }
}

TEST_F(HttpClientTest, WithoutRedirectsTheRedirectIsTheAnswer)
{
    FaultServer other;
    ASSERT_TRUE(server.running() && other.running());
    server.Answer("/moved", FaultAnswer::Redirect(other.Url("/new")));
    HttpRequest request = Get(server.Url("/moved"));
    // A limit of 0 means that the redirect is itself the answer, with its status and Location
    // kept. This differs from running over a positive limit, which gives status 0.
    request.maxRedirects = 0;
    request.headers = {{"X-Api-Key", "k-123"}};

    const HttpResponse response = Run(request);
    EXPECT_EQ(response.status, 302);
    EXPECT_EQ(response.Header("Location"), other.Url("/new"));
    EXPECT_EQ(response.error, "HTTP 302 Found: the redirect was not followed");
    EXPECT_EQ(response.finalUrl, server.Url("/moved"));
    EXPECT_TRUE(other.Received().empty());
}

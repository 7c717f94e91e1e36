/*
 * Sends requests from SessionApi to a local fault server and checks what the caller gets, what the
 * server saw and what was logged. A typed AsyncRequest is bound to a session, MakeApiCall returns
 * a task, and the fixture drives that task to its end. The outcome can be a payload, an error, a
 * response with neither, an empty optional when no session is bound, or an exception for an
 * unreadable error body. Retry waits are measured on the engine's clock. Captured log lines pile
 * up, so loops that check them clear them before each case.
 */
#include "online/async_request.h"
#include "online/payout_messages.h"
#include "online/session_api.h"
#include "online/wallet_messages.h"

#include "engine/random.h"

#include "fault_server.h"
#include "online_test_fixture.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Online;
using Testing::FaultAnswer;
using Testing::FaultServer;

namespace {

const std::string kDeviceSecret = "d3v1c3-s3cr3t-0123456789abcdef0123456789abcdef0123456789abcdef0123";

// A one-endpoint request against the fault server, and the engine times at which the server answered.
class SessionApiTest : public OnlineTest
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to call a
    // server that did not start.
    void SetUp() override { ASSERT_TRUE(server.running()); }

    // The version reaches the session through the keys, which are passed at construction; a test
    // that needs another version therefore builds a new session instead of changing this one.
    std::shared_ptr<SessionApi> Session(std::string i_version = "2.10.4")
    {
        return std::make_shared<SessionApi>("player-1", "gaid-1", server.BaseUrl(),
                                            Keys(server.BaseUrl(), i_version), kDeviceSecret, http);
    }

    // Makes a fresh endpoint for each call, so calls through here do not queue for one endpoint's
    // slot. The session member is read at the call, so replacing it takes effect from the next
    // one. i_array tells the endpoint to expect a bare array and wrap it into arrayContainer.
    template <class TResult>
    std::optional<AsyncResponse<TResult>> CallOnce(const std::string& i_path, bool i_array = false)
    {
        AsyncRequest<EmptyRequest, TResult> endpoint(i_path, ApiMethodType::GET, i_array);
        endpoint.SetUserSession(session);
        return Run(endpoint.MakeApiCall());
    }

    // Order matters: members are built in declaration order, and the session's initialiser asks
    // the server for its address. Destruction runs the other way, so the fixture lets go of its
    // session before the server goes.
    FaultServer server;
    std::shared_ptr<SessionApi> session = Session();
};

TEST_F(SessionApiTest, ServerErrorsClimbTheRetryLadderOnTheGameClockThenFailWithTheServicesError)
{
    server.Answer("/vault", FaultAnswer::ServerError(503, R"({"err":"busy","code":7})"));
    AsyncRequest<EmptyRequest, Balance> endpoint("/vault", ApiMethodType::GET, false);
    endpoint.SetUserSession(session);
    const double start = Now();
    // The task is kept instead of handed to Run, because AwaitNotingAnswers must note the game
    // time of the answers while the call is still pending.
    Engine::Task<std::optional<AsyncResponse<Balance>>> call = endpoint.MakeApiCall();

    const std::vector<double> answeredAt =
        AwaitNotingAnswers(call, [&] { return server.ReceivedAt("/vault").size(); });
    ASSERT_TRUE(call.IsCompletedSuccessfully());

    ASSERT_EQ(answeredAt.size(), 5u) << "attempts 1 to 5";
    // Each wait is five times the one before, 5 to 625 s, 780 s in sum, which is the lower bound
    // checked on the total. The 1.5 s of slack leaves room for frames and the round trip.
    const double waits[] = {5, 25, 125, 625};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(answeredAt[i + 1] - answeredAt[i], waits[i]);
        EXPECT_LT(answeredAt[i + 1] - answeredAt[i], waits[i] + 1.5);
        EXPECT_TRUE(Engine::Debug::HasLine(
            "[Online] Server error, retrying call with exponential backoff. \nAttempt: " +
            std::to_string(i + 1) + " wait time: " + std::to_string(static_cast<int>(waits[i] * 1000))));
    }
    // The fifth attempt is the last: it announces no further wait, and its error body becomes the
    // response.
    EXPECT_FALSE(Engine::Debug::HasLine("Attempt: 5"));
    EXPECT_GE(Now() - start, 780.0);

    const auto& response = call.Result();
    ASSERT_TRUE(response);
    EXPECT_FALSE(response->payload);
    ASSERT_TRUE(response->error);
    EXPECT_EQ(response->error->err, "busy");
    EXPECT_EQ(response->error->code, 7);
    // One result line for five attempts: the status is logged for the call as a whole, not for
    // each attempt.
    EXPECT_EQ(Engine::Debug::CountLines("[Online] Api call [Online.Balance]: 503"), 1u);
    EXPECT_FALSE(Engine::Debug::HasLine("Failing without an error?"));
}

TEST_F(SessionApiTest, FailuresWithoutRetryArriveAsEndpointErrors)
{
    // Below the 3 s delay of the slow case, so that case times out instead of succeeding.
    session->requestTimeoutSeconds = 1;
    struct Case
    {
        std::string name;
        FaultAnswer answer;
        // The code the caller sees: the service's own code if the body has an error record,
        // otherwise the HTTP status, or 0 when no complete answer came. So a 409 with code 120
        // arrives as 120, and a bare 404 as 404.
        int code;
        std::string err; // a prefix
        bool withoutErrorRecord;
    };
    const Case cases[] = {
        {"204 is not a success", FaultAnswer::NoContent(), 204, "", true},
        {"404 with an empty body", FaultAnswer::NotFoundEmpty(), 404, "HTTP 404 Not Found", true},
        {"403 with the service's error", FaultAnswer::Forbidden(R"({"err":"barred","code":403})"), 403,
         "barred", false},
        {"409 with a service code", FaultAnswer::Json(409, R"({"err":"claimed","code":120,"extra":1})"), 120,
         "claimed", false},
        {"time-out", FaultAnswer::Slow(3, FaultAnswer::Json(200, R"({"amount":1})")), 0,
         "Operation timed out", true},
        {"connection dropped mid-answer", FaultAnswer::DropConnection(), 0, "transfer closed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Debug::ClearCaptured();
        // The index comes from the address, so c has to be a reference into the array. A path per
        // case keeps the request count below to that case alone.
        const std::string path = "/case/" + std::to_string(&c - cases);
        server.Answer(path, c.answer);
        const auto response = CallOnce<Balance>(path);
        ASSERT_TRUE(response);
        EXPECT_FALSE(response->payload);
        ASSERT_TRUE(response->error);
        EXPECT_EQ(response->error->code, c.code);
        EXPECT_TRUE(response->error->err.starts_with(c.err)) << response->error->err;
        // Every text starts with the empty prefix, so the 204 case needs this exact comparison to
        // test anything.
        if (c.err.empty()) {
            EXPECT_EQ(response->error->err, "");
        }
        // A timed-out answer may not be recorded yet; one that is must be the only one.
        EXPECT_LE(server.ReceivedAt(path).size(), 1u) << "never retried";
        // The logged status is 0 where no complete answer arrived, even though the slow case wraps
        // a 200.
        const int status = c.answer.delaySeconds > 0 || c.answer.dropConnection ? 0 : c.answer.status;
        EXPECT_TRUE(Engine::Debug::HasLine("[Online] Api call [Online.Balance]: " + std::to_string(status)));
        EXPECT_EQ(Engine::Debug::HasLine("[Online] Failing without an error?"), c.withoutErrorRecord);
        EXPECT_FALSE(Engine::Debug::HasLine("retrying"));
    }
}

// The identity headers (the key, the token, the install's secret) go to the service and nowhere else.
TEST_F(SessionApiTest, ARedirectIsAFailureAndItsTargetNeverSeesTheIdentity)
{
    FaultServer elsewhere; // another port: another origin
    ASSERT_TRUE(elsewhere.running());
    // Both targets hold a good answer, so a followed redirect would show up as a payload here and
    // as a recorded request at the end.
    elsewhere.Answer("/vault", FaultAnswer::Json(200, R"({"amount":1,"currency":"coins"})"));
    server.Answer("/vault", FaultAnswer::Json(200, R"({"amount":2,"currency":"coins"})"));
    // The second case stays on the service's own origin: even there a redirect counts as a
    // failure, and its 307 is the code the caller gets.
    const std::pair<std::string, FaultAnswer> cases[] = {
        {"/to-another-origin", FaultAnswer::Redirect(elsewhere.Url("/vault"))},
        {"/within-the-service", FaultAnswer::Redirect("/vault", 307)},
    };
    for (const auto& [path, answer] : cases) {
        SCOPED_TRACE(path);
        Engine::Debug::ClearCaptured();
        server.Answer(path, answer);
        const auto response = CallOnce<Balance>(path);
        ASSERT_TRUE(response);
        EXPECT_FALSE(response->payload);
        ASSERT_TRUE(response->error);
        EXPECT_EQ(response->error->code, answer.status);
        EXPECT_NE(response->error->err.find("redirect was not followed"), std::string::npos)
            << response->error->err;
        EXPECT_TRUE(Engine::Debug::HasLine("service calls follow none"));
        EXPECT_EQ(server.ReceivedAt(path).size(), 1u) << "never retried";
    }
    EXPECT_TRUE(elsewhere.Received().empty());
    EXPECT_TRUE(server.ReceivedAt("/vault").empty());
}

TEST_F(SessionApiTest, SuccessfulAnswersAreReadIntoTheResultAndBareArraysAreWrapped)
{
    server.Answer("/empty-log", FaultAnswer::BareArray("[]"));
    server.Answer("/log",
                  FaultAnswer::BareArray(
                      R"([{"type":"paypalDynamic","value":{"amount":-500000,"currency":"coins"},)"
                      R"("extra":{"categoryId":1,"optionId":1,"status":"pending","amount":5.0},)"
                      R"("created_at":"2024-05-01T12:34:56Z","unknown":[1,2]},{"type":"transfer"}])"));
    // The largest 32-bit value must still be read; the next test refuses 2147483648, one more.
    server.Answer("/balance",
                  FaultAnswer::Json(200, R"({"amount":2147483647,"currency":"coins","more":{}})"));

    const auto empty = CallOnce<WalletLog>("/empty-log", true);
    ASSERT_TRUE(empty && empty->payload);
    EXPECT_FALSE(empty->error);
    EXPECT_TRUE(empty->payload->arrayContainer.empty());
    EXPECT_EQ(empty->payload->uri, server.Url("/empty-log"));

    const auto log = CallOnce<WalletLog>("/log", true);
    ASSERT_TRUE(log && log->payload);
    ASSERT_EQ(log->payload->arrayContainer.size(), 2u);
    const WalletLog::Entry& payout = log->payload->arrayContainer[0];
    EXPECT_EQ(payout.type, "paypalDynamic");
    EXPECT_EQ(payout.value.amount, -500000);
    EXPECT_EQ(payout.extra.status, "pending");
    EXPECT_DOUBLE_EQ(payout.extra.amount, 5.0);
    EXPECT_EQ(TimerUtility::ConvertToTimestamp(payout.CreatedAt()), 1714566896);
    EXPECT_EQ(log->payload->arrayContainer[1].value.currency, "") << "absent members keep their defaults";

    const auto balance = CallOnce<Balance>("/balance");
    ASSERT_TRUE(balance && balance->payload);
    EXPECT_EQ(balance->payload->amount, 2147483647);
    EXPECT_EQ(balance->payload->currency, "coins");
}

TEST_F(SessionApiTest, An200ThatCannotBeReadIsASuccessWithoutPayload)
{
    // In these cases payload and error are both empty, so a caller that tests only error would
    // take them for usable. The array [1,2] fails because this endpoint was not told to expect
    // one.
    const std::pair<std::string, FaultAnswer> cases[] = {
        {"/malformed", FaultAnswer::MalformedJson()},
        {"/wrong-type", FaultAnswer::Json(200, R"({"amount":"twelve","currency":"coins"})")},
        {"/out-of-range", FaultAnswer::Json(200, R"({"amount":2147483648,"currency":"coins"})")},
        {"/not-an-object", FaultAnswer::Json(200, R"([1,2])")},
        {"/empty", FaultAnswer::Json(200, "")},
    };
    for (const auto& [path, answer] : cases) {
        SCOPED_TRACE(path);
        Engine::Debug::ClearCaptured();
        server.Answer(path, answer);
        const auto response = CallOnce<Balance>(path);
        ASSERT_TRUE(response);
        EXPECT_FALSE(response->payload);
        EXPECT_FALSE(response->error);
        EXPECT_TRUE(Engine::Debug::HasLine("[Online] Could not read the answer as Online.Balance"));
    }
}

TEST_F(SessionApiTest, AnUnreadableErrorBodyFailsTheCallAsAWholeAndFreesTheEndpoint)
{
    // A 502 can be retried, as the idempotency test shows, but a body that cannot be read as an
    // error record ends the call with an exception after one attempt. The second answer is left
    // for the queued call.
    server.AnswerInTurn("/vault", {FaultAnswer::ServerError(502, "<html>bad gateway</html>"),
                                   FaultAnswer::Json(200, R"({"amount":3,"currency":"coins"})")});
    AsyncRequest<EmptyRequest, Balance> endpoint("/vault", ApiMethodType::GET, false);
    endpoint.SetUserSession(session);

    Engine::Task<std::optional<AsyncResponse<Balance>>> failing = endpoint.MakeApiCall();
    // Started while the first call still holds the slot, so it can only run if the slot is
    // released on the exception path as well.
    Engine::Task<std::optional<AsyncResponse<Balance>>> queued = endpoint.MakeApiCall();
    ASSERT_TRUE(Await(failing));
    EXPECT_TRUE(failing.IsFaulted());
    EXPECT_THROW(failing.Result(), UnreadableErrorAnswer);
    EXPECT_FALSE(Engine::Debug::HasLine("retrying"));

    const auto next = Run(queued);
    ASSERT_TRUE(next && next->payload) << "the endpoint's slot was released";
    EXPECT_EQ(next->payload->amount, 3);
    EXPECT_FALSE(endpoint.requestSemaphore.IsLocked());
    EXPECT_EQ(server.ReceivedAt("/vault").size(), 2u);
}

TEST_F(SessionApiTest, CallsOfOneEndpointGoOutOneAfterTheOtherWhileOtherEndpointsRunBeside)
{
    // The 0.3 s delay keeps the first call in flight while the others are started; without it the
    // order checked below would prove little.
    server.Answer("/slow",
                  FaultAnswer::Slow(0.3, FaultAnswer::Json(200, R"({"amount":1,"currency":"coins"})")));
    server.Answer("/other", FaultAnswer::Json(200, R"({"amount":2,"currency":"coins"})"));
    AsyncRequest<EmptyRequest, Balance> slow("/slow", ApiMethodType::GET, false);
    AsyncRequest<EmptyRequest, Balance> other("/other", ApiMethodType::GET, false);
    slow.SetUserSession(session);
    other.SetUserSession(session);

    Engine::Task<std::optional<AsyncResponse<Balance>>> first = slow.MakeApiCall();
    Engine::Task<std::optional<AsyncResponse<Balance>>> second = slow.MakeApiCall();
    Engine::Task<std::optional<AsyncResponse<Balance>>> beside = other.MakeApiCall();
    ASSERT_TRUE(Await(first) && Await(second) && Await(beside));

    const auto seen = server.ReceivedAt("/slow");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_GE(seen[1].arrived, seen[0].answered) << "the second call waited for the first";
    const auto besideSeen = server.ReceivedAt("/other");
    ASSERT_EQ(besideSeen.size(), 1u);
    EXPECT_LT(besideSeen[0].arrived, seen[0].answered) << "another endpoint does not wait";
    EXPECT_EQ(first.Result()->payload->amount, 1);
    EXPECT_EQ(second.Result()->payload->amount, 1);
}

TEST_F(SessionApiTest, RequestsCarryTheIdentityHeadersAndTheJsonBodyAndLogNoSecret)
{
    server.Answer("/transfer", FaultAnswer::Json(200, "{}"));
    AsyncRequest<VaultTransferRequest, EmptyResponse> transfer("/transfer", ApiMethodType::POST, false);
    transfer.SetUserSession(session);
    VaultTransferRequest request;
    request.reason = "transfer";
    request.value.amount = 5;
    request.value.currency = "coins";
    ASSERT_TRUE(Run(transfer.MakeApiCall(request)));

    const auto seen = server.ReceivedAt("/transfer");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, R"({"reason":"transfer","value":{"amount":5,"currency":"coins"}})");
    const Online::ApiKeys keys = Keys(server.BaseUrl());
    // Several values go out under more than one name: the player id under X-User-Id,
    // X-JustTrack-Uuid and X-User-Uuid, the version with its dots and without. A change to such a
    // value must reach all of its names.
    const std::pair<const char*, std::string> expected[] = {
        {"Content-Type", "application/json"},
        {"Accept", "application/json"},
        {"Version", "2.10.4"},
        {"X-Client-Id", keys.packageName},
        {"X-Client-Token", keys.appToken},
        {"X-User-Id", "player-1"},
        {"X-Locale", "en"},
        {"X-Client-Version", "2.10.4"},
        {"X-Api-Key", keys.prodKey},
        {"X-JustTrack-Uuid", "player-1"},
        {"X-JustTrack-ClientId", keys.packageName},
        {"X-Advertiser-Id", "gaid-1"},
        {"X-App-Id", keys.packageName},
        {"X-App-Token", keys.appToken},
        {"X-App-Version", "2104"},
        {"X-Bundle-Version", "2104"},
        {"X-User-Uuid", "player-1"},
        {"X-Device-Secret", kDeviceSecret},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(seen[0].Header(name), value) << name;

    // Number 1 holds because the fixture makes a new session for the test. The POST body is logged
    // in full, so a secret put into a request record would reach the log.
    EXPECT_TRUE(Engine::Debug::HasLine("[Online] Request 1 is POST: " + seen[0].body));
    EXPECT_TRUE(Engine::Debug::HasLine("[Online] Player id: player-1"));
    EXPECT_TRUE(Engine::Debug::HasLine("[Online] Setting app id: com.reelvault.game"));
    EXPECT_TRUE(Engine::Debug::HasLine("[Online] App version: 2.10.4"));
    for (const Engine::LogLine& line : Engine::Debug::CapturedLines()) {
        EXPECT_EQ(line.text.find(keys.prodKey), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(keys.appToken), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(kDeviceSecret), std::string::npos) << line.text;
    }
}

TEST_F(SessionApiTest, OneCallsRetriesCarryOneIdempotencyKeyAndEachNewCallANewOne)
{
    server.AnswerInTurn("/transfer", {FaultAnswer::ServerError(503), FaultAnswer::ServerError(502),
                                      FaultAnswer::Json(200, "{}")});
    AsyncRequest<VaultTransferRequest, EmptyResponse> transfer("/transfer", ApiMethodType::POST, false);
    transfer.SetUserSession(session);
    VaultTransferRequest request;
    request.reason = "transfer";
    request.value.amount = 5;
    request.value.currency = "coins";
    // The game's generator draws the reel stops: taking keys must leave its sequence as it was.
    Engine::Random::InitState(20240501);
    // A copy of the generator's state, taken after seeding. Drawing one number from each at the
    // end gives equal values if the calls took nothing from the game's sequence.
    Engine::Xoshiro256 untouched = Engine::Random::Generator();
    ASSERT_TRUE(Run(transfer.MakeApiCall(request), 60)); // two retries, 5 and 25 s of game time
    ASSERT_TRUE(Run(transfer.MakeApiCall(request)));
    ASSERT_TRUE(Run(transfer.MakeApiCall(request)));
    EXPECT_EQ(Engine::Random::Generator().Next(), untouched.Next());

    const auto seen = server.ReceivedAt("/transfer");
    ASSERT_EQ(seen.size(), 5u) << "three attempts of the first call, one of each other";
    const std::string first = seen[0].Header("Idempotency-Key");
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    // Requests 0 to 2 belong to the first call, 3 and 4 to the later two. Key and body must stay
    // the same over the retries so that a repeat can be told from a new action.
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(seen[i].Header("Idempotency-Key"), first) << "retry " << i;
        EXPECT_EQ(seen[i].body, seen[0].body);
    }
    // The set drops duplicates, so three entries mean three different keys.
    std::set<std::string> keys{first, seen[3].Header("Idempotency-Key"), seen[4].Header("Idempotency-Key")};
    EXPECT_EQ(keys.size(), 3u) << "each call is its own action, even with the same body";
    EXPECT_EQ(seen[3].Header("Idempotency-Key").size(), 32u);

    // Reads carry none.
    server.Answer("/vault", FaultAnswer::Json(200, R"({"amount":1,"currency":"coins"})"));
    ASSERT_TRUE(CallOnce<Balance>("/vault"));
    EXPECT_EQ(server.ReceivedAt("/vault").back().Header("Idempotency-Key"), "");
}

TEST_F(SessionApiTest, EachMethodIsSentAndLoggedAsItsKindAndEmptyRequestsGoAsAnEmptyObject)
{
    server.Answer("/m", FaultAnswer::Json(200, "{}"));
    struct Case
    {
        ApiMethodType type;
        const char* method;
        const char* body;
        const char* logged; // after "Request n"; empty: not logged
    };
    // GET goes without a body and the other kinds send {}. PUT leaves no request line in the log,
    // and a kind given as the bare number 2 is sent and logged as GET.
    const Case cases[] = {
        {ApiMethodType::GET, "GET", "", " is GET"},
        {ApiMethodType::POST, "POST", "{}", " is POST: {}"},
        {ApiMethodType::PUT, "PUT", "{}", ""},
        {ApiMethodType::DELETE, "DELETE", "{}", " is DELETE"},
        {static_cast<ApiMethodType>(2), "GET", "", " is GET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        Engine::Debug::ClearCaptured();
        AsyncRequest<EmptyRequest, EmptyResponse> endpoint("/m", c.type, false);
        endpoint.SetUserSession(session);
        // The session is shared by the loop and counts on from case to case, so the expected
        // number is worked out before the call: one more than the last.
        const int number = session->currentRequest + 1;
        ASSERT_TRUE(Run(endpoint.MakeApiCall()));
        const auto seen = server.ReceivedAt("/m");
        EXPECT_EQ(seen.back().method, c.method);
        EXPECT_EQ(seen.back().body, c.body);
        EXPECT_EQ(session->currentRequest, number);
        const std::string request = "[Online] Request " + std::to_string(number);
        if (*c.logged) {
            EXPECT_TRUE(Engine::Debug::HasLine(request + c.logged));
        } else {
            EXPECT_FALSE(Engine::Debug::HasLine(request));
        }
    }
}

TEST_F(SessionApiTest, VersionHeadersDropEveryDot)
{
    server.Answer("/v", FaultAnswer::Json(200, "{}"));
    // Dropping the dots loses the grouping: 2.10.4 and 21.0.4 would both become 2104. The dotted
    // form still travels in Version and X-Client-Version.
    const std::pair<std::string, std::string> versions[] = {{"2.10.4", "2104"}, {"1.2.3", "123"}, {"7", "7"}};
    for (const auto& [dotted, plain] : versions) {
        session = Session(dotted);
        ASSERT_TRUE(CallOnce<EmptyResponse>("/v"));
        const auto seen = server.ReceivedAt("/v").back();
        EXPECT_EQ(seen.Header("X-App-Version"), plain);
        EXPECT_EQ(seen.Header("X-Bundle-Version"), plain);
        EXPECT_EQ(seen.Header("Version"), dotted);
        EXPECT_EQ(seen.Header("X-Client-Version"), dotted);
    }
}

TEST_F(SessionApiTest, ACallBeforeASessionIsBoundEndsAtOnceWithNoResponse)
{
    AsyncRequest<EmptyRequest, Balance> endpoint("/vault", ApiMethodType::GET, false);
    Engine::Task<std::optional<AsyncResponse<Balance>>> call = endpoint.MakeApiCall();
    // No session means no request and no wait: the task is complete before a frame runs and holds
    // an empty optional, which differs from a response with an error.
    ASSERT_TRUE(call.IsCompletedSuccessfully()) << "no frame needed";
    EXPECT_FALSE(call.Result().has_value());
    EXPECT_TRUE(Engine::Debug::HasLine("[Online] No internal api set"));
    EXPECT_TRUE(server.Received().empty());
}

TEST_F(SessionApiTest, AnHttpsServiceIsTrustedThroughTheCaFileSettingOnly)
{
    const std::string certFile = std::string(REELVAULT_SOURCE_DIR) + "/.local/tls/server.crt";
    const std::string keyFile = std::string(REELVAULT_SOURCE_DIR) + "/.local/tls/server.key";
    ASSERT_TRUE(std::filesystem::exists(certFile)) << "./dev setup makes " << certFile;
    FaultServer secure(certFile, keyFile);
    ASSERT_TRUE(secure.running());
    secure.Answer("/balance", FaultAnswer::Json(200, R"({"amount":4,"currency":"coins"})"));
    // Both rounds call the same server with the same certificate, so the difference in outcome
    // comes from the caFile setting alone.
    for (const std::string& caFile : {certFile, std::string()}) {
        SCOPED_TRACE(caFile.empty() ? "system anchors" : "the setting");
        Online::ApiKeys keys = Keys(secure.BaseUrl());
        keys.caFile = caFile;
        session =
            std::make_shared<SessionApi>("player-1", "gaid-1", secure.BaseUrl(), keys, kDeviceSecret, http);
        const auto response = CallOnce<Balance>("/balance");
        ASSERT_TRUE(response);
        if (caFile.empty()) {
            ASSERT_TRUE(response->error);
            EXPECT_EQ(response->error->code, 0) << "the certificate is refused";
        } else {
            ASSERT_TRUE(response->payload);
            EXPECT_EQ(response->payload->amount, 4);
        }
    }
}

} // namespace

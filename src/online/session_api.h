#pragma once

#include "engine/debug.h"
#include "engine/task.h"
#include "online/api_keys.h"
#include "online/endpoint_error.h"
#include "online/message_codec.h"
#include "platform/http/http_client.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace Online {

enum class ApiMethodType : int32_t
{
    POST = 1,
    GET = 3,
    PUT = 5,
    DELETE = 6,
};

// What a redirect answer of an endpoint means. Service calls follow none, so the identity headers never
// reach another address.
enum class RedirectAnswer
{
    Failure,
    // The answer points at the payment provider's login, whose address is the result: that page is fetched
    // without any of the identity headers, as the web view will open it.
    LoginPage,
};

// An error answer whose body is not an EndpointError: the call fails as a whole (its task faults).
class UnreadableErrorAnswer : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One client session with one service: a base URL and the player's identity. It builds each request with
// the identity headers and a JSON body, sends it, retries server errors with growing waits on the
// engine's clock, and turns the answer into a result or an EndpointError. Header values are never logged.
class SessionApi
{
public:
    // i_deviceSecret is the per-install secret the back end asks for beside the user id (X-Device-Secret).
    // Sessions may share one HTTP client (a connection pool); without one the session makes its own on
    // the running engine.
    SessionApi(std::string i_playerId, std::string i_gaid, std::string i_baseUrl, ApiKeys i_apiKeys,
               std::string i_deviceSecret = {}, std::shared_ptr<Platform::HttpClient> i_http = nullptr);

    int32_t currentRequest = 0;
    // The time-out of one HTTP attempt; none when 0 or less.
    int32_t requestTimeoutSeconds = 15;

    const std::string& ServerUrl() const { return baseUrl; }
    const std::string& playerId() const { return player; }

    static constexpr const char* IdempotencyKeyHeader = "Idempotency-Key";

    // The request for one attempt, not yet sent; a POST carries i_idempotencyKey unless it is empty.
    template <class TRequest>
    Platform::HttpRequest CreateWebRequest(const std::string& i_api, ApiMethodType i_requestType,
                                           TRequest& i_request, const std::string& i_idempotencyKey = {})
    {
        if (!CarriesBody(i_requestType)) return BuildRequest(i_api, i_requestType, nullptr, {});
        const std::string body = MessageCodec<TRequest>::Write(i_request);
        return BuildRequest(i_api, i_requestType, &body, i_idempotencyKey);
    }

    // 32 hexadecimal digits (128 bits) from the operating system's secure random source, never from the
    // game's generator, whose draws the reel stops and replays depend on; empty when the source fails.
    static std::string NewIdempotencyKey();

    // Sends the request and calls exactly one of the callbacks once before the task finishes, unless the
    // task faults (UnreadableErrorAnswer). Answers of 500 and above are tried again from `attempt` up to
    // attempt 5, after waits of 5^attempt seconds. A POST is one action of the player: every attempt of
    // the call carries the same Idempotency-Key, and the next call a new one, so the back end applies it
    // once however many attempts reach it. A redirect is a failure (code = its status) unless
    // i_redirect says it leads to the login page. An action the caller tries again itself after a failed
    // call gives its own i_idempotencyKey, the same on each try.
    template <class TRequest, class TResult>
    Engine::Task<void> MakeApiCall(std::string i_api, std::shared_ptr<TRequest> i_request,
                                   std::function<void(std::optional<TResult>)> i_resultCallback,
                                   std::function<void(EndpointError)> i_errorCallback,
                                   ApiMethodType i_requestType, bool i_isResponseContainerlessArray,
                                   int i_attempt, RedirectAnswer i_redirect = RedirectAnswer::Failure,
                                   std::string i_idempotencyKey = {});

private:
    static constexpr int kLastRetriedAttempt = 4;

    static bool CarriesBody(ApiMethodType i_type)
    {
        return i_type == ApiMethodType::POST || i_type == ApiMethodType::PUT ||
               i_type == ApiMethodType::DELETE;
    }

    Platform::HttpRequest BuildRequest(const std::string& i_api, ApiMethodType i_requestType,
                                       const std::string* i_body, const std::string& i_idempotencyKey);
    // The error a failed answer's body carries; none when there is no body or no error text. Throws
    // UnreadableErrorAnswer for a body that is not an error record.
    static std::optional<EndpointError> ErrorOfAnswer(const Platform::HttpResponse& i_response);
    static int64_t RetryWaitMilliseconds(int i_attempt);
    static bool IsRedirect(int i_status) { return i_status >= 300 && i_status < 400; }
    // The page a login redirect points at, asked for without identity; none without a web address.
    std::optional<Platform::HttpRequest> LoginPageRequest(const Platform::HttpResponse& i_redirect) const;

    std::string player;
    std::string advertisingId;
    ApiKeys apiKeys;
    std::string baseUrl;
    std::string deviceSecret;
    std::shared_ptr<Platform::HttpClient> http;
};

template <class TRequest, class TResult>
Engine::Task<void> SessionApi::MakeApiCall(std::string i_api, std::shared_ptr<TRequest> i_request,
                                           std::function<void(std::optional<TResult>)> i_resultCallback,
                                           std::function<void(EndpointError)> i_errorCallback,
                                           ApiMethodType i_requestType, bool i_isResponseContainerlessArray,
                                           int i_attempt, RedirectAnswer i_redirect,
                                           std::string i_idempotencyKey)
{
    // The client outlives this call even if the session is let go meanwhile.
    const std::shared_ptr<Platform::HttpClient> client = http;
    const std::string idempotencyKey =
        i_requestType != ApiMethodType::POST ? std::string()
        : i_idempotencyKey.empty()           ? NewIdempotencyKey()
                                             : std::move(i_idempotencyKey);
    for (int attempt = i_attempt;; ++attempt) {
        Platform::HttpRequest request = CreateWebRequest(i_api, i_requestType, *i_request, idempotencyKey);
        const std::string address = request.url;
        Engine::Task<Platform::HttpResponse> sending = client->Send(std::move(request));
        Platform::HttpResponse response = co_await sending;
        if (i_redirect == RedirectAnswer::LoginPage && IsRedirect(response.status)) {
            if (std::optional<Platform::HttpRequest> page = LoginPageRequest(response)) {
                Engine::Task<Platform::HttpResponse> following = client->Send(std::move(*page));
                response = co_await following;
            }
        }

        std::optional<EndpointError> error = ErrorOfAnswer(response);
        if (response.status == 200) {
            const std::string text =
                i_isResponseContainerlessArray ? "{\"arrayContainer\":" + response.body + "}" : response.body;
            std::string why;
            std::optional<TResult> result = MessageCodec<TResult>::Read(text, &why);
            if (result)
                result->uri = response.finalUrl.empty() ? address : response.finalUrl;
            else
                Engine::Debug::LogError("[Online] Could not read the answer as " +
                                        std::string(MessageCodec<TResult>::Name()) + ": " + why);
            i_resultCallback(std::move(result));
            co_return;
        }
        if (response.status >= 500 && attempt <= kLastRetriedAttempt) {
            const int64_t wait = RetryWaitMilliseconds(attempt);
            Engine::Debug::LogWarning(
                "[Online] Server error, retrying call with exponential backoff. \nAttempt: " +
                std::to_string(attempt) + " wait time: " + std::to_string(wait));
            Engine::Task<void> waiting = Engine::Delay(static_cast<double>(wait) / 1000.0);
            co_await waiting;
            continue;
        }
        Engine::Debug::LogWarning("[Online] Api call [" + std::string(MessageCodec<TResult>::Name()) +
                                  "]: " + std::to_string(response.status));
        if (IsRedirect(response.status))
            Engine::Debug::LogWarning(
                "[Online] The service answered with a redirect; service calls follow none");
        if (!error) {
            Engine::Debug::LogWarning("[Online] Failing without an error?");
            error = EndpointError{response.error, response.status};
        }
        i_errorCallback(std::move(*error));
        co_return;
    }
}

} // namespace Online

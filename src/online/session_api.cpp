#include "online/session_api.h"

#include "engine/runtime.h"
#include "platform/http/url.h"
#include "platform/secure_hex.h"

#include <array>
#include <cstdio>

namespace Online {
namespace {

// "1.2.3" becomes "123", the form sent in X-App-Version and X-Bundle-Version; the other version
// headers keep the dots.
std::string WithoutDots(const std::string& i_version)
{
    std::string plain;
    for (char c : i_version)
        if (c != '.') plain += c;
    return plain;
}

// GET leaves the switch and shares the last return with values outside the enum, so the result is
// never null.
const char* MethodName(ApiMethodType i_type)
{
    switch (i_type) {
    case ApiMethodType::POST:
        return "POST";
    case ApiMethodType::PUT:
        return "PUT";
    case ApiMethodType::DELETE:
        return "DELETE";
    case ApiMethodType::GET:
        break;
    }
    return "GET";
}

} // namespace

SessionApi::SessionApi(std::string i_playerId, std::string i_gaid, std::string i_baseUrl, ApiKeys i_apiKeys,
                       std::string i_deviceSecret, std::shared_ptr<Platform::HttpClient> i_http)
    : player(std::move(i_playerId)), advertisingId(std::move(i_gaid)), apiKeys(std::move(i_apiKeys)),
      baseUrl(std::move(i_baseUrl)), deviceSecret(std::move(i_deviceSecret)), http(std::move(i_http))
{
    // Made here only when the caller passed no client, because MakeApiCall uses the pointer
    // without a check.
    if (!http) http = std::make_shared<Platform::HttpClient>(Engine::Runtime::Get());
}

std::string SessionApi::NewIdempotencyKey()
{
    std::optional<std::string> key = Platform::SecureRandomHex(16);
    // Sent without a key, a money move is refused by the back end: it cannot move twice.
    if (!key) Engine::Debug::LogError("[Online] No secure random source for an idempotency key");
    return key.value_or("");
}

Platform::HttpRequest SessionApi::BuildRequest(const std::string& i_api, ApiMethodType i_requestType,
                                               const std::string* i_body, const std::string& i_idempotencyKey)
{
    const int32_t n = ++currentRequest;
    Platform::HttpRequest request;
    request.url = baseUrl + i_api;
    // Anything but POST, PUT and DELETE is a GET without a body.
    if (i_body) {
        request.method = MethodName(i_requestType);
        request.body = *i_body;
    }
    if (!i_body)
        Engine::Debug::Log("[Online] Request " + std::to_string(n) + " is GET");
    else if (i_requestType == ApiMethodType::DELETE)
        Engine::Debug::Log("[Online] Request " + std::to_string(n) + " is DELETE");
    else if (i_requestType == ApiMethodType::POST)
        Engine::Debug::Log("[Online] Request " + std::to_string(n) + " is POST: " + request.body);

    Engine::Debug::Log("[Online] Player id: " + player);
    Engine::Debug::Log("[Online] Setting app id: " + apiKeys.packageName);
    Engine::Debug::Log("[Online] App version: " + apiKeys.version);

    const std::string plainVersion = WithoutDots(apiKeys.version);
    request.headers = {
        {"Content-Type", "application/json"},
        {"Accept", "application/json"},
        {"Version", apiKeys.version},
        {"X-Client-Id", apiKeys.packageName},
        {"X-Client-Token", apiKeys.appToken},
        {"X-User-Id", player},
        {"X-Locale", "en"},
        {"X-Client-Version", apiKeys.version},
        {"X-Api-Key", apiKeys.prodKey},
        {"X-JustTrack-Uuid", player},
        {"X-JustTrack-ClientId", apiKeys.packageName},
        {"X-Advertiser-Id", advertisingId},
        {"X-App-Id", apiKeys.packageName},
        {"X-App-Token", apiKeys.appToken},
        {"X-App-Version", plainVersion},
        {"X-Bundle-Version", plainVersion},
        {"X-User-Uuid", player},
        {"X-Device-Secret", deviceSecret},
    };
    if (i_body && i_requestType == ApiMethodType::POST && !i_idempotencyKey.empty())
        request.headers.push_back({IdempotencyKeyHeader, i_idempotencyKey});
    if (requestTimeoutSeconds > 0) request.timeoutSeconds = requestTimeoutSeconds;
    request.caFile = apiKeys.caFile;
    // The identity above is for the service alone: a redirect is its answer, never followed.
    request.maxRedirects = 0;
    return request;
}

std::optional<Platform::HttpRequest>
SessionApi::LoginPageRequest(const Platform::HttpResponse& i_redirect) const
{
    const std::string location = i_redirect.Header("Location");
    if (location.empty()) return std::nullopt;
    std::optional<std::string> page = Platform::ResolveUrl(i_redirect.finalUrl, location);
    if (!page) return std::nullopt;
    Platform::HttpRequest request;
    request.url = std::move(*page);
    request.headers = {{"Accept", "application/json"}};
    if (requestTimeoutSeconds > 0) request.timeoutSeconds = requestTimeoutSeconds;
    request.caFile = apiKeys.caFile;
    // The address is the login's credential: a failure logs its origin only.
    request.secretUrl = true;
    return request;
}

std::optional<EndpointError> SessionApi::ErrorOfAnswer(const Platform::HttpResponse& i_response)
{
    // A redirect's body is a page for browsers, never the service's error record.
    if (i_response.error.empty() || i_response.body.empty() || IsRedirect(i_response.status))
        return std::nullopt;
    std::string why;
    std::optional<EndpointError> error = EndpointError::FromJson(i_response.body, &why);
    if (!error) {
        Engine::Debug::LogError("[Online] The error answer " + std::to_string(i_response.status) +
                                " is not an error record: " + why);
        throw UnreadableErrorAnswer("error answer " + std::to_string(i_response.status) +
                                    " is not an error record: " + why);
    }
    return error;
}

int64_t SessionApi::RetryWaitMilliseconds(int i_attempt)
{
    // Attempt 0 waits 1000 ms, attempt 1 waits 5000 and attempt 4, the last that is retried,
    // 625000, a little over ten minutes.
    return static_cast<int64_t>(std::pow(5.0, i_attempt) * 1000.0);
}

} // namespace Online

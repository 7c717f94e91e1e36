#pragma once

#include "engine/async_lock.h"
#include "engine/debug.h"
#include "engine/task.h"
#include "online/async_response.h"
#include "online/session_api.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Online {

// One endpoint of a service: its path (relative to the session's base URL, may carry a query), method and
// answer shape. Its calls go to the network one at a time, in the order they were made.
template <class TRequest, class TResult> class AsyncRequest
{
public:
    AsyncRequest(std::string i_endpoint, ApiMethodType i_methodType, bool i_isResponseContainerlessArray,
                 RedirectAnswer i_redirectAnswer = RedirectAnswer::Failure)
        : endpoint(std::move(i_endpoint)), methodType(i_methodType),
          isResponseContainerlessArray(i_isResponseContainerlessArray), redirectAnswer(i_redirectAnswer)
    {
    }

    void SetUserSession(std::shared_ptr<SessionApi> i_internalApi) { internalApi = std::move(i_internalApi); }

    // None at all (neither payload nor error) when no session is bound; callers count that as a failure.
    // Faults when the service's error answer could not be read; the endpoint's slot is free again either way.
    // i_idempotencyKey: see SessionApi::MakeApiCall (empty: a new one for this call).
    Engine::Task<std::optional<AsyncResponse<TResult>>>
    MakeApiCall(std::optional<TRequest> i_request = std::nullopt, std::string i_idempotencyKey = {});

    const std::string endpoint;
    const ApiMethodType methodType;
    const bool isResponseContainerlessArray;
    const RedirectAnswer redirectAnswer;
    std::shared_ptr<SessionApi> internalApi;
    Engine::AsyncLock requestSemaphore;
};

template <class TRequest, class TResult>
Engine::Task<std::optional<AsyncResponse<TResult>>>
AsyncRequest<TRequest, TResult>::MakeApiCall(std::optional<TRequest> i_request, std::string i_idempotencyKey)
{
    if (!internalApi) {
        Engine::Debug::LogError("[Online] No internal api set");
        co_return std::nullopt;
    }
    // Everything the call needs after its first wait lives in this frame, not in the endpoint object.
    const std::shared_ptr<SessionApi> api = internalApi;
    const std::string path = endpoint;
    const ApiMethodType method = methodType;
    const bool bareArray = isResponseContainerlessArray;
    const RedirectAnswer redirect = redirectAnswer;
    auto message = std::make_shared<TRequest>(i_request ? std::move(*i_request) : TRequest{});

    Engine::Task<Engine::AsyncLock::Releaser> locking = requestSemaphore.LockAsync();
    Engine::AsyncLock::Releaser held = co_await locking;

    auto response = std::make_shared<AsyncResponse<TResult>>();
    std::function<void(std::optional<TResult>)> onResult = [response](std::optional<TResult> i_result) {
        response->payload = std::move(i_result);
    };
    std::function<void(EndpointError)> onError = [response](EndpointError i_error) {
        response->error = std::move(i_error);
    };
    Engine::Task<void> call = api->template MakeApiCall<TRequest, TResult>(
        path, message, std::move(onResult), std::move(onError), method, bareArray, 1, redirect,
        std::move(i_idempotencyKey));
    co_await call; // a fault passes on; `held` frees the slot on the way out
    held.Release();
    co_return std::move(*response);
}

} // namespace Online

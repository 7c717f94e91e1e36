#pragma once

#include "analytics/api_messages.h"
#include "analytics/api_settings.h"
#include "analytics/event_object.h"
#include "analytics/event_type.h"
#include "engine/async_lock.h"
#include "engine/debug.h"
#include "engine/task.h"
#include "platform/http/http_client.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Ledra {

// The analytics events client. It turns records into event texts, caches them in memory, posts them in
// batches from the per-frame poll, and keeps unsent events in the backup file "fsoc" (cache folder,
// plain text) while the app is in the background. Its owner forwards pause and resume and calls Tick()
// every frame; nobody waits for it. Main thread only; the operations still running keep what they need
// alive, so the client may be destroyed at any time.
class Api
{
public:
    static constexpr const char* libVersion = "1.0.0";
    static constexpr const char* fileName = "fsoc";
    static constexpr std::size_t maxEvents = 400;
    static constexpr std::size_t minEventCountToSend = 0;
    static constexpr int requestTimeoutSeconds = 15;
    // While the service stays out of reach the oldest events give way beyond this many.
    static constexpr std::size_t maxCachedEvents = 20000;

    // Without a client the Api makes its own on the running engine. utcNowSeconds gives the event
    // timestamps (the device's UTC clock unless given).
    explicit Api(ApiSettings i_settings, std::shared_ptr<Platform::HttpClient> i_http = nullptr,
                 std::function<int64_t()> i_utcNowSeconds = {});

    template <class T>
    requires std::is_base_of_v<EventObject, T>
    void AddEvent(const std::string& i_name, EventType i_type, T i_eventDataObject)
    {
        if (!IsInitialized()) {
            Engine::Debug::LogError("Event triggered too soon");
            return;
        }
        (void)AddEventInternal(i_name, i_type, std::make_shared<T>(std::move(i_eventDataObject)));
    }
    Engine::Task<void> AddEventInternal(std::string i_name, EventType i_type,
                                        std::shared_ptr<EventObject> i_eventDataObject);

    void SetUserId(std::string i_userId);
    // true when the app goes to the background, false when it comes back (also the first resume at start).
    void SetPaused(bool i_paused);
    void Tick();

    Engine::Task<void> FlushEvents();
    Engine::Task<bool> FlushEventList(std::vector<std::string> i_events);
    Engine::Task<ApiResult> MakeApiCall(std::string i_payload);
    WebRequest CreateWebRequest(std::string i_payload) const;
    static std::string CreatePayload(const std::vector<std::string>& i_events);

    bool IsInitialized() const;
    const std::string& UserId() const;
    const std::string& SessionId() const;
    const std::string& ServerUrl() const;
    const std::vector<std::string>& EventCache() const;
    bool IsFlushing() const;
    // Seconds of background time after which a resume opens a new session (5 minutes).
    double sessionGraceTime() const;
    // The last flush Tick() started, and the last pause handling SetPaused() started.
    const Engine::Task<void>& LastFlush() const;
    const Engine::Task<void>& LastPauseHandling() const;

    struct State;

private:
    std::shared_ptr<State> state;
};

} // namespace Ledra

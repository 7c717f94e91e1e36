/*
 * Caches events as finished JSON texts and posts them in batches, with a file to hold them while
 * the app is paused. A resume marks the client initialised, settles the session id and restores
 * the backup; a pause writes the cache out. Enqueue stamps a record and appends its text, and Tick
 * starts Flush, which empties the cache into batches and puts refused ones back. All of it works
 * on one shared State: eventCacheSemaphore guards changes to the cache, flushingEventsSemaphore
 * lets one flush run at a time.
 */
#include "analytics/api.h"

#include "analytics/event_container.h"
#include "analytics/event_file_backup.h"
#include "engine/runtime.h"
#include "persistence/local_file_path_assistant.h"

#include <chrono>
#include <exception>
#include <limits>

namespace Ledra {

// Each coroutine below holds its own shared_ptr to this, so one suspended on a request or a lock
// can go on after the Api is gone.
struct Api::State
{
    ApiSettings settings;
    std::string serverUrl;
    std::shared_ptr<Platform::HttpClient> http;
    std::function<int64_t()> utcNowSeconds;

    // Set by the first resume and never cleared; until then AddEvent refuses events and Tick
    // starts no flush.
    bool isInitialized = false;
    std::string userId;
    std::string sessionId;
    // On the engine's clock; none before the first pause, so the first resume always opens a session.
    std::optional<double> pauseTime;
    double sessionGraceTime = 5 * 60;
    std::vector<std::string> eventCache;
    // What the backup file holds, or will hold once the store's worker has written it.
    std::vector<std::string> backupEvents;
    Engine::AsyncLock eventCacheSemaphore;
    Engine::AsyncLock flushingEventsSemaphore;
    // The first frame after initialisation flushes at once.
    double nextUpload = -std::numeric_limits<double>::infinity();
    int minUploadDelaySeconds = 5;

    Engine::Task<void> lastFlush = Engine::Task<void>::CompletedTask();
    Engine::Task<void> lastPauseHandling = Engine::Task<void>::CompletedTask();
};

namespace {

using Folder = LocalFilePathAssistant::FilePath;
using State = Api::State;
using StatePtr = std::shared_ptr<State>;

double EngineNow()
{
    return Engine::Runtime::Get().clock().Now();
}

// The oldest events give way first, so the cache stays bounded while the service is out of reach.
void KeepWithinBound(std::vector<std::string>& io_events)
{
    if (io_events.size() <= Api::maxCachedEvents) return;
    // With 20150 events and the bound of 20000, the first 150 are erased.
    const std::size_t dropped = io_events.size() - Api::maxCachedEvents;
    io_events.erase(io_events.begin(), io_events.begin() + static_cast<std::ptrdiff_t>(dropped));
    Engine::Debug::LogWarning("[Analytics] Cache full: dropped the " + std::to_string(dropped) +
                              " oldest events");
}

// Takes its arguments by value because the coroutine may wait at the lock after the caller's
// variables are gone. The ids are written once the lock is held, so an event that waited carries
// the user and session current at that moment.
Engine::Task<void> Enqueue(StatePtr s, std::string i_name, EventType i_type,
                           std::shared_ptr<EventObject> i_record)
{
    if (!i_record) {
        Engine::Debug::LogError("[Analytics] Event " + i_name + " has no record");
        co_return;
    }
    auto held = co_await s->eventCacheSemaphore.LockAsync();
    i_record->user_id = s->userId;
    i_record->session_id = s->sessionId;
    EventContainer container;
    container.app_version = s->settings.appVersion;
    container.event_id = NewGuidText();
    container.event_name = i_name;
    container.event_timestamp = s->utcNowSeconds();
    container.event_type = EventTypeName(i_type);
    container.event_version = Api::libVersion;
    container.event_data = i_record.get();
    try {
        // ToJson runs before push_back, so a throw leaves the cache as it was and costs this one
        // event.
        s->eventCache.push_back(container.ToJson());
    } catch (const std::exception& error) {
        Engine::Debug::LogError("[Analytics] Event " + i_name + " could not be written: " + error.what());
        co_return;
    }
    KeepWithinBound(s->eventCache);
}

WebRequest BuildWebRequest(const State& s, std::string i_payload)
{
    WebRequest web;
    web.request.method = "POST";
    web.request.url = s.serverUrl;
    web.request.headers = {
        {"Content-Type", "application/json"},
        {"Accept", "application/json"},
        {"Version", s.settings.appVersion},
        {"Authorization", s.settings.apiKey},
    };
    Engine::Debug::Log("[Online] Setting app id: " + s.settings.packageIdentifier);
    web.request.timeoutSeconds = Api::requestTimeoutSeconds;
    web.request.caFile = s.settings.caFile;
    // Copied here and moved on the next line; the other way round could send an emptied body.
    web.request.body = i_payload;
    web.payload = std::move(i_payload);
    return web;
}

// Status 200 and a body that parses as PostEventsResult together make a success; any other
// response ends with endpointError set, so a result holds one of the two fields.
Engine::Task<ApiResult> Post(StatePtr s, std::string i_payload)
{
    ApiResult result;
    Platform::HttpResponse response;
    if (s->serverUrl.empty()) {
        response.error = "no analytics address in the settings";
    } else {
        WebRequest web = BuildWebRequest(*s, std::move(i_payload));
        Engine::Task<Platform::HttpResponse> sending = s->http->Send(std::move(web.request));
        response = co_await sending;
    }
    if (response.status == 200) {
        std::string why;
        result.postEventsResult = Online::FromJsonText<PostEventsResult>(response.body, &why);
        if (result.postEventsResult) co_return result;
        // A 200 that is not the service's answer (a captive portal's page) did not deliver the batch.
        Engine::Debug::LogError("[Analytics] The answer is not a " + std::string(PostEventsResult::FullName) +
                                ": " + why);
    }
    Engine::Debug::LogError("Api call [" + std::string(PostEventsResult::FullName) +
                            "]: " + std::to_string(response.status));
    result.endpointError = EndpointError{};
    co_return result;
}

Engine::Task<bool> PostBatch(StatePtr s, std::vector<std::string> i_events)
{
    if (i_events.empty()) co_return true;
    Engine::Task<ApiResult> posting = Post(s, Api::CreatePayload(i_events));
    const ApiResult result = co_await posting;
    co_return !result.endpointError;
}

// Posts the cached events in batches of up to 400, one after the other: 1000 events become 400,
// 400 and 200. The cache lock is released before the requests, so events can be enqueued
// meanwhile; those wait for a later flush.
Engine::Task<void> Flush(StatePtr s)
{
    auto flushing = co_await s->flushingEventsSemaphore.LockAsync();
    if (s->eventCache.size() > Api::minEventCountToSend) {
        std::vector<std::vector<std::string>> batches;
        {
            auto held = co_await s->eventCacheSemaphore.LockAsync();
            for (std::size_t at = 0; at < s->eventCache.size(); at += Api::maxEvents) {
                const std::size_t end = std::min(s->eventCache.size(), at + Api::maxEvents);
                batches.emplace_back(
                    std::make_move_iterator(s->eventCache.begin() + static_cast<std::ptrdiff_t>(at)),
                    std::make_move_iterator(s->eventCache.begin() + static_cast<std::ptrdiff_t>(end)));
            }
            s->eventCache.clear();
        }
        for (auto& batch : batches) {
            bool accepted = false;
            try {
                // PostBatch gets a copy, since a refused batch must still be whole here to go back
                // into the cache.
                Engine::Task<bool> posting = PostBatch(s, batch);
                accepted = co_await posting;
            } catch (const std::exception& error) {
                Engine::Debug::LogError(std::string("[Analytics] A batch failed: ") + error.what());
            }
            if (accepted) continue;
            // Enqueue may have added events during the request, so the batch is appended to what
            // is there and the bound applied again.
            auto held = co_await s->eventCacheSemaphore.LockAsync();
            s->eventCache.insert(s->eventCache.end(), std::make_move_iterator(batch.begin()),
                                 std::make_move_iterator(batch.end()));
            KeepWithinBound(s->eventCache);
        }
    }
    // Counted from the end of the flush, after success and failure alike, so Tick leaves an
    // unreachable service alone for 5 seconds.
    s->nextUpload = EngineNow() + s->minUploadDelaySeconds;
}

// Called with the cache lock held and the cache empty.
void RestoreBackup(State& s)
{
    std::vector<std::string> restored;
    if (!s.backupEvents.empty()) {
        // Written by this process: the store's worker may not have reached the disk yet.
        restored = std::move(s.backupEvents);
    } else {
        const std::optional<std::string> text =
            LocalFilePathAssistant::LoadFile(Api::fileName, Folder::CacheFolder, "");
        if (!text) return;
        EventFileBackup::Read read = EventFileBackup::FromJson(*text);
        if (!read.error.empty())
            Engine::Debug::LogError("[Analytics] The backup file is unreadable (" + read.error +
                                    "); it is removed");
        else if (read.dropped > 0)
            Engine::Debug::LogError("[Analytics] The backup file held " + std::to_string(read.dropped) +
                                    " entries that are not events; they are left out");
        restored = std::move(read.events);
    }
    s.backupEvents.clear();
    s.eventCache = std::move(restored);
    KeepWithinBound(s.eventCache);
    // The events now live in the cache; a file left behind could bring them back a second time on
    // a later start.
    LocalFilePathAssistant::DeleteFile(Api::fileName, Folder::CacheFolder);
}

// Called with the cache lock held and events in the cache. A backup left on disk by a resume that
// found the cache in use comes first: its events are older.
void WriteBackup(State& s)
{
    EventFileBackup backup;
    backup.e = std::move(s.backupEvents);
    backup.e.insert(backup.e.end(), std::make_move_iterator(s.eventCache.begin()),
                    std::make_move_iterator(s.eventCache.end()));
    s.eventCache.clear();
    KeepWithinBound(backup.e);
    // ToJson reads backup.e, so it must run before the list is moved into backupEvents.
    LocalFilePathAssistant::SaveFile(Api::fileName, backup.ToJson(), Folder::CacheFolder, "");
    s.backupEvents = std::move(backup.e);
}

// Settles the flag, the pause time and the session before waiting for the lock, so an event
// enqueued during the wait already gets the new session id. Events move between cache and file
// only under the lock.
Engine::Task<void> HandlePause(StatePtr s, bool i_paused)
{
    if (!i_paused && !s->isInitialized) s->isInitialized = true;
    const double now = EngineNow();
    // After a pause at 100 s, a resume at 400 s keeps the session, since 300 is not more than the
    // grace time; one at 401 s opens a new one. A resume does not clear the pause time.
    if (i_paused)
        s->pauseTime = now;
    else if (!s->pauseTime || now - *s->pauseTime > s->sessionGraceTime)
        s->sessionId = NewGuidText();

    auto held = co_await s->eventCacheSemaphore.LockAsync();
    try {
        if (!i_paused) {
            if (s->eventCache.empty())
                RestoreBackup(*s);
            else
                Engine::Debug::LogError("No way!");
        } else if (!s->eventCache.empty()) {
            WriteBackup(*s);
        }
    } catch (const std::exception& error) {
        Engine::Debug::LogError(std::string("[Analytics] The backup file could not be handled: ") +
                                error.what());
    }
}

int64_t DeviceUtcSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

Api::Api(ApiSettings i_settings, std::shared_ptr<Platform::HttpClient> i_http,
         std::function<int64_t()> i_utcNowSeconds)
    : state(std::make_shared<State>())
{
    // Must come before the move below, which takes the template and ids out of i_settings.
    state->serverUrl = i_settings.ServerUrl();
    state->settings = std::move(i_settings);
    state->http = i_http ? std::move(i_http) : std::make_shared<Platform::HttpClient>(Engine::Runtime::Get());
    state->utcNowSeconds = i_utcNowSeconds ? std::move(i_utcNowSeconds) : DeviceUtcSeconds;
}

Engine::Task<void> Api::AddEventInternal(std::string i_name, EventType i_type,
                                         std::shared_ptr<EventObject> i_eventDataObject)
{
    return Enqueue(state, std::move(i_name), i_type, std::move(i_eventDataObject));
}

// Events already in the cache keep the id they were written with.
void Api::SetUserId(std::string i_userId)
{
    state->userId = std::move(i_userId);
}

void Api::SetPaused(bool i_paused)
{
    state->lastPauseHandling = HandlePause(state, i_paused);
}

// Returning while a flush holds its lock keeps further flushes from queuing up, frame after frame,
// behind a slow request.
void Api::Tick()
{
    if (!state->isInitialized || state->flushingEventsSemaphore.IsLocked() || EngineNow() < state->nextUpload)
        return;
    state->lastFlush = Flush(state);
}

// Passes over the upload delay and the initialised flag, and waits for a running flush before
// starting its own. LastFlush() does not report it.
Engine::Task<void> Api::FlushEvents()
{
    return Flush(state);
}

// Leaves the cache alone: refused events are not put back, so the caller must keep them to try
// again.
Engine::Task<bool> Api::FlushEventList(std::vector<std::string> i_events)
{
    return PostBatch(state, std::move(i_events));
}

Engine::Task<ApiResult> Api::MakeApiCall(std::string i_payload)
{
    return Post(state, std::move(i_payload));
}

WebRequest Api::CreateWebRequest(std::string i_payload) const
{
    return BuildWebRequest(*state, std::move(i_payload));
}

// The events are JSON texts already, so they are joined without parsing or escaping: {"a":1} and
// {"b":2} give {"events":[{"a":1},{"b":2}]}.
std::string Api::CreatePayload(const std::vector<std::string>& i_events)
{
    std::string payload = "{\"events\":[";
    for (std::size_t i = 0; i < i_events.size(); ++i) {
        if (i > 0) payload += ',';
        payload += i_events[i];
    }
    payload += "]}";
    return payload;
}

bool Api::IsInitialized() const
{
    return state->isInitialized;
}
const std::string& Api::UserId() const
{
    return state->userId;
}
const std::string& Api::SessionId() const
{
    return state->sessionId;
}
const std::string& Api::ServerUrl() const
{
    return state->serverUrl;
}
const std::vector<std::string>& Api::EventCache() const
{
    return state->eventCache;
}
bool Api::IsFlushing() const
{
    return state->flushingEventsSemaphore.IsLocked();
}
double Api::sessionGraceTime() const
{
    return state->sessionGraceTime;
}
// A completed task until Tick() starts the first flush.
const Engine::Task<void>& Api::LastFlush() const
{
    return state->lastFlush;
}
const Engine::Task<void>& Api::LastPauseHandling() const
{
    return state->lastPauseHandling;
}

} // namespace Ledra

/*
 * Gives the game its install identity and tells it when the ad SDK is ready. A stored identity is
 * used when there is one; otherwise a single POST asks the back end for it. Both ways then start
 * the ad SDK, whose initialisation releases the callbacks waiting for it. Answers are posted to
 * the runtime for later, except after the network request, where the resumed coroutine calls back
 * directly. Posted work holds a weak pointer to lifetime and does nothing once this object is
 * gone. Published events are kept in a bounded list and logged.
 */
#include "platform/sdk/desktop_attribution_sdk.h"

#include "engine/debug.h"
#include "engine/json_text.h"
#include "engine/runtime.h"

#include <nlohmann/json.hpp>
#include <sys/random.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>

namespace Platform {

namespace {

// The length must match exactly and either letter case passes. The cast matters because isxdigit
// is undefined for a negative char.
bool IsHex(const std::string& i_text, std::size_t i_length)
{
    if (i_text.size() != i_length) return false;
    for (const char c : i_text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The switch has no default, so a compiler that checks enum switches can point out a kind without
// a name; the last return serves values outside the enum.
const char* UserEventName(AttributionUserEvent::Kind i_kind)
{
    switch (i_kind) {
    case AttributionUserEvent::Kind::AdOfferwallShowEvent:
        return "AdOfferwallShowEvent";
    case AttributionUserEvent::Kind::ProgressionLevelStartEvent:
        return "ProgressionLevelStartEvent";
    case AttributionUserEvent::Kind::ProgressionResourceSourceEvent:
        return "ProgressionResourceSourceEvent";
    case AttributionUserEvent::Kind::ProgressionResourceSinkEvent:
        return "ProgressionResourceSinkEvent";
    case AttributionUserEvent::Kind::AdRewardedShowEvent:
        return "AdRewardedShowEvent";
    case AttributionUserEvent::Kind::AdRewardedClickEvent:
        return "AdRewardedClickEvent";
    case AttributionUserEvent::Kind::AdRewardedStopEvent:
        return "AdRewardedStopEvent";
    case AttributionUserEvent::Kind::AdRewardedCloseEvent:
        return "AdRewardedCloseEvent";
    }
    return "UserEvent";
}

} // namespace

DesktopAttributionSdk::DesktopAttributionSdk(DesktopAttributionSettings i_settings,
                                             std::shared_ptr<AttributionIdentityStore> i_store,
                                             std::shared_ptr<HttpClient> i_http)
    : settings(std::move(i_settings)), store(std::move(i_store)), http(std::move(i_http))
{
    // Tests the member, since i_http has been moved from. With no client given and no engine
    // running, http stays null and Attribute reports an error instead of sending.
    if (!http && Engine::Runtime::Current()) http = std::make_shared<HttpClient>(*Engine::Runtime::Current());
}

DesktopAttributionSdk::~DesktopAttributionSdk() = default;

void DesktopAttributionSdk::Later(std::function<void()> i_work)
{
    // Without a current runtime the work is dropped, and the callback inside it is not called.
    if (Engine::Runtime* runtime = Engine::Runtime::Current()) runtime->Post(std::move(i_work));
}

// Accepts only a JSON object whose userId is 32 hex digits and whose deviceSecret is 64; anything
// else gives nullopt, so a malformed identity is not saved. The advertising id stays empty here,
// and Attribute fills it.
std::optional<AttributionIdentityStore::Identity>
DesktopAttributionSdk::ReadInstallAnswer(const std::string& i_body)
{
    const nlohmann::json answer = Engine::ParseJsonText<nlohmann::json>(i_body).value;
    if (!answer.is_object()) return std::nullopt;
    const auto userId = answer.find("userId");
    const auto secret = answer.find("deviceSecret");
    if (userId == answer.end() || secret == answer.end() || !userId->is_string() || !secret->is_string())
        return std::nullopt;
    AttributionIdentityStore::Identity identity;
    identity.userId = userId->get<std::string>();
    identity.deviceSecret = secret->get<std::string>();
    if (!IsHex(identity.userId, 32) || !IsHex(identity.deviceSecret, 64)) return std::nullopt;
    return identity;
}

// Makes a random version 4 UUID in lower case. A failed or short read of random bytes gives an
// empty string, which GetAdvertiserIdInfo later answers as a failure.
std::string DesktopAttributionSdk::NewAdvertisingId()
{
    std::array<uint8_t, 16> bytes{};
    if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) return "";
    // Sets the UUID's version and variant bits and keeps the other bits random: 0xAB in byte 6
    // becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 digit groups.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += hex;
    }
    return text;
}

void DesktopAttributionSdk::GetAttribution(std::function<void(const AttributionResponse&)> i_onInitialized,
                                           std::function<void(const std::string&)> i_onError)
{
    // A repeated call gets the same identity again and does not start the ad SDK a second time.
    if (attributed) {
        Answer(std::move(i_onInitialized));
        return;
    }
    // A call made during a running request is refused, not queued, so two installs are not
    // requested at once.
    if (attributing) {
        std::weak_ptr<char> alive = lifetime;
        Later([alive, i_onError] {
            if (!alive.expired() && i_onError) i_onError("attribution already running");
        });
        return;
    }
    if (store) {
        // A stored identity needs no network: the answer is posted, and the ad SDK starts at once.
        if (std::optional<AttributionIdentityStore::Identity> stored = store->Load()) {
            identity = std::move(*stored);
            attributed = true;
            Answer(std::move(i_onInitialized));
            InitializeAdSdk();
            return;
        }
    }
    (void)Attribute(std::move(i_onInitialized), std::move(i_onError));
}

Engine::Task<void>
DesktopAttributionSdk::Attribute(std::function<void(const AttributionResponse&)> i_onInitialized,
                                 std::function<void(const std::string&)> i_onError)
{
    // Set before the wait below, so that GetAttribution sees the request while it is under way.
    // Each way out that leaves the object alive clears it, which lets a later call try again.
    attributing = true;
    std::weak_ptr<char> alive = lifetime;
    if (!http || settings.serviceRootUrl.empty()) {
        attributing = false;
        Later([alive, i_onError] {
            if (!alive.expired() && i_onError) i_onError("no attribution service configured");
        });
        co_return;
    }
    HttpRequest request;
    request.method = "POST";
    request.url = settings.serviceRootUrl + installPath;
    request.headers = {{"Content-Type", "application/json"},
                       {"Accept", "application/json"},
                       {"X-Api-Key", settings.apiKey},
                       {"X-App-Token", settings.appToken}};
    request.body = "{}";
    // The key and the token are for the back end alone, as in every service call.
    request.maxRedirects = 0;
    request.timeoutSeconds = requestTimeoutSeconds;
    request.caFile = settings.caFile;
    const HttpResponse response = co_await http->Send(std::move(request));
    // The object may have been destroyed during the wait. The weak pointer is a local of the
    // coroutine, so it can be checked before any member is touched.
    if (alive.expired()) co_return;
    attributing = false;
    std::optional<AttributionIdentityStore::Identity> answered;
    if (response.status == 200) answered = ReadInstallAnswer(response.body);
    // Nothing is stored and attributed stays false, so the next GetAttribution sends a new
    // request. The message gives the status but not the body, which can hold the device secret.
    if (!answered) {
        const std::string why = response.status == 200
                                    ? std::string("unreadable attribution answer")
                                    : "attribution failed: " + std::to_string(response.status);
        Engine::Debug::LogError("[Attribution] " + why);
        if (i_onError) i_onError(why);
        co_return;
    }
    // The service does not supply this id; it is made here and must be set before Save to be
    // stored with the rest.
    answered->advertisingId = NewAdvertisingId();
    identity = std::move(*answered);
    // Set before the callback runs, so calls it makes back into this object already find the
    // identity.
    attributed = true;
    if (store) store->Save(identity);
    Engine::Debug::Log("[Attribution] install attributed");
    if (i_onInitialized) {
        AttributionResponse attribution;
        attribution.userId = identity.userId;
        attribution.installId = identity.userId;
        i_onInitialized(attribution);
    }
    InitializeAdSdk();
}

// Builds the response now, so the posted work carries its own copy. The one id from the service
// fills both userId and installId.
void DesktopAttributionSdk::Answer(std::function<void(const AttributionResponse&)> i_onInitialized)
{
    AttributionResponse attribution;
    attribution.userId = identity.userId;
    attribution.installId = identity.userId;
    std::weak_ptr<char> alive = lifetime;
    Later([alive, attribution, i_onInitialized] {
        if (!alive.expired() && i_onInitialized) i_onInitialized(attribution);
    });
}

void DesktopAttributionSdk::GetAdvertiserIdInfo(std::function<void(const std::string&)> i_onSuccess,
                                                std::function<void(const std::string&)> i_onFailure)
{
    std::weak_ptr<char> alive = lifetime;
    if (!attributed || identity.advertisingId.empty()) {
        Later([alive, i_onFailure] {
            if (!alive.expired() && i_onFailure) i_onFailure("no advertising id");
        });
        return;
    }
    const std::string id = identity.advertisingId;
    Later([alive, id, i_onSuccess] {
        if (!alive.expired() && i_onSuccess) i_onSuccess(id);
    });
}

// Has to come before the attribution succeeds: InitializeAdSdk reads these members at that moment,
// and setting them later starts nothing.
void DesktopAttributionSdk::UseAdSdk(std::shared_ptr<AdMediationSdk> i_adSdk,
                                     std::shared_ptr<AdImpressionAdapter> i_impressions)
{
    adSdk = std::move(i_adSdk);
    impressionAdapter = std::move(i_impressions);
}

void DesktopAttributionSdk::InitializeAdSdk()
{
    // Without an ad SDK there is nothing to wait for, so it counts as initialised and the waiting
    // listeners are still released.
    if (!adSdk) {
        adSdkInitialized = true;
        NotifyAdSdk();
        return;
    }
    std::weak_ptr<char> alive = lifetime;
    adSdk->Init(settings.adSdkAppKey, [this, alive] {
        if (alive.expired()) return;
        // The handler is in place before the listeners are told, so impressions of ads they start
        // are counted. It outlasts this callback and therefore checks the lifetime itself.
        if (impressionAdapter) {
            std::weak_ptr<char> stillAlive = lifetime;
            impressionAdapter->SetIronSourceOnImpressionHandler(
                [this, stillAlive](const AdImpression& i_impression) {
                    if (!stillAlive.expired()) ForwardAdImpression(i_impression);
                });
        }
        adSdkInitialized = true;
        NotifyAdSdk();
    });
}

// Callbacks registered before the initialisation wait in the list; later ones are posted straight
// away, so the order of the two does not matter to the caller.
void DesktopAttributionSdk::OnAdSdkInitialized(std::function<void()> i_callback)
{
    if (!i_callback) return;
    if (adSdkInitialized) {
        std::weak_ptr<char> alive = lifetime;
        Later([alive, i_callback] {
            if (!alive.expired()) i_callback();
        });
        return;
    }
    adSdkListeners.push_back(std::move(i_callback));
}

void DesktopAttributionSdk::NotifyAdSdk()
{
    // Taken out of the member first, so a listener is posted once even if this method runs again.
    std::vector<std::function<void()>> listeners = std::move(adSdkListeners);
    adSdkListeners.clear();
    std::weak_ptr<char> alive = lifetime;
    for (auto& listener : listeners)
        Later([alive, listener] {
            if (!alive.expired()) listener();
        });
}

void DesktopAttributionSdk::PublishEvent(const std::string& i_name)
{
    // Makes room for one more by dropping the oldest names: with a limit of 100 and 100 held, 100
    // - 100 + 1 = 1 is erased, and the push brings the list back to 100.
    if (published.size() >= publishedEventsKept)
        published.erase(published.begin(), published.begin() + (published.size() - publishedEventsKept + 1));
    published.push_back(i_name);
    Engine::Debug::Log("[Attribution] event " + i_name);
}

void DesktopAttributionSdk::PublishEvent(const AttributionEventDetails& i_details)
{
    // An empty part keeps its slash, so the four parts stay in their places.
    PublishEvent(i_details.name + "/" + i_details.category + "/" + i_details.element + "/" +
                 i_details.action);
}

void DesktopAttributionSdk::PublishEvent(const AttributionUserEvent& i_event)
{
    // The placement is added only when there is one: "AdRewardedShowEvent/shop", or just
    // "AdRewardedShowEvent" with no trailing slash.
    PublishEvent(std::string(UserEventName(i_event.kind)) +
                 (i_event.placement.empty() ? std::string() : "/" + i_event.placement));
}

// Reached through the handler set in InitializeAdSdk; an impression is counted and its ad unit
// logged, and nothing is sent from here.
void DesktopAttributionSdk::ForwardAdImpression(const AdImpression& i_impression)
{
    ++impressions;
    Engine::Debug::Log("[Attribution] ad impression " + i_impression.adUnit);
}

} // namespace Platform

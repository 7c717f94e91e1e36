/*
 * Stands in for an offerwall vendor on the desktop: it checks the start-up data, opens the
 * overlays, turns finished plays into signed reports and keeps the state of the face check. Until
 * Init succeeds no overlay opens and no play is reported. The overlay hands a finished play to
 * ReportPlaytime, which queues a report and starts the SendReports loop unless it is already
 * running; the loop delivers the queue one report at a time. Answers to Init and the face checks
 * are posted through RunOnMainThread, while the listener's earned, refused and closed are called
 * directly.
 */
#include "platform/sdk/desktop_offerwall_sdk.h"

#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/time.h"
#include "platform/sdk/desktop_offerwall_sdk_overlay.h"
#include "platform/secure_hex.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace Platform {

namespace {

// The back end's form of a user id: 1 to 128 letters, digits, '-' or '_'.
bool IsUserId(const std::string& i_id)
{
    if (i_id.empty() || i_id.size() > 128) return false;
    // The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can be.
    for (const char c : i_id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

void Answer(const std::function<void()>& i_callback)
{
    // Callers may leave a callback empty, and calling an empty std::function throws.
    if (i_callback) i_callback();
}

void Answer(const std::function<void(const OfferwallSdkError&)>& i_callback, const OfferwallSdkError& i_error)
{
    if (i_callback) i_callback(i_error);
}

} // namespace

std::vector<DesktopOffer> DesktopOfferwallSettings::DefaultOffers()
{
    // The numbers are seconds to play, then vouchers earned: Gem Garden asks for 10 s and pays
    // 2000.
    return {{"Gem Garden", 10, 2000}, {"Tower Stack", 20, 5000}, {"Word Harbor", 30, 9000}};
}

DesktopOfferwallSdk::DesktopOfferwallSdk(DesktopOfferwallSettings i_settings,
                                         std::shared_ptr<HttpClient> i_http)
    : config(std::move(i_settings)), http(std::move(i_http))
{
    // With no client given and no engine running, http stays null; Init then fails as not
    // configured, so the sending code never meets a null client.
    if (!http && Engine::Runtime::Current()) http = std::make_shared<HttpClient>(*Engine::Runtime::Current());
}

DesktopOfferwallSdk::~DesktopOfferwallSdk()
{
    // The overlay calls back into this object: it goes first.
    if (shown.exists()) Engine::Destroy(shown->gameObject());
}

// Posts the work to the engine's queue, tied to this object's life. Without a running engine, or
// with empty work, nothing is queued and the caller gets no answer.
void DesktopOfferwallSdk::RunOnMainThread(std::function<void()> i_work)
{
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime || !i_work) return;
    // The posted work can outlive this object. The weak pointer expires when lifetime is destroyed
    // with it, and the work is then dropped.
    std::weak_ptr<char> alive = lifetime;
    runtime->Post([alive, work = std::move(i_work)] {
        if (!alive.expired()) work();
    });
}

bool DesktopOfferwallSdk::IsAppHash(const std::string& i_hash)
{
    if (i_hash.size() != 32) return false;
    for (const char c : i_hash)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Reports the first check that fails, in the order hash, user id, vendor configuration. It may be
// called again: a later failure switches the SDK off even if an earlier call succeeded.
void DesktopOfferwallSdk::Init(const std::string& i_appHash, const OfferwallInitOptions& i_options,
                               std::function<void()> i_onSuccess,
                               std::function<void(const OfferwallSdkError&)> i_onError)
{
    std::string why;
    if (!IsAppHash(i_appHash))
        why = "the SDK hash must be 32 lower-case hexadecimal digits";
    else if (!IsUserId(i_options.userId))
        why = "the user id is missing or malformed";
    else if (config.serviceRootUrl.empty() || !http)
        why = "the offerwall vendor is not configured (no service root)";
    if (!why.empty()) {
        initialized = false;
        RunOnMainThread([why, i_onError] {
            Answer(i_onError, OfferwallSdkError{"Offerwall init failed", why});
        });
        return;
    }
    userId = i_options.userId;
    initialized = true;
    RunOnMainThread([i_onSuccess] { Answer(i_onSuccess); });
}

// One overlay at a time: an open face check blocks the offerwall too, as both live in the same
// handle.
bool DesktopOfferwallSdk::CanShowOfferwall() const
{
    return initialized && !shown.exists() && Engine::Runtime::Current() != nullptr;
}

void DesktopOfferwallSdk::ShowOfferwall()
{
    if (!CanShowOfferwall()) return;
    OpenOverlay(false);
}

// Both callers have already made sure that an engine is running and no overlay is open; neither is
// checked again here.
void DesktopOfferwallSdk::OpenOverlay(bool i_faceCheck)
{
    Engine::Runtime& runtime = Engine::Runtime::Get();
    runtime.BeginConstruction();
    shown = i_faceCheck ? DesktopOfferwallSdkOverlay::BuildFaceCheck(*this)
                        : DesktopOfferwallSdkOverlay::BuildOfferwall(*this);
    runtime.EndConstruction();
}

// The pointer is good only while the overlay exists, so ask again instead of keeping it.
DesktopOfferwallSdkOverlay* DesktopOfferwallSdk::overlay() const
{
    return shown.exists() ? shown.get() : nullptr;
}

// Events sent before a successful Init are dropped; later ones are kept in memory and logged.
void DesktopOfferwallSdk::SendUserEvent(int i_eventId)
{
    if (!initialized) return;
    userEvents.push_back(i_eventId);
    Engine::Debug::Log("[Offerwall] user event " + std::to_string(i_eventId));
}

// --- play time ----------------------------------------------------------------------------------

std::string DesktopOfferwallSdk::NewReportId()
{
    // An empty id means that the random source failed; ReportPlaytime checks for it.
    return SecureRandomHex(16).value_or("");
}

// The JSON library sorts the keys, so the text starts with playSeconds whatever the order here.
// The signature covers this exact text, so it must be sent as built and not serialised again.
std::string DesktopOfferwallSdk::ReportBody(const std::string& i_reportId, const std::string& i_userId,
                                            int32_t i_vouchers, int64_t i_playSeconds)
{
    return nlohmann::json{{"reportId", i_reportId},
                          {"userId", i_userId},
                          {"vouchers", i_vouchers},
                          {"playSeconds", i_playSeconds}}
        .dump();
}

std::string DesktopOfferwallSdk::Signature(const std::string& i_secret, const std::string& i_body)
{
    return HmacSha256Hex(i_secret, i_body);
}

// Queues a finished play for delivery. The listener hears of the vouchers at once, before the back
// end has answered; if the report is refused later, SendReports tells it the same amount through
// refused.
void DesktopOfferwallSdk::ReportPlaytime(const DesktopOffer& i_offer, double i_playedSeconds)
{
    if (!initialized || i_offer.vouchers <= 0) return;
    // The vendor's reports need the partner secret; without it the offerwall still opens (the game's
    // start does not hang on it) but its plays credit nothing.
    if (config.partnerSecret.empty()) {
        Engine::Debug::LogWarning("[Offerwall] no partner secret is set; the play of " + i_offer.name +
                                  " is not reported");
        return;
    }
    const std::string id = NewReportId();
    if (id.empty()) {
        Engine::Debug::LogError(
            "[Offerwall] no secure random source for a report id; the play is not reported");
        return;
    }
    // Whole seconds, rounded down and never negative: 10.02 played becomes 10.
    const auto seconds = static_cast<int64_t>(std::floor(std::max(0.0, i_playedSeconds)));
    // The body is fixed here with the current user id, so a later Init for another user does not
    // change reports already queued.
    waiting.push_back({id, ReportBody(id, userId, i_offer.vouchers, seconds), i_offer.vouchers});
    if (listener.earned) listener.earned(i_offer.vouchers);
    Engine::Debug::Log("[Offerwall] play of " + i_offer.name + " for " + std::to_string(seconds) +
                       " s reported");
    // A loop that is already running picks up the new report itself; a second one would send
    // reports side by side and break their order.
    if (!sending) (void)SendReports();
}

// Runs until the queue is empty. HTTP 200 counts as credited and 4xx as refused, and both finish
// the report; anything else, such as status 0, 503 or even 204, puts it back for another try.
Engine::Task<void> DesktopOfferwallSdk::SendReports()
{
    sending = true;
    // Taken before the first wait: after a wait this object may be gone, and the weak pointer, a
    // local of the coroutine, can still be asked.
    std::weak_ptr<char> alive = lifetime;
    while (!waiting.empty()) {
        // A copy, since the entry leaves the queue before the wait and is needed afterwards for
        // the log, the listener and a resend.
        const Report report = waiting.front();
        waiting.pop_front();
        HttpRequest request;
        request.method = "POST";
        request.url = config.serviceRootUrl + playtimePath;
        request.headers = {{"Content-Type", "application/json"},
                           {"Accept", "application/json"},
                           {"X-Signature", Signature(config.partnerSecret, report.body)}};
        request.body = report.body;
        request.timeoutSeconds = requestTimeoutSeconds;
        request.caFile = config.caFile;
        const HttpResponse response = co_await http->Send(std::move(request));
        // Must come before any member is touched.
        if (alive.expired()) co_return;
        if (response.status == 200) {
            ++credited;
            if (onReportAnswered) onReportAnswered(true);
            continue;
        }
        if (response.status >= 400 && response.status < 500) {
            // A refused report stays refused however often it is sent: wrong secret, unknown player.
            ++refused;
            Engine::Debug::LogError("[Offerwall] the back end refused report " + report.id + ": HTTP " +
                                    std::to_string(response.status));
            if (onReportAnswered) onReportAnswered(false);
            if (listener.refused) listener.refused(report.vouchers);
            continue;
        }
        Engine::Debug::LogWarning(
            "[Offerwall] report " + report.id + " not delivered (" +
            (response.status == 0 ? response.error : "HTTP " + std::to_string(response.status)) +
            "); sent again later");
        // Back to the front, so reports keep their order and later ones wait behind it. Id and
        // body are unchanged, which lets the back end recognise a resend.
        waiting.push_front(report);
        co_await Engine::Delay(config.reportRetrySeconds);
        if (alive.expired()) co_return;
    }
    sending = false;
}

void DesktopOfferwallSdk::OfferwallClosed()
{
    if (listener.closed) listener.closed();
}

// --- face verification --------------------------------------------------------------------------

bool DesktopOfferwallSdk::ReviewOver() const
{
    return reviewUntil >= 0 && Engine::Time::realtimeSinceStartupAsDouble() >= reviewUntil;
}

void DesktopOfferwallSdk::FaceVerificationStatus(FaceVerificationStatusCallbacks i_callbacks)
{
    // No timer ends a review. It is settled when somebody next asks, here or in FaceVerification,
    // so both begin with this step.
    if (ReviewOver()) {
        verified = true;
        reviewUntil = -1;
    }
    std::function<void()> answer;
    // The order decides the answer: verified comes before the attempt limit, so a player who
    // passed after failed checks is not told that the attempts are used up.
    if (!initialized)
        answer = i_callbacks.notInitialized;
    else if (!tosAccepted)
        answer = i_callbacks.tosNotAccepted;
    else if (verified)
        answer = i_callbacks.verified;
    else if (reviewUntil >= 0)
        answer = i_callbacks.pendingReview;
    else if (failedFaceChecks >= config.maxFaceAttempts)
        answer = i_callbacks.maxAttemptsReached;
    else
        answer = i_callbacks.notVerified;
    RunOnMainThread([answer] { Answer(answer); });
}

void DesktopOfferwallSdk::FaceVerification(FaceVerificationCallbacks i_callbacks)
{
    if (ReviewOver()) {
        verified = true;
        reviewUntil = -1;
    }
    // Points into i_callbacks, which ends with this call; the posted work therefore captures a
    // copy of the callback.
    const std::function<void()>* answer = nullptr;
    if (!initialized)
        answer = &i_callbacks.notInitialized;
    else if (!tosAccepted)
        answer = &i_callbacks.tosNotAccepted;
    else if (verified)
        answer = &i_callbacks.alreadyVerified;
    else if (reviewUntil >= 0)
        answer = &i_callbacks.pendingReview;
    else if (failedFaceChecks >= config.maxFaceAttempts)
        answer = &i_callbacks.maxAttemptsReached;
    else if (runningFaceCheck || shown.exists() || !Engine::Runtime::Current()) {
        const auto onError = i_callbacks.error;
        RunOnMainThread([onError] {
            Answer(onError, OfferwallSdkError{"Face verification could not start", "the screen is busy"});
        });
        return;
    }
    if (answer) {
        RunOnMainThread([callback = *answer] { Answer(callback); });
        return;
    }
    // Stored before the overlay opens, because FinishFaceCheck ignores a result when no callbacks
    // are waiting.
    runningFaceCheck = std::make_unique<FaceVerificationCallbacks>(std::move(i_callbacks));
    OpenOverlay(true);
}

void DesktopOfferwallSdk::FinishFaceCheck(FaceCheck i_result)
{
    if (!runningFaceCheck) return;
    // Taken out and cleared first, so a second result for the same check does nothing and a new
    // check can start from the answer.
    const FaceVerificationCallbacks callbacks = std::move(*runningFaceCheck);
    runningFaceCheck.reset();
    std::function<void()> answer;
    switch (i_result) {
    case FaceCheck::Passed:
        // A pass after a failed liveness check is not trusted at once: a person looks at it.
        if (failedFaceChecks > 0) {
            // With 30 s of review, a pass at 100 s of engine time stays pending until 130 s.
            reviewUntil = Engine::Time::realtimeSinceStartupAsDouble() + config.reviewSeconds;
            answer = callbacks.pendingReview;
        } else {
            verified = true;
            answer = callbacks.success;
        }
        break;
    case FaceCheck::LookedAway:
        // With a limit of 3, the first two failures answer livenessCheckFailed and the third
        // maxAttemptsReached.
        ++failedFaceChecks;
        answer = failedFaceChecks >= config.maxFaceAttempts ? callbacks.maxAttemptsReached
                                                            : callbacks.livenessCheckFailed;
        break;
    // A cancel does not count as a failed attempt.
    case FaceCheck::Cancelled:
        answer = callbacks.cancel;
        break;
    }
    RunOnMainThread([answer] { Answer(answer); });
}

} // namespace Platform

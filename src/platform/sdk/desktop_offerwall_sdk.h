#pragma once

#include "engine/object.h"
#include "engine/task.h"
#include "platform/http/http_client.h"
#include "platform/sdk/offerwall_sdk.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class DesktopOfferwallSdkOverlay;

// One offer of the desktop offerwall: playing it for playSeconds earns vouchers.
struct DesktopOffer
{
    std::string name;
    double playSeconds = 10;
    int32_t vouchers = 0;
};

// Where the desktop offerwall's stand-in vendor reports play time: the back end's partner endpoint,
// signed with the partner secret (a secret of the deployment: never logged).
struct DesktopOfferwallSettings
{
    std::string serviceRootUrl;
    std::string partnerSecret;
    std::string caFile;
    std::vector<DesktopOffer> offers = DefaultOffers();
    // Failed liveness checks before the vendor stops offering the face check.
    int maxFaceAttempts = 3;
    // How long (real time) a check sent to review stays pending before the stand-in reviewer passes it.
    double reviewSeconds = 30;
    // Between attempts to deliver a report that got no answer or a 5xx.
    double reportRetrySeconds = 15;

    static std::vector<DesktopOffer> DefaultOffers();
};

// The desktop build's offerwall, standing in for the vendor's SDK. Initialisation checks the SDK hash, the
// user id and that the vendor side is configured, and answers in a later frame. The offerwall is an
// in-game overlay listing a few offers; "playing" one for its seconds makes the stand-in vendor report the
// play time to POST /partner/v1/offerwall/playtime, which credits the player's vault. A report is sent
// until the back end answers it (the report id makes a resend harmless). The first opening asks to accept
// the terms. The face verification is an overlay with a pass, a failed liveness check and a cancel; a pass
// after a failed check goes to review. Its state lives for the process. Main thread only.
class DesktopOfferwallSdk final : public OfferwallSdk
{
public:
    static constexpr const char* playtimePath = "/partner/v1/offerwall/playtime";
    static constexpr double requestTimeoutSeconds = 15;

    // The client is made on the running engine when none is given.
    explicit DesktopOfferwallSdk(DesktopOfferwallSettings i_settings,
                                 std::shared_ptr<HttpClient> i_http = nullptr);
    ~DesktopOfferwallSdk() override;
    DesktopOfferwallSdk(const DesktopOfferwallSdk&) = delete;
    DesktopOfferwallSdk& operator=(const DesktopOfferwallSdk&) = delete;

    void Init(const std::string& i_appHash, const OfferwallInitOptions& i_options,
              std::function<void()> i_onSuccess,
              std::function<void(const OfferwallSdkError&)> i_onError) override;
    bool IsInitialized() const override { return initialized; }
    bool CanShowOfferwall() const override;
    void ShowOfferwall() override;
    void SetOfferwallListener(OfferwallListener i_listener) override { listener = std::move(i_listener); }
    void SendUserEvent(int i_eventId) override;
    void FaceVerificationStatus(FaceVerificationStatusCallbacks i_callbacks) override;
    void FaceVerification(FaceVerificationCallbacks i_callbacks) override;
    void RunOnMainThread(std::function<void()> i_work) override;

    // --- what the overlays call
    void AcceptTerms() { tosAccepted = true; }
    bool termsAccepted() const { return tosAccepted; }
    // An offer played for that long: the vendor reports it (once per call).
    void ReportPlaytime(const DesktopOffer& i_offer, double i_playedSeconds);
    enum class FaceCheck
    {
        Passed,
        LookedAway,
        Cancelled,
    };
    void FinishFaceCheck(FaceCheck i_result);
    // The offer list was closed.
    void OfferwallClosed();

    // --- what a developer (and a test) looks at
    const DesktopOfferwallSettings& settings() const { return config; }
    DesktopOfferwallSdkOverlay* overlay() const;
    std::size_t reportsCredited() const { return credited; }
    std::size_t reportsRefused() const { return refused; }
    std::size_t reportsWaiting() const { return waiting.size() + (sending ? 1 : 0); }
    const std::vector<int>& sentUserEvents() const { return userEvents; }
    // Called on the main thread after each report the back end answered: whether it was credited.
    std::function<void(bool)> onReportAnswered;

    // A signed report's body and signature: hex HMAC-SHA256 of the exact body with the secret.
    static std::string ReportBody(const std::string& i_reportId, const std::string& i_userId,
                                  int32_t i_vouchers, int64_t i_playSeconds);
    static std::string Signature(const std::string& i_secret, const std::string& i_body);
    // The SDK hash's form: 32 lower-case hexadecimal digits.
    static bool IsAppHash(const std::string& i_hash);

private:
    struct Report
    {
        std::string id;
        std::string body;
        int32_t vouchers = 0;
    };
    Engine::Task<void> SendReports();
    void OpenOverlay(bool i_faceCheck);
    bool ReviewOver() const;
    static std::string NewReportId();

    DesktopOfferwallSettings config;
    std::shared_ptr<HttpClient> http;
    bool initialized = false;
    std::string userId;
    bool tosAccepted = false;
    bool verified = false;
    int failedFaceChecks = 0;
    double reviewUntil = -1; // engine real time; -1: no check under review
    std::unique_ptr<FaceVerificationCallbacks> runningFaceCheck;
    Engine::Handle<DesktopOfferwallSdkOverlay> shown;
    std::deque<Report> waiting;
    bool sending = false;
    std::size_t credited = 0;
    std::size_t refused = 0;
    std::vector<int> userEvents;
    OfferwallListener listener;
    std::shared_ptr<char> lifetime = std::make_shared<char>();
};

} // namespace Platform

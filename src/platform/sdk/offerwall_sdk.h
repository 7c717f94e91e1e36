#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Platform {

// What the offerwall SDK reports when an operation throws: its message and its cause's (empty when none).
struct OfferwallSdkError
{
    std::string message;
    std::string innerMessage;
};

struct OfferwallInitOptions
{
    std::string userId; // the attribution user id the vendor credits on the maker's back end
};

// The answers of a face-verification status request; exactly one is called.
struct FaceVerificationStatusCallbacks
{
    std::function<void()> verified;
    std::function<void()> notVerified;
    std::function<void()> notInitialized;
    std::function<void()> tosNotAccepted;
    std::function<void()> pendingReview;
    std::function<void()> maxAttemptsReached;
    std::function<void(const OfferwallSdkError&)> error;
};

// The answers of a face verification; exactly one is called.
struct FaceVerificationCallbacks
{
    std::function<void()> success;
    std::function<void()> alreadyVerified;
    std::function<void()> cancel;
    std::function<void()> notInitialized;
    std::function<void()> tosNotAccepted;
    std::function<void()> livenessCheckFailed;
    std::function<void()> pendingReview;
    std::function<void()> maxAttemptsReached;
    std::function<void(const OfferwallSdkError&)> error;
};

// What the vendor tells the game about its offerwall. Any may be missing; each may come on any thread.
struct OfferwallListener
{
    std::function<void()> closed;         // the offerwall was closed
    std::function<void(int32_t)> earned;  // a play earned vouchers; the back end credits them later
    std::function<void(int32_t)> refused; // earned vouchers the back end will never credit
};

// The offerwall SDK: initialisation with the player's user id, the offerwall itself, user events, and the
// identity (face) verification. The vendor pays for play time by crediting the player on the maker's back
// end; the game only collects. Callbacks may arrive on any thread a vendor likes: callers hand them to
// RunOnMainThread before touching the game.
class OfferwallSdk
{
public:
    virtual ~OfferwallSdk() = default;

    virtual void Init(const std::string& i_appHash, const OfferwallInitOptions& i_options,
                      std::function<void()> i_onSuccess,
                      std::function<void(const OfferwallSdkError&)> i_onError) = 0;
    virtual bool IsInitialized() const = 0;

    virtual bool CanShowOfferwall() const = 0;
    virtual void ShowOfferwall() = 0;
    // Replaces the listener; the game sets one before it shows the offerwall.
    virtual void SetOfferwallListener(OfferwallListener i_listener) = 0;

    virtual void SendUserEvent(int i_eventId) = 0;

    virtual void FaceVerificationStatus(FaceVerificationStatusCallbacks i_callbacks) = 0;
    virtual void FaceVerification(FaceVerificationCallbacks i_callbacks) = 0;

    // The SDK's dispatcher: runs the work on the game's main thread, in a later frame.
    virtual void RunOnMainThread(std::function<void()> i_work) = 0;
};

} // namespace Platform

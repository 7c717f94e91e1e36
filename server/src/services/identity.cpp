/*
 * Decides whether a request comes from the app and, for CheckPlayer, from a known player.
 * CheckPlayer runs CheckApp first, then tests the shape of the user id before it reaches storage,
 * and last compares the hash of the device secret with the stored one. Callers can return the
 * error answer as it stands.
 */
#include "services/identity.h"

#include "common/crypto.h"

namespace ReelvaultServer {

// Partner report ids pass through this check too, so a change here also changes which reports are
// accepted.
bool IsWellFormedUserId(std::string_view i_userId)
{
    if (i_userId.empty() || i_userId.size() > 128) return false;
    for (char c : i_userId) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_';
        if (!ok) return false;
    }
    return true;
}

std::optional<Answer> Identity::CheckApp(const ServiceRequest& i_request) const
{
    // Both values are compared before either result is used, and the answer does not say which one
    // was wrong.
    bool keyOk = ConstantTimeEquals(i_request.Header("X-Api-Key"), context.config.auth.apiKey);
    bool tokenOk = ConstantTimeEquals(i_request.Header("X-App-Token"), context.config.auth.appToken);
    if (keyOk && tokenOk) return std::nullopt;
    return ErrorAnswer(401, ErrorCode::Unauthorized, "missing or wrong API key or app token");
}

Result<PlayerRecord, Answer> Identity::CheckPlayer(const ServiceRequest& i_request) const
{
    if (auto refused = CheckApp(i_request)) return *refused;
    auto userId = i_request.Header("X-User-Id");
    if (!IsWellFormedUserId(userId))
        return ErrorAnswer(401, ErrorCode::Unauthorized, "missing or malformed X-User-Id");
    auto secret = i_request.Header(DeviceSecretHeader);
    if (secret.empty()) return ErrorAnswer(401, ErrorCode::Unauthorized, "missing device secret");
    auto player = context.storage.FindPlayer(userId);
    // This tests whether the lookup worked; an unknown id is a successful lookup with an empty
    // value, tested below.
    if (!player) return StorageFailureAnswer();
    // One answer for an unknown id and a wrong secret, so the answer does not tell which ids exist.
    if (!*player || !ConstantTimeEquals(Sha256Hex(secret), (*player)->secretHash))
        return ErrorAnswer(401, ErrorCode::Unauthorized, "unknown user id or wrong device secret");
    return **player;
}

} // namespace ReelvaultServer

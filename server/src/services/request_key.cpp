#include "services/request_key.h"

#include "common/crypto.h"

namespace ReelvaultServer {

bool IsWellFormedRequestKey(std::string_view i_key)
{
    if (i_key.size() < 16 || i_key.size() > 128) return false;
    for (char c : i_key) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_';
        if (!ok) return false;
    }
    return true;
}

Result<std::optional<RequestKey>, Answer> RequestKeyOf(const ServiceRequest& i_request,
                                                       const ServiceContext& i_context, bool i_required)
{
    using Key = std::optional<RequestKey>;
    if (!i_request.HasHeader(IdempotencyKeyHeader)) {
        if (!i_required) return Key{};
        return ErrorAnswer(400, ErrorCode::IdempotencyKeyMissing,
                           "this request moves vouchers: send an Idempotency-Key header, the same on every "
                           "retry of one action");
    }
    auto key = i_request.Header(IdempotencyKeyHeader);
    if (!IsWellFormedRequestKey(key))
        return ErrorAnswer(400, ErrorCode::IdempotencyKeyMissing,
                           "the Idempotency-Key must be 16 to 128 letters, digits, - or _");
    return Key{RequestKey{i_request.path, key, Sha256Hex(i_request.body),
                          i_context.config.ledger.idempotencyKeepSeconds}};
}

Answer KeyReusedAnswer()
{
    return ErrorAnswer(422, ErrorCode::IdempotencyKeyReused,
                       "this Idempotency-Key was already used with another body; use a new key per action");
}

} // namespace ReelvaultServer

#pragma once

#include "common/answer.h"
#include "common/service_request.h"
#include "services/service_context.h"

#include <optional>

namespace ReelvaultServer {

// The header the game sends on every POST: one random key per player action, the same on each retry.
inline constexpr const char* IdempotencyKeyHeader = "Idempotency-Key";

// 16 to 128 letters, digits, '-' or '_' (the game sends 32 hexadecimal digits).
bool IsWellFormedRequestKey(std::string_view i_key);

// The request's key as the ledger keeps it (endpoint, key, hash of the raw body), none when the request
// carries none and i_required is false, or the 400 refusal: a money move without a key could move twice
// after a lost answer, and a malformed key is no key.
Result<std::optional<RequestKey>, Answer> RequestKeyOf(const ServiceRequest& i_request,
                                                       const ServiceContext& i_context, bool i_required);

Answer KeyReusedAnswer();

} // namespace ReelvaultServer

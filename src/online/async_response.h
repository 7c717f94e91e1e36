#pragma once

#include "online/endpoint_error.h"

#include <optional>

namespace Online {

// The outcome of one endpoint call: a success has no error (and a payload, unless the answer could not
// be read); a failure has an error and no payload.
template <class TResult> struct AsyncResponse
{
    std::optional<TResult> payload;
    std::optional<EndpointError> error;
};

} // namespace Online

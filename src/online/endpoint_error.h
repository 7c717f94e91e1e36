#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Online {

// A failed service call. From a JSON error body, `err` and `code` are the service's own; otherwise `code`
// is the HTTP status (0 when no answer arrived) and `err` the HTTP client's error text.
struct EndpointError
{
    std::string err;
    int32_t code = 0;

    // The error a body describes; none when the body is not a JSON object with those keys' types.
    static std::optional<EndpointError> FromJson(std::string_view i_body, std::string* o_error = nullptr);
};

} // namespace Online

#pragma once

#include "online/json_record.h"
#include "platform/http/http_client.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace Ledra {

struct EventResult
{
    std::string Result;

    static constexpr auto JsonFields()
    {
        return std::tuple{Online::JsonField("Result", &EventResult::Result)};
    }
};

// The body of an accepted post. Kept in the call's result; nothing reads it further.
struct PostEventsResult
{
    int32_t Total = 0;
    int32_t FailedTotalCount = 0;
    std::vector<EventResult> Events;

    static constexpr const char* FullName = "Ledra.PostEventsResult";

    static constexpr auto JsonFields()
    {
        return std::tuple{Online::JsonField("Total", &PostEventsResult::Total),
                          Online::JsonField("FailedTotalCount", &PostEventsResult::FailedTotalCount),
                          Online::JsonField("Events", &PostEventsResult::Events)};
    }
};

// Present in a result when the post failed; it carries nothing else.
struct EndpointError
{
};

// One post: an error, or the service's answer.
struct ApiResult
{
    std::optional<EndpointError> endpointError;
    std::optional<PostEventsResult> postEventsResult;
};

// The prepared post and its body.
struct WebRequest
{
    Platform::HttpRequest request;
    std::string payload;
};

} // namespace Ledra

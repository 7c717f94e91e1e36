/*
 * Turns the JSON body of a failed service call into an EndpointError through a private field
 * table, which keeps the JSON reader out of the public header.
 */
#include "online/endpoint_error.h"

#include "online/json_record.h"

namespace Online {
namespace {

struct EndpointErrorFields
{
    std::string err;
    int32_t code = 0;
    static constexpr auto JsonFields()
    {
        return std::tuple{JsonField("err", &EndpointErrorFields::err),
                          JsonField("code", &EndpointErrorFields::code)};
    }
};

} // namespace

std::optional<EndpointError> EndpointError::FromJson(std::string_view i_body, std::string* o_error)
{
    auto read = FromJsonText<EndpointErrorFields>(i_body, o_error);
    if (!read) return std::nullopt;
    // Absent keys keep their defaults, so the body {} gives an empty err and code 0.
    return EndpointError{std::move(read->err), read->code};
}

} // namespace Online

/*
 * Reads request bodies without throwing: a bad body becomes a ready error answer and a bad number
 * an empty optional.
 */
#include "services/json_body.h"

#include <cmath>

namespace ReelvaultServer {

Result<nlohmann::ordered_json, Answer> ParseObjectBody(const std::string& i_body)
{
    auto parsed = nlohmann::ordered_json::parse(i_body, nullptr, false);
    if (parsed.is_discarded()) return ErrorAnswer(400, ErrorCode::MalformedJson, "body is not valid JSON");
    if (!parsed.is_object()) return ErrorAnswer(400, ErrorCode::WrongShape, "body must be a JSON object");
    return parsed;
}

std::optional<int64_t> WholeNumber(const nlohmann::ordered_json& i_object, const char* i_key, int64_t i_min,
                                   int64_t i_max)
{
    auto found = i_object.find(i_key);
    if (found == i_object.end() || !found->is_number()) return std::nullopt;
    int64_t value = 0;
    if (found->is_number_integer()) {
        // Compared as unsigned before the conversion, since 18446744073709551615 would otherwise
        // turn into -1. This expects i_max not to be negative.
        if (found->is_number_unsigned() && found->get<uint64_t>() > static_cast<uint64_t>(i_max))
            return std::nullopt;
        value = found->get<int64_t>();
    } else {
        double number = found->get<double>();
        // 5.0 gives 5 and 5.5 is refused. The range is checked before the cast, because casting a
        // double that does not fit is undefined.
        if (!std::isfinite(number) || std::floor(number) != number || number < static_cast<double>(i_min) ||
            number > static_cast<double>(i_max))
            return std::nullopt;
        value = static_cast<int64_t>(number);
    }
    if (value < i_min || value > i_max) return std::nullopt;
    return value;
}

} // namespace ReelvaultServer

#pragma once

#include "common/result.h"
#include "http/answer.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace ReelvaultServer {

// The body as one JSON object, or the error answer for text that is not one.
Result<nlohmann::ordered_json, Answer> ParseObjectBody(const std::string& i_body);

// A member that is a whole number in [i_min, i_max] (a float with no fraction counts, as serializers
// of floats write them); none otherwise.
std::optional<int64_t> WholeNumber(const nlohmann::ordered_json& i_object, const char* i_key, int64_t i_min,
                                   int64_t i_max);

} // namespace ReelvaultServer

#pragma once

#include "common/answer.h"
#include "common/result.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace ReelvaultServer {

// No message of the game nests deeper than a handful of levels; the limit keeps every later walk over a
// body (dump, copy, compare) shallow.
inline constexpr std::size_t MaxBodyDepth = 64;
inline constexpr std::size_t NoBodySizeLimit = std::numeric_limits<std::size_t>::max();

// The body as one JSON object, or the error answer: 413 (code 102) past i_maxBytes; 400 code 100 for
// text that is not JSON or nests more than MaxBodyDepth arrays and objects; 400 code 101 for JSON that
// is not an object or has an object with a key twice (at any depth: readers disagree on which one wins).
// The parse never recurses and stops at the first level too deep, before building it.
Result<nlohmann::ordered_json, Answer> ParseObjectBody(std::string_view i_body,
                                                       std::size_t i_maxBytes = NoBodySizeLimit);

// A member that is a whole number in [i_min, i_max] (a float with no fraction counts, as serializers
// of floats write them); none otherwise.
std::optional<int64_t> WholeNumber(const nlohmann::ordered_json& i_object, const char* i_key, int64_t i_min,
                                   int64_t i_max);

} // namespace ReelvaultServer

#pragma once

// The one way the game reads a JSON text (its files and the answers it gets). The parse never recurses,
// refuses a text past a size or nesting limit before building the value, and returns an error value
// instead of throwing, so every later walk over the value (copy, dump, compare, destroy) stays shallow.

#include <nlohmann/json.hpp>

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

struct JsonLimits
{
    // No file or answer of the game nests deeper than a handful of levels; the back end refuses past 64.
    static constexpr std::size_t defaultMaxDepth = 64;
    static constexpr std::size_t defaultMaxBytes = 8u << 20;

    std::size_t maxBytes = defaultMaxBytes;
    std::size_t maxDepth = defaultMaxDepth; // arrays and objects open at once
};

struct JsonTextError
{
    enum class Kind
    {
        None,
        TooLarge,
        TooDeep,
        Malformed,
        DuplicateKey
    };

    Kind kind = Kind::None;
    // What is wrong and where, to follow "<what was read>: ": "not JSON (broken at byte 17)", "nests more
    // than 64 arrays and objects". A byte offset or a key path, never the text's content: a damaged file
    // may hold a secret.
    std::string message;

    explicit operator bool() const { return kind != Kind::None; }
};

template <class J> struct JsonParsed
{
    J value;             // discarded when error is set
    JsonTextError error; // Kind::None on success

    bool ok() const { return !error; }
};

// The value a text holds, or the reason it holds none: larger than i_limits.maxBytes, nesting more than
// i_limits.maxDepth arrays and objects, not JSON (with the byte where it breaks), or an object with a key
// twice (readers disagree on which one wins, and nothing the game writes or is sent repeats one).
// J is nlohmann::json or nlohmann::ordered_json.
template <class J = nlohmann::ordered_json>
JsonParsed<J> ParseJsonText(std::string_view i_text, const JsonLimits& i_limits = {});

extern template JsonParsed<nlohmann::json> ParseJsonText(std::string_view, const JsonLimits&);
extern template JsonParsed<nlohmann::ordered_json> ParseJsonText(std::string_view, const JsonLimits&);

// A JSON number as an integer of type T when it is a whole number T can hold: an integer in range, or a
// float with no fraction (as serializers of floats write them) in range. None for anything else: out of
// range, a fraction, a non-number. No conversion here wraps or is undefined.
template <std::integral T, class J> std::optional<T> WholeNumber(const J& i_json)
{
    static_assert(!std::is_same_v<T, bool>);
    using Limits = std::numeric_limits<T>;
    if (i_json.is_number_unsigned()) {
        const auto number = i_json.template get<uint64_t>();
        if (number > static_cast<uint64_t>(Limits::max())) return std::nullopt;
        return static_cast<T>(number);
    }
    if (i_json.is_number_integer()) {
        const auto number = i_json.template get<int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (number < 0 || static_cast<uint64_t>(number) > static_cast<uint64_t>(Limits::max()))
                return std::nullopt;
        } else {
            if (number < static_cast<int64_t>(Limits::min()) || number > static_cast<int64_t>(Limits::max()))
                return std::nullopt;
        }
        return static_cast<T>(number);
    }
    if (i_json.is_number_float()) {
        const double number = i_json.template get<double>();
        // 2^digits is exact as a double, while Limits::max() as a double rounds up to it for 64 bits.
        const double end = std::ldexp(1.0, Limits::digits);
        const double begin = std::is_signed_v<T> ? -end : 0.0;
        if (!std::isfinite(number) || std::floor(number) != number || number < begin || number >= end)
            return std::nullopt;
        return static_cast<T>(number);
    }
    return std::nullopt;
}

// A JSON number as a finite T (float or double) when T can hold it; none for anything else.
template <std::floating_point T, class J> std::optional<T> FiniteNumber(const J& i_json)
{
    if (!i_json.is_number()) return std::nullopt;
    const double number = i_json.template get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    if constexpr (!std::is_same_v<T, double>)
        if (std::fabs(number) > static_cast<double>(std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(number);
}

} // namespace Engine

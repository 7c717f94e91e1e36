#pragma once

// The serializer convention of the service messages, the same as the profile record's: one JSON object
// per record, field name = key, in declared order; nested records as objects (never null); lists as
// arrays. Reading ignores unknown keys, leaves absent keys at the value the record was built with, and
// fails on a known key of the wrong type or out of range, so a damaged answer never half-fills a record.
//
// A record lists its fields once:
//     static constexpr auto JsonFields() { return std::tuple{JsonField("amount", &Balance::amount), ...}; }

#include "engine/json_text.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace Online {

using Json = nlohmann::ordered_json;

template <class R, class T> struct JsonFieldOf
{
    const char* key;
    T R::*member;
};

template <class R, class T> constexpr JsonFieldOf<R, T> JsonField(const char* i_key, T R::*i_member)
{
    return {i_key, i_member};
}

template <class T>
concept JsonRecord = requires
{
    T::JsonFields();
};

namespace detail {

template <class T> struct IsVector : std::false_type
{
};
template <class T> struct IsVector<std::vector<T>> : std::true_type
{
};

template <class T> Json WriteValue(const T& i_value);

template <JsonRecord R> Json WriteRecord(const R& i_record)
{
    Json object = Json::object();
    std::apply(
        [&](const auto&... i_field) {
            ((object[i_field.key] = WriteValue(i_record.*(i_field.member))), ...);
        },
        R::JsonFields());
    (void)i_record; // records without fields
    return object;
}

template <class T> Json WriteValue(const T& i_value)
{
    if constexpr (JsonRecord<T>)
        return WriteRecord(i_value);
    else if constexpr (IsVector<T>::value) {
        Json array = Json::array();
        for (const auto& item : i_value)
            array.push_back(WriteValue(item));
        return array;
    } else
        return Json(i_value);
}

// Reads one value; on failure writes the reason (with its key path) and returns false.
template <class T>
bool ReadValue(const Json& i_json, T& o_value, const std::string& i_path, std::string& o_error);

template <JsonRecord R>
bool ReadRecord(const Json& i_json, R& o_record, const std::string& i_path, std::string& o_error)
{
    if (!i_json.is_object()) {
        o_error = (i_path.empty() ? std::string("the answer") : i_path) + " is not an object";
        return false;
    }
    bool ok = true;
    std::apply(
        [&](const auto&... i_field) {
            const auto readOne = [&](const auto& i_one) {
                if (!ok) return;
                const auto found = i_json.find(i_one.key);
                if (found == i_json.end()) return;
                ok = ReadValue(*found, o_record.*(i_one.member), i_path + i_one.key, o_error);
            };
            (readOne(i_field), ...);
            (void)readOne; // records without fields
        },
        R::JsonFields());
    return ok;
}

template <class T>
bool ReadValue(const Json& i_json, T& o_value, const std::string& i_path, std::string& o_error)
{
    const auto fail = [&](const char* i_expected) {
        o_error = i_path + " is not " + i_expected;
        return false;
    };
    if constexpr (JsonRecord<T>) {
        // An absent (null) sub-record is created empty.
        o_value = T{};
        if (i_json.is_null()) return true;
        if (!i_json.is_object()) return fail("an object");
        return ReadRecord(i_json, o_value, i_path + ".", o_error);
    } else if constexpr (IsVector<T>::value) {
        o_value.clear();
        if (i_json.is_null()) return true;
        if (!i_json.is_array()) return fail("a list");
        for (std::size_t i = 0; i < i_json.size(); ++i) {
            typename T::value_type item{};
            if (!ReadValue(i_json[i], item, i_path + "[" + std::to_string(i) + "]", o_error)) return false;
            o_value.push_back(std::move(item));
        }
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!i_json.is_boolean()) return fail("a boolean");
        o_value = i_json.get<bool>();
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (i_json.is_null()) {
            o_value.clear();
            return true;
        }
        if (!i_json.is_string()) return fail("a string");
        o_value = i_json.get<std::string>();
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!i_json.is_number()) return fail("a number");
        const std::optional<T> number = Engine::FiniteNumber<T>(i_json);
        if (!number) return fail("a finite number in range");
        o_value = *number;
        return true;
    } else {
        static_assert(std::is_integral_v<T>);
        // Serializers of floats write whole numbers as 12.0; anything with a fraction is refused.
        if (!i_json.is_number()) return fail("an integer");
        const std::optional<T> number = Engine::WholeNumber<T>(i_json);
        if (!number) return fail(i_json.is_number_float() ? "a whole number in range" : "in range");
        o_value = *number;
        return true;
    }
}

} // namespace detail

template <JsonRecord R> std::string ToJsonText(const R& i_record)
{
    // Replacement of invalid UTF-8 keeps a damaged text from turning a request into an exception.
    return detail::WriteRecord(i_record).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The record a text describes, or none with the reason.
template <JsonRecord R> std::optional<R> FromJsonText(std::string_view i_text, std::string* o_error = nullptr)
{
    const Engine::JsonParsed<Json> parsed = Engine::ParseJsonText<Json>(i_text);
    std::string error;
    R record{};
    if (parsed.error.kind == Engine::JsonTextError::Kind::Malformed)
        error = "the answer is not JSON";
    else if (parsed.error)
        error = "the answer: " + parsed.error.message;
    else
        detail::ReadRecord(parsed.value, record, "", error);
    if (!error.empty()) {
        if (o_error) *o_error = std::move(error);
        return std::nullopt;
    }
    return record;
}

} // namespace Online

#pragma once

// The one serializer of the game's records (stored files and service messages): one JSON object per
// record, field name = key, in declared order; nested records as objects (never null, also behind a
// unique_ptr); lists as arrays. Reading ignores unknown keys, leaves absent keys at the value the record
// was built with (an absent sub-record behind a pointer is created empty), and fails on a known key of the
// wrong type or out of range, so damaged input never half-fills a record. Every text goes through
// ParseJsonText.
//
// A record lists its fields once:
//     static constexpr auto JsonFields() { return std::tuple{JsonField("amount", &Balance::amount), ...}; }
// A sub-record's empty form is its static Empty() when it has one, else a value-built one. The record a
// text is written from or read into gets OnBeforeSerialize() / OnAfterDeserialize() when it has them; it
// forwards them to its sub-records itself.

#include "engine/json_text.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace Engine {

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

struct JsonRecordRules
{
    JsonLimits limits;
    // Serializers of floats write whole numbers as 12.0: the service messages take them as integers, the
    // profile (whose readers on the service refuse them) does not.
    bool wholeFloatsAsIntegers = true;
};

struct JsonRecordError
{
    enum class Kind
    {
        None,
        Text,        // ParseJsonText refused the text: text says why
        NotAnObject, // the text is JSON but not an object
        Field        // message names the key path and what it is not: "pgs.pib is not an integer"
    };

    Kind kind = Kind::None;
    JsonTextError text;
    std::string message; // the parser's message for Text, the field's for Field

    explicit operator bool() const { return kind != Kind::None; }
};

namespace detail {

using RecordJson = nlohmann::ordered_json;

template <class T> struct IsVector : std::false_type
{
};
template <class T> struct IsVector<std::vector<T>> : std::true_type
{
};

template <class T> struct RecordPointer : std::false_type
{
};
template <JsonRecord T> struct RecordPointer<std::unique_ptr<T>> : std::true_type
{
};

template <JsonRecord T> T EmptyOf()
{
    if constexpr (requires { T::Empty(); })
        return T::Empty();
    else
        return T{};
}

template <class T> RecordJson WriteValue(const T& i_value);

template <JsonRecord R> RecordJson WriteRecord(const R& i_record)
{
    RecordJson object = RecordJson::object();
    std::apply(
        [&](const auto&... i_field) {
            ((object[i_field.key] = WriteValue(i_record.*(i_field.member))), ...);
        },
        R::JsonFields());
    (void)i_record; // records without fields
    return object;
}

template <class T> RecordJson WriteValue(const T& i_value)
{
    if constexpr (JsonRecord<T>)
        return WriteRecord(i_value);
    else if constexpr (RecordPointer<T>::value) {
        using R = typename T::element_type;
        return i_value ? WriteRecord(*i_value) : WriteRecord(EmptyOf<R>());
    } else if constexpr (IsVector<T>::value) {
        RecordJson array = RecordJson::array();
        for (const auto& item : i_value)
            array.push_back(WriteValue(item));
        return array;
    } else
        return RecordJson(i_value);
}

struct Reading
{
    const JsonRecordRules& rules;
    std::string& error;
};

// Reads one value; on failure writes the reason (with its key path) and returns false.
template <class T>
bool ReadValue(const RecordJson& i_json, T& o_value, const std::string& i_path, const Reading& i_reading);

template <JsonRecord R>
bool ReadRecord(const RecordJson& i_json, R& o_record, const std::string& i_path, const Reading& i_reading)
{
    bool ok = true;
    std::apply(
        [&](const auto&... i_field) {
            const auto readOne = [&](const auto& i_one) {
                if (!ok) return;
                auto& member = o_record.*(i_one.member);
                const auto found = i_json.find(i_one.key);
                if (found == i_json.end()) {
                    using M = std::remove_reference_t<decltype(member)>;
                    if constexpr (RecordPointer<M>::value)
                        member =
                            std::make_unique<typename M::element_type>(EmptyOf<typename M::element_type>());
                    return;
                }
                ok = ReadValue(*found, member, i_path + i_one.key, i_reading);
            };
            (readOne(i_field), ...);
            (void)readOne; // records without fields
        },
        R::JsonFields());
    return ok;
}

template <class T>
bool ReadValue(const RecordJson& i_json, T& o_value, const std::string& i_path, const Reading& i_reading)
{
    const auto fail = [&](const char* i_expected) {
        i_reading.error = i_path + " is not " + i_expected;
        return false;
    };
    if constexpr (JsonRecord<T>) {
        // An absent (null) sub-record is created empty.
        o_value = EmptyOf<T>();
        if (i_json.is_null()) return true;
        if (!i_json.is_object()) return fail("an object");
        return ReadRecord(i_json, o_value, i_path + ".", i_reading);
    } else if constexpr (RecordPointer<T>::value) {
        using R = typename T::element_type;
        o_value = std::make_unique<R>(EmptyOf<R>());
        if (i_json.is_null()) return true;
        if (!i_json.is_object()) return fail("an object");
        return ReadRecord(i_json, *o_value, i_path + ".", i_reading);
    } else if constexpr (IsVector<T>::value) {
        o_value.clear();
        if (i_json.is_null()) return true;
        if (!i_json.is_array()) return fail("a list");
        for (std::size_t i = 0; i < i_json.size(); ++i) {
            typename T::value_type item{};
            if (!ReadValue(i_json[i], item, i_path + "[" + std::to_string(i) + "]", i_reading)) return false;
            o_value.push_back(std::move(item));
        }
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!i_json.is_boolean()) return fail("a boolean");
        o_value = i_json.template get<bool>();
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (i_json.is_null()) {
            o_value.clear();
            return true;
        }
        if (!i_json.is_string()) return fail("a string");
        o_value = i_json.template get<std::string>();
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!i_json.is_number()) return fail("a number");
        const std::optional<T> number = FiniteNumber<T>(i_json);
        if (!number) return fail("a finite number in range");
        o_value = *number;
        return true;
    } else {
        static_assert(std::is_integral_v<T>);
        const bool takesFloats = i_reading.rules.wholeFloatsAsIntegers;
        if (takesFloats ? !i_json.is_number() : !i_json.is_number_integer()) return fail("an integer");
        const std::optional<T> number = WholeNumber<T>(i_json);
        if (!number) return fail(i_json.is_number_float() ? "a whole number in range" : "in range");
        o_value = *number;
        return true;
    }
}

} // namespace detail

template <class R>
concept JsonBeforeWriteHook = requires(R& i_record)
{
    i_record.OnBeforeSerialize();
};
template <class R>
concept JsonAfterReadHook = requires(R& i_record)
{
    i_record.OnAfterDeserialize();
};

template <JsonRecord R> std::string ToJsonText(R& i_record) requires JsonBeforeWriteHook<R>
{
    i_record.OnBeforeSerialize();
    // Replacement of invalid UTF-8 keeps a damaged text from turning a write into an exception.
    return detail::WriteRecord(i_record).dump(-1, ' ', false, detail::RecordJson::error_handler_t::replace);
}

template <JsonRecord R> std::string ToJsonText(const R& i_record) requires(!JsonBeforeWriteHook<R>)
{
    return detail::WriteRecord(i_record).dump(-1, ' ', false, detail::RecordJson::error_handler_t::replace);
}

// The record a text describes, or none and o_error says why.
template <JsonRecord R>
std::optional<R> ReadJsonRecordText(std::string_view i_text, const JsonRecordRules& i_rules,
                                    JsonRecordError& o_error)
{
    o_error = {};
    const JsonParsed<detail::RecordJson> parsed = ParseJsonText<detail::RecordJson>(i_text, i_rules.limits);
    if (parsed.error) {
        o_error.kind = JsonRecordError::Kind::Text;
        o_error.text = parsed.error;
        o_error.message = parsed.error.message;
        return std::nullopt;
    }
    if (!parsed.value.is_object()) {
        o_error.kind = JsonRecordError::Kind::NotAnObject;
        return std::nullopt;
    }
    R record{};
    if (!detail::ReadRecord(parsed.value, record, "", detail::Reading{i_rules, o_error.message})) {
        o_error.kind = JsonRecordError::Kind::Field;
        return std::nullopt;
    }
    if constexpr (JsonAfterReadHook<R>) record.OnAfterDeserialize();
    return record;
}

} // namespace Engine

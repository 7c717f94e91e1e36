#pragma once

// The service messages use the game's one record serializer (engine/json_record.h); an answer that
// cannot be read says so in the words the online log uses.

#include "engine/json_record.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace Online {

using Json = nlohmann::ordered_json;

using Engine::JsonField;
using Engine::JsonFieldOf;
using Engine::JsonRecord;
using Engine::ToJsonText;

// The record a text describes, or none with the reason.
template <JsonRecord R> std::optional<R> FromJsonText(std::string_view i_text, std::string* o_error = nullptr)
{
    Engine::JsonRecordError error;
    std::optional<R> record = Engine::ReadJsonRecordText<R>(i_text, {}, error);
    if (!record && o_error) {
        using Kind = Engine::JsonRecordError::Kind;
        if (error.kind == Kind::Text)
            *o_error = error.text.kind == Engine::JsonTextError::Kind::Malformed
                           ? "the answer is not JSON"
                           : "the answer: " + error.message;
        else if (error.kind == Kind::NotAnObject)
            *o_error = "the answer is not an object";
        else
            *o_error = std::move(error.message);
    }
    return record;
}

} // namespace Online

#pragma once

#include "online/json_record.h"
#include "persistence/save_object.h"

#include <optional>
#include <string>
#include <string_view>

namespace Online {

// How a message travels: every record through the one record serializer, the profile record with its own
// limits and reading rules (SaveObject::FromJson).
template <class T> struct MessageCodec
{
    static std::string Write(T& i_message) { return ToJsonText(i_message); }
    static std::optional<T> Read(std::string_view i_text, std::string* o_error)
    {
        return FromJsonText<T>(i_text, o_error);
    }
    // The result's full name, as the warnings about failed calls give it.
    static const char* Name() { return T::TypeName; }
};

template <> struct MessageCodec<SaveObject>
{
    static std::string Write(SaveObject& i_message) { return i_message.ToJson(); }
    static std::optional<SaveObject> Read(std::string_view i_text, std::string* o_error)
    {
        return SaveObject::FromJson(i_text, o_error);
    }
    static const char* Name() { return "SaveObject"; }
};

} // namespace Online

#include "engine/json_text.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Engine {
namespace {

// Builds the value from nlohmann's SAX parser, which keeps its own state on the heap: one open container
// per level, refused at the level past the limit before anything of it is built. A container moves into
// its parent only once it is complete, and an object's members are gathered with movable keys: an
// ordered object keeps const keys, so growing it in place copies every member it holds, deep ones
// recursively, and its emplace searches linearly.
template <class J> class ValueBuilder
{
public:
    using Kind = JsonTextError::Kind;

    ValueBuilder(std::size_t i_maxDepth, std::size_t i_textSize) : maxDepth(i_maxDepth), textSize(i_textSize)
    {
    }

    bool null() { return Add(J(nullptr)); }
    bool boolean(bool i_value) { return Add(J(i_value)); }
    bool number_integer(typename J::number_integer_t i_value) { return Add(J(i_value)); }
    bool number_unsigned(typename J::number_unsigned_t i_value) { return Add(J(i_value)); }
    bool number_float(typename J::number_float_t i_value, const typename J::string_t&)
    {
        return Add(J(i_value));
    }
    bool string(typename J::string_t& i_value) { return Add(J(std::move(i_value))); }
    bool binary(typename J::binary_t&) { return Refuse(Kind::Malformed, "binary value in a JSON text"); }

    bool start_object(std::size_t) { return Open(true); }
    bool start_array(std::size_t) { return Open(false); }
    bool key(typename J::string_t& i_key)
    {
        Level& level = open.back();
        if (IsRepeated(level, i_key)) {
            const std::string where = Where();
            return Refuse(Kind::DuplicateKey, "key \"" + i_key + "\" appears twice" +
                                                  (where.empty() ? std::string() : " in " + where));
        }
        level.key = std::move(i_key);
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool parse_error(std::size_t i_position, const std::string&, const nlohmann::detail::exception&)
    {
        // nlohmann's own message quotes the text; the position (counted from 1, the end of the text as one
        // more) is enough to find the fault.
        if (textSize == 0) return Refuse(Kind::Malformed, "not JSON (empty)");
        if (i_position > textSize) return Refuse(Kind::Malformed, "not JSON (cut short)");
        return Refuse(Kind::Malformed, "not JSON (broken at byte " + std::to_string(i_position) + ")");
    }

    JsonTextError error;
    J root;

private:
    struct Level
    {
        bool isObject = false;
        std::vector<std::pair<std::string, J>> members;
        std::unordered_set<std::string> keys; // of a large object
        std::string key;                      // of the member whose value comes next
        typename J::array_t array;
    };

    // Where the next key or value goes: "spins[2].paid"; empty at the top.
    std::string Where() const
    {
        std::string where;
        for (const Level& level : open) {
            if (&level == &open.back()) break;
            if (level.isObject) {
                if (!where.empty()) where += '.';
                where += level.key;
            } else {
                where += '[' + std::to_string(level.array.size()) + ']';
            }
        }
        return where;
    }

    // Small objects, nearly all of them, are searched in place; larger ones keep a set of their keys.
    static bool IsRepeated(Level& io_level, const std::string& i_key)
    {
        constexpr std::size_t smallObject = 16;
        const auto& members = io_level.members;
        if (members.size() < smallObject)
            return std::any_of(members.begin(), members.end(),
                               [&](const auto& i_member) { return i_member.first == i_key; });
        if (io_level.keys.empty())
            for (const auto& member : members)
                io_level.keys.insert(member.first);
        return !io_level.keys.insert(i_key).second;
    }

    bool Refuse(Kind i_kind, std::string i_message)
    {
        error.kind = i_kind;
        error.message = std::move(i_message);
        return false;
    }

    bool Open(bool i_isObject)
    {
        if (open.size() >= maxDepth)
            return Refuse(Kind::TooDeep,
                          "nests more than " + std::to_string(maxDepth) + " arrays and objects");
        open.emplace_back();
        open.back().isObject = i_isObject;
        return true;
    }

    bool Close()
    {
        Level& level = open.back();
        J done;
        if (level.isObject) {
            done = J::object();
            auto& object = done.template get_ref<typename J::object_t&>();
            if constexpr (requires { object.reserve(1); }) {
                object.reserve(level.members.size()); // no growth, so no member is ever copied
                for (auto& [name, value] : level.members)
                    object.emplace_back(std::move(name), std::move(value));
            } else {
                for (auto& [name, value] : level.members)
                    object.emplace(std::move(name), std::move(value));
            }
        } else {
            done = std::move(level.array);
        }
        open.pop_back();
        return Add(std::move(done));
    }

    bool Add(J&& i_value)
    {
        if (open.empty())
            root = std::move(i_value);
        else if (open.back().isObject)
            open.back().members.emplace_back(std::move(open.back().key), std::move(i_value));
        else
            open.back().array.push_back(std::move(i_value));
        return true;
    }

    std::size_t maxDepth;
    std::size_t textSize;
    std::vector<Level> open;
};

} // namespace

template <class J> JsonParsed<J> ParseJsonText(std::string_view i_text, const JsonLimits& i_limits)
{
    JsonParsed<J> parsed;
    parsed.value = J(J::value_t::discarded);
    if (i_text.size() > i_limits.maxBytes) {
        parsed.error = {JsonTextError::Kind::TooLarge,
                        "larger than " + std::to_string(i_limits.maxBytes) + " bytes"};
        return parsed;
    }
    ValueBuilder<J> builder(i_limits.maxDepth, i_text.size());
    const bool complete = J::sax_parse(i_text.begin(), i_text.end(), &builder);
    if (builder.error) {
        parsed.error = std::move(builder.error);
    } else if (!complete) {
        parsed.error = {JsonTextError::Kind::Malformed, "not JSON"};
    } else {
        parsed.value = std::move(builder.root);
    }
    return parsed;
}

template JsonParsed<nlohmann::json> ParseJsonText(std::string_view, const JsonLimits&);
template JsonParsed<nlohmann::ordered_json> ParseJsonText(std::string_view, const JsonLimits&);

} // namespace Engine

#include "services/json_body.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ReelvaultServer {
namespace {

using Json = nlohmann::ordered_json;

// Builds the DOM from nlohmann's (iterative) SAX parser, one open container per level. A container is
// moved into its parent only once it is complete, and an object's members are collected with keys that
// can move: the ordered map keeps const keys, so a vector of them copies every member (recursively) each
// time it grows, which is what overflowed the stack on deep bodies.
class BodyBuilder
{
public:
    enum class Refusal
    {
        None,
        Malformed,
        TooDeep,
        DuplicateKey
    };

    BodyBuilder() { open.reserve(MaxBodyDepth); }

    bool null() { return Add(Json(nullptr)); }
    bool boolean(bool i_value) { return Add(Json(i_value)); }
    bool number_integer(Json::number_integer_t i_value) { return Add(Json(i_value)); }
    bool number_unsigned(Json::number_unsigned_t i_value) { return Add(Json(i_value)); }
    bool number_float(Json::number_float_t i_value, const Json::string_t&) { return Add(Json(i_value)); }
    bool string(Json::string_t& i_value) { return Add(Json(std::move(i_value))); }
    bool binary(Json::binary_t&) { return Refuse(Refusal::Malformed); } // JSON text has none

    bool start_object(std::size_t) { return Open(true); }
    bool start_array(std::size_t) { return Open(false); }
    bool key(Json::string_t& i_key)
    {
        Level& level = open.back();
        if (IsRepeated(level, i_key)) {
            duplicate = i_key;
            return Refuse(Refusal::DuplicateKey);
        }
        level.key = std::move(i_key);
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&)
    {
        return Refuse(Refusal::Malformed);
    }

    Refusal refusal = Refusal::None;
    Json root;
    std::string duplicate;

    // Where the builder stopped: "value" or "events[2].event_data"; empty at the top.
    std::string Where() const
    {
        std::string where;
        for (const Level& level : open) {
            if (&level == &open.back()) break; // the innermost level is where the key or value goes
            if (level.isObject) {
                if (!where.empty()) where += '.';
                where += level.key;
            } else {
                where += '[' + std::to_string(level.array.size()) + ']';
            }
        }
        return where;
    }

private:
    struct Level
    {
        bool isObject = false;
        std::vector<std::pair<std::string, Json>> members;
        std::unordered_set<std::string> keys; // of a large object
        std::string key;                      // of the member whose value comes next
        Json::array_t array;
    };

    // Small objects, nearly all of them, are searched in place; larger ones keep a set of their keys.
    static bool IsRepeated(Level& io_level, const std::string& i_key)
    {
        constexpr std::size_t SmallObject = 16;
        const auto& members = io_level.members;
        if (members.size() < SmallObject)
            return std::any_of(members.begin(), members.end(),
                               [&](const auto& i_member) { return i_member.first == i_key; });
        if (io_level.keys.empty())
            for (const auto& member : members)
                io_level.keys.insert(member.first);
        return !io_level.keys.insert(i_key).second;
    }

    bool Refuse(Refusal i_refusal)
    {
        refusal = i_refusal;
        return false;
    }

    bool Open(bool i_isObject)
    {
        if (open.size() == MaxBodyDepth) return Refuse(Refusal::TooDeep);
        open.emplace_back();
        open.back().isObject = i_isObject;
        return true;
    }

    bool Close()
    {
        Level& level = open.back();
        Json done;
        if (level.isObject) {
            done = Json::object();
            auto& object = done.get_ref<Json::object_t&>();
            object.reserve(level.members.size()); // no growth, so no member is ever copied
            for (auto& [name, value] : level.members)
                object.emplace_back(std::move(name), std::move(value));
        } else {
            done = std::move(level.array);
        }
        open.pop_back();
        return Add(std::move(done));
    }

    bool Add(Json&& i_value)
    {
        if (open.empty()) {
            root = std::move(i_value);
        } else if (open.back().isObject) {
            open.back().members.emplace_back(std::move(open.back().key), std::move(i_value));
        } else {
            open.back().array.push_back(std::move(i_value));
        }
        return true;
    }

    std::vector<Level> open;
};

} // namespace

Result<nlohmann::ordered_json, Answer> ParseObjectBody(std::string_view i_body, std::size_t i_maxBytes)
{
    if (i_body.size() > i_maxBytes)
        return ErrorAnswer(413, ErrorCode::BodyTooLarge,
                           "body larger than " + std::to_string(i_maxBytes) + " bytes");
    BodyBuilder builder;
    Json::sax_parse(i_body.begin(), i_body.end(), &builder);
    switch (builder.refusal) {
    case BodyBuilder::Refusal::None:
        break;
    case BodyBuilder::Refusal::Malformed:
        return ErrorAnswer(400, ErrorCode::MalformedJson, "body is not valid JSON");
    case BodyBuilder::Refusal::TooDeep:
        return ErrorAnswer(400, ErrorCode::MalformedJson,
                           "body nests more than " + std::to_string(MaxBodyDepth) + " arrays and objects");
    case BodyBuilder::Refusal::DuplicateKey: {
        auto where = builder.Where();
        return ErrorAnswer(400, ErrorCode::WrongShape,
                           "key \"" + builder.duplicate + "\" appears twice" +
                               (where.empty() ? std::string() : " in " + where));
    }
    }
    if (!builder.root.is_object())
        return ErrorAnswer(400, ErrorCode::WrongShape, "body must be a JSON object");
    return std::move(builder.root);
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

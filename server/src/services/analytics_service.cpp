/*
 * Takes a posted batch of analytics events, checks the caller, stores the well-formed events and
 * answers one result per event in the order sent. PostEvents passes each entry through ReadEvent
 * and hands the accepted ones to storage in one call, then maps the stored flags back to their
 * places in the answer. A malformed event fails alone, while a wrong key, a bad body, too many
 * events or a storage failure refuses the whole batch.
 */
#include "services/analytics_service.h"

#include "common/crypto.h"
#include "services/json_body.h"

namespace ReelvaultServer {
namespace {

// Both limits count bytes, not characters, as std::string::size does.
constexpr std::size_t IdMax = 64;
constexpr std::size_t NameMax = 128;

// A missing key and a value of another type fail alike. A text of exactly i_max bytes passes.
bool IsText(const nlohmann::ordered_json& i_event, const char* i_key, std::size_t i_max, bool i_allowEmpty)
{
    auto found = i_event.find(i_key);
    if (found == i_event.end() || !found->is_string()) return false;
    auto size = found->get_ref<const std::string&>().size();
    return size <= i_max && (i_allowEmpty || size > 0);
}

// Checks the characters only, not the GUID layout: "abc-1" passes. An empty id would pass too, so
// ReadEvent rules that out first with IsText.
bool IsEventId(const std::string& i_id)
{
    for (char c : i_id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'))
            return false;
    return true;
}

// The event to store, or why it is refused.
Result<AnalyticsEvent, std::string> ReadEvent(const nlohmann::ordered_json& i_event, int64_t i_now)
{
    // Comes first because the later reads with [] need an object, and on a const one they need a
    // key that exists; the IsText calls ensure the latter.
    if (!i_event.is_object()) return std::string("an event must be a JSON object");
    for (const char* key : {"event_version", "app_version"})
        if (!IsText(i_event, key, NameMax, true)) return std::string(key) + " must be a text";
    if (!IsText(i_event, "event_id", IdMax, false) || !IsEventId(i_event["event_id"].get<std::string>()))
        return std::string("event_id must be a GUID text");
    for (const char* key : {"event_type", "event_name"})
        if (!IsText(i_event, key, NameMax, false)) return std::string(key) + " must be a non-empty text";
    auto timestamp = i_event.find("event_timestamp");
    // A number above the int64 range is refused as well: 9223372036854775808 turns negative in the
    // conversion and fails the last test. A float such as 5.0 is not an integer here and fails
    // too.
    if (timestamp == i_event.end() || !timestamp->is_number_integer() || timestamp->get<int64_t>() < 0)
        return std::string("event_timestamp must be whole Unix seconds");
    auto data = i_event.find("event_data");
    if (data == i_event.end() || !data->is_object()) return std::string("event_data must be an object");
    // An event without user_id is accepted and keeps this empty text; only a user_id of the wrong
    // type or length is refused.
    std::string userId;
    if (auto user = data->find("user_id"); user != data->end()) {
        if (!user->is_string() || user->get_ref<const std::string&>().size() > NameMax)
            return std::string("event_data.user_id must be a text");
        userId = user->get<std::string>();
    }
    return AnalyticsEvent{i_event["event_id"].get<std::string>(),
                          userId,
                          i_event["event_name"].get<std::string>(),
                          i_event["event_type"].get<std::string>(),
                          timestamp->get<int64_t>(),
                          i_now,
                          i_event.dump()};
}

} // namespace

Answer AnalyticsService::PostEvents(const ServiceRequest& i_request, const std::string& i_appId) const
{
    // The client sends the key itself, with no scheme word.
    if (!ConstantTimeEquals(i_request.Header("Authorization"), context.config.analytics.apiKey))
        return ErrorAnswer(401, ErrorCode::Unauthorized, "missing or wrong analytics key");
    if (!ConstantTimeEquals(i_appId, context.config.analytics.appId))
        return ErrorAnswer(404, ErrorCode::NotFound, "no such application");
    // A key given twice anywhere refuses the whole batch: the game never writes one, so such a batch is
    // not the game's.
    auto body = ParseObjectBody(i_request.body, static_cast<std::size_t>(context.config.listen.maxBodyBytes));
    if (!body) return body.Error();
    auto events = body->find("events");
    if (events == body->end() || !events->is_array())
        return ErrorAnswer(400, ErrorCode::WrongShape, "body must be {\"events\": [...]}");
    if (events->size() > MaxEvents)
        return ErrorAnswer(400, ErrorCode::TooManyEvents,
                           "a batch holds at most " + std::to_string(MaxEvents) + " events");

    // Read once, so all events of a batch carry the same time of receipt.
    int64_t now = context.clock();
    std::vector<AnalyticsEvent> accepted;
    std::vector<std::string> results;
    // acceptedAt[i] is the place in results of accepted[i]. For a good, a bad and a good event it
    // holds 0 and 2, so a false second flag from storage marks results[2] as a duplicate.
    std::vector<std::size_t> acceptedAt;
    for (const auto& event : *events) {
        auto read = ReadEvent(event, now);
        if (read) {
            acceptedAt.push_back(results.size());
            accepted.push_back(std::move(*read));
            results.emplace_back("ok");
        } else {
            results.push_back("failed: " + read.Error());
        }
    }
    // Counted before storage is asked, so duplicates are not failures: three events with one
    // malformed and one duplicate give 1.
    int64_t failed = static_cast<int64_t>(results.size() - accepted.size());
    if (!accepted.empty()) {
        auto stored = context.storage.StoreEvents(i_appId, accepted);
        if (!stored) return StorageFailureAnswer();
        for (std::size_t i = 0; i < stored->size(); ++i)
            if (!(*stored)[i]) results[acceptedAt[i]] = "duplicate";
    }
    // An explicit array, so an empty batch is answered with [] and not null.
    auto list = nlohmann::json::array();
    for (const auto& result : results)
        list.push_back({{"Result", result}});
    return JsonAnswer(
        {{"Total", static_cast<int64_t>(results.size())}, {"FailedTotalCount", failed}, {"Events", list}});
}

} // namespace ReelvaultServer

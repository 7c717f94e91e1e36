#pragma once

#include "online/json_record.h"

#include <string>
#include <tuple>

namespace Ledra {

// The base of every event record. The client fills user_id and session_id when the event is enqueued.
class EventObject
{
public:
    virtual ~EventObject() = default;

    std::string user_id;
    std::string session_id;

    // The record as one JSON object: the base's fields, then the record's own in declared order.
    virtual std::string ToJson() const;

    static constexpr auto JsonFields()
    {
        return std::tuple{Online::JsonField("user_id", &EventObject::user_id),
                          Online::JsonField("session_id", &EventObject::session_id)};
    }
};

// A record with fields of its own lists them once, and only them:
//     struct VaultEvent : EventRecord<VaultEvent> {
//         int32_t vault_amount = 0;
//         static constexpr auto OwnJsonFields() { return std::tuple{Online::JsonField("vault_amount",
//         &VaultEvent::vault_amount)}; }
//     };
// Nested records and lists follow the shared record convention (objects and arrays).
template <class Derived> class EventRecord : public EventObject
{
public:
    static constexpr auto JsonFields()
    {
        return std::tuple_cat(EventObject::JsonFields(), Derived::OwnJsonFields());
    }

    std::string ToJson() const override { return Online::ToJsonText(static_cast<const Derived&>(*this)); }
};

} // namespace Ledra

/*
 * Holds the data for the app start, pause and resume, vault and wallet reports, which the tracking
 * manager fills and passes to the analytics client together with an event name. The records have
 * no logic of their own: each lists its JSON keys beside pointers to its members, and a new member
 * must be added to that list too.
 */
#pragma once

#include "analytics/event_object.h"

#include <cstdint>
#include <string>
#include <tuple>

// The events of the app's life cycle and of the voucher accounts.

struct TrackUserEvent : Ledra::EventRecord<TrackUserEvent>
{
    // Stays empty in the JSON when the advertising id has not arrived or could not be had. The
    // attribution fields below are likewise empty until the attribution has answered.
    std::string advertiser_id;
    std::string device_model;
    std::string device_name;
    std::string language;
    std::string location;
    std::string build_version;
    std::string attribution_network;
    std::string attribution_channel;
    std::string attribution_campaign;
    std::string attribution_source;
    std::string attribution_placement;
    std::string attribution_installId;

    static constexpr auto OwnJsonFields()
    {
        using Online::JsonField;
        return std::tuple{JsonField("advertiser_id", &TrackUserEvent::advertiser_id),
                          JsonField("device_model", &TrackUserEvent::device_model),
                          JsonField("device_name", &TrackUserEvent::device_name),
                          JsonField("language", &TrackUserEvent::language),
                          JsonField("location", &TrackUserEvent::location),
                          JsonField("build_version", &TrackUserEvent::build_version),
                          JsonField("attribution_network", &TrackUserEvent::attribution_network),
                          JsonField("attribution_channel", &TrackUserEvent::attribution_channel),
                          JsonField("attribution_campaign", &TrackUserEvent::attribution_campaign),
                          JsonField("attribution_source", &TrackUserEvent::attribution_source),
                          JsonField("attribution_placement", &TrackUserEvent::attribution_placement),
                          JsonField("attribution_installId", &TrackUserEvent::attribution_installId)};
    }
};

// Used for both pause and resume, which differ only in the event name, so it has no fields of its
// own.
struct InterruptEvent : Ledra::EventRecord<InterruptEvent>
{
    static constexpr auto OwnJsonFields() { return std::tuple{}; }
};

struct VaultEvent : Ledra::EventRecord<VaultEvent>
{
    // The manager sends -1 when there is no online manager to ask, which keeps that case apart
    // from an empty vault.
    int32_t vault_amount = 0;
    static constexpr auto OwnJsonFields()
    {
        return std::tuple{Online::JsonField("vault_amount", &VaultEvent::vault_amount)};
    }
};

struct WalletEvent : Ledra::EventRecord<WalletEvent>
{
    // Also -1 without an online manager. The sink keeps its sign: a change of -20 gives sink -20
    // and source 0.
    int32_t wallet_amount = 0;
    int32_t sink = 0;   // the change when negative, else 0
    int32_t source = 0; // the change when positive, else 0
    static constexpr auto OwnJsonFields()
    {
        return std::tuple{Online::JsonField("wallet_amount", &WalletEvent::wallet_amount),
                          Online::JsonField("sink", &WalletEvent::sink),
                          Online::JsonField("source", &WalletEvent::source)};
    }
};

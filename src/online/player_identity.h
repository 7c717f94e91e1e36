#pragma once

#include <optional>
#include <string>

namespace Online {

// The player's identities the services need before signing in. They are learnt above this layer (from
// the install attribution), so whoever learns them implements this and hands itself to the online manager.
class PlayerIdentity
{
public:
    virtual ~PlayerIdentity() = default;

    // None, or empty, until the attribution answered.
    virtual const std::optional<std::string>& PlayerId() const = 0;
    // True once the advertising id was asked for and answered, even when the answer was a failure.
    virtual bool AdvertisingIdSettled() const = 0;
    // Empty when there is none.
    virtual std::string AdvertisingIdOrEmpty() const = 0;
    // The install's secret the services ask for; empty until the attribution answered. Never logged.
    virtual std::string DeviceSecret() const = 0;
};

} // namespace Online

#pragma once

#include "platform/sdk/attribution_sdk.h"

#include <optional>
#include <string>

// The install's identity (user id, device secret, advertising id) in the keyed file store: "install.dat"
// in the save folder, Rijndael-256 under a PBKDF2 key of the profile pass phrase, like the profile's
// local copy. Without a pass phrase nothing is kept, so the secret never reaches the disk in the clear.
// The identity is the only way back to the player's real-money account, so it is written twice
// ("install.backup.dat" beside it, each replaced atomically) and a copy that cannot be read is never
// deleted: it is kept aside as "<file>.damaged" and the other copy used and written back. Only when
// neither can be read does a new install start.
class InstallIdentityFile final : public Platform::AttributionIdentityStore
{
public:
    static constexpr const char* fileName = "install";
    static constexpr const char* backupName = "install.backup";

    explicit InstallIdentityFile(std::string i_passPhrase) : passPhrase(std::move(i_passPhrase)) {}

    std::optional<Identity> Load() override;
    void Save(const Identity& i_identity) override;

    static std::string ToText(const Identity& i_identity);
    // None for a text that is not a whole identity.
    static std::optional<Identity> FromText(const std::string& i_text);

private:
    std::string passPhrase;
};

#include "services/user_service.h"

#include "common/crypto.h"
#include "common/time_text.h"
#include "services/json_body.h"
#include "services/profile_schema.h"

namespace ReelvaultServer {
namespace {

// The stored text as it is when the game reads it. Records stored before uploads were checked may not
// be: they are served without the fields the game refuses (it takes their defaults), and one that cannot
// be read at all as the record of a new player, rather than stopping the player at every boot. The
// stored row stays until the game's next upload replaces it.
std::string ReadableProfile(const std::string& i_stored, const std::string& i_countryIso)
{
    auto profile = ParseObjectBody(i_stored);
    if (!profile) return nlohmann::ordered_json{{"countryIso", i_countryIso}}.dump();
    if (RemoveUnreadableFields(*profile).empty()) return i_stored;
    return profile->dump();
}

} // namespace

Answer UserService::Install(const ServiceRequest& i_request) const
{
    if (auto refused = identity.CheckApp(i_request)) return *refused;
    auto userId = RandomHex(16);
    auto secret = RandomHex(32);
    if (!userId || !secret) return ErrorAnswer(500, ErrorCode::Internal, "no secure random source");
    PlayerRecord player{
        *userId, Sha256Hex(*secret), false, context.config.players.countryIso, context.clock(), ""};
    if (!context.storage.CreatePlayer(player)) return StorageFailureAnswer();
    return JsonAnswer({{"userId", *userId}, {"deviceSecret", *secret}});
}

Answer UserService::Time(const ServiceRequest& i_request) const
{
    auto player = identity.CheckPlayer(i_request);
    if (!player) return player.Error();
    if (player->barred) return ErrorAnswer(403, ErrorCode::Barred, "player is barred");
    return JsonAnswer({{"time", FormatUtc(context.clock())}});
}

Answer UserService::Profile(const ServiceRequest& i_request) const
{
    auto player = identity.CheckPlayer(i_request);
    if (!player) return player.Error();
    auto stored = context.storage.LoadProfile(player->userId);
    if (!stored) return StorageFailureAnswer();
    if (*stored) return {200, ReadableProfile(**stored, player->countryIso)};
    // A new player: every sub-record is created by the game with its defaults; the country is ours to say.
    return JsonAnswer(nlohmann::ordered_json{{"countryIso", player->countryIso}});
}

Answer UserService::EditProfile(const ServiceRequest& i_request) const
{
    auto player = identity.CheckPlayer(i_request);
    if (!player) return player.Error();
    auto profile =
        ParseObjectBody(i_request.body, static_cast<std::size_t>(context.config.players.profileMaxBytes));
    if (!profile) return profile.Error();
    // Only a record the game's reader takes is stored: one it refuses would stop the player at every boot.
    if (auto refusal = ProfileRefusal(*profile)) return ErrorAnswer(400, ErrorCode::WrongShape, *refusal);
    // The game never sets the country; it only echoes what it downloaded, so the stored value stands.
    (*profile)["countryIso"] = player->countryIso;
    if (!context.storage.SaveProfile(player->userId, profile->dump())) return StorageFailureAnswer();
    return {200, "{}"};
}

} // namespace ReelvaultServer

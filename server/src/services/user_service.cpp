#include "services/user_service.h"

#include "common/crypto.h"
#include "common/time_text.h"
#include "services/json_body.h"

namespace ReelvaultServer {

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
    if (*stored) return {200, **stored};
    // A new player: every sub-record is created by the game with its defaults; the country is ours to say.
    return JsonAnswer(nlohmann::ordered_json{{"countryIso", player->countryIso}});
}

Answer UserService::EditProfile(const ServiceRequest& i_request) const
{
    auto player = identity.CheckPlayer(i_request);
    if (!player) return player.Error();
    if (static_cast<int64_t>(i_request.body.size()) > context.config.players.profileMaxBytes)
        return ErrorAnswer(413, ErrorCode::BodyTooLarge,
                           "profile larger than " + std::to_string(context.config.players.profileMaxBytes) +
                               " bytes");
    auto profile = ParseObjectBody(i_request.body);
    if (!profile) return profile.Error();
    // The game never sets the country; it only echoes what it downloaded, so the stored value stands.
    (*profile)["countryIso"] = player->countryIso;
    if (!context.storage.SaveProfile(player->userId, profile->dump())) return StorageFailureAnswer();
    return {200, "{}"};
}

} // namespace ReelvaultServer

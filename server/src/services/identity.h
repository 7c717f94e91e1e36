#pragma once

#include "common/answer.h"
#include "common/service_request.h"
#include "services/service_context.h"

#include <string_view>

namespace ReelvaultServer {

// The protocol's headers name the player but prove nothing (the key and token ship in every copy of the
// game), so a request also carries the device secret issued with the user id at install.
inline constexpr const char* DeviceSecretHeader = "X-Device-Secret";

bool IsWellFormedUserId(std::string_view i_userId);

class Identity
{
public:
    explicit Identity(ServiceContext i_context) : context(i_context) {}

    // The configured API key and app token, nothing else: the install endpoint, before a player exists.
    std::optional<Answer> CheckApp(const ServiceRequest& i_request) const;
    // The app, a well-formed user id and that user's device secret; the player on success.
    Result<PlayerRecord, Answer> CheckPlayer(const ServiceRequest& i_request) const;

private:
    ServiceContext context;
};

} // namespace ReelvaultServer

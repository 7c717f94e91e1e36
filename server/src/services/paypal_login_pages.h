#pragma once

#include "common/answer.h"
#include "common/service_request.h"
#include "services/service_context.h"

namespace ReelvaultServer {

inline constexpr const char* LoginPagePrefix = "/payout/v1/paypal/login/";
inline constexpr const char* FinishedPagePath = "/payout/v1/paypal/finished";

std::string LoginPagePath(const std::string& i_token);

// The payment provider's login, as a stand-in for its real pages. The address itself is the credential
// (random, single use, expiring, bound to the player who asked /paypal/auth), because the web view sends
// none of the game's headers. Every way out ends on FinishedPagePath with a status the game watches for.
class PaypalLoginPages
{
public:
    explicit PaypalLoginPages(ServiceContext i_context) : context(i_context) {}

    Answer Show(const ServiceRequest& i_request, const std::string& i_token) const;
    Answer Submit(const ServiceRequest& i_request, const std::string& i_token) const;
    Answer Cancel(const ServiceRequest& i_request, const std::string& i_token) const;
    Answer Finished(const ServiceRequest& i_request) const;

private:
    ServiceContext context;
};

} // namespace ReelvaultServer

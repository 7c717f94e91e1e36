#pragma once

#include "http/answer.h"
#include "services/service_context.h"

namespace httplib {
struct Request;
}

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

    Answer Show(const httplib::Request& i_request, const std::string& i_token) const;
    Answer Submit(const httplib::Request& i_request, const std::string& i_token) const;
    Answer Cancel(const httplib::Request& i_request, const std::string& i_token) const;
    Answer Finished(const httplib::Request& i_request) const;

private:
    ServiceContext context;
};

} // namespace ReelvaultServer

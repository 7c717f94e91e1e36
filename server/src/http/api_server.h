#pragma once

#include "http/router.h"
#include "services/analytics_service.h"
#include "services/partner_service.h"
#include "services/payout_service.h"
#include "services/paypal_login_pages.h"
#include "services/user_service.h"
#include "services/wallet_service.h"

#include <memory>

namespace ReelvaultServer {

class HttpFront;

// The back end's services behind their routes, served by the HTTP(S) front (http_front.h), which also
// gives JSON error bodies to everything it refuses before a handler runs.
class ApiServer
{
public:
    ApiServer(const ServerConfig& i_config, Storage& i_storage, Clock i_clock = SystemUnixSeconds);
    ~ApiServer();

    // The port bound (the configured one, or the one the system chose for port 0).
    Result<int> Bind();
    // Serves until Stop(); false if it could not start.
    bool Run();
    void Stop();
    bool IsRunning() const;
    bool UsesTls() const;
    // The handlers behind their routes, for callers that hand requests over without a socket.
    const Router& Routes() const { return router; }

private:
    void Route();

    const ServerConfig& config;
    ServiceContext context;
    UserService users;
    WalletService wallet;
    PartnerService partner;
    PayoutService payouts;
    PaypalLoginPages loginPages;
    AnalyticsService analytics;
    Router router;
    std::unique_ptr<HttpFront> front;
};

} // namespace ReelvaultServer

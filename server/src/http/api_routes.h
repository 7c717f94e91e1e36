#pragma once

#include "http/router.h"
#include "services/analytics_service.h"
#include "services/partner_service.h"
#include "services/payout_service.h"
#include "services/paypal_login_pages.h"
#include "services/user_service.h"
#include "services/wallet_service.h"

namespace ReelvaultServer {

// The back end's services behind their routes, with no socket: the HTTP front (api_server.h) serves this
// table, and callers that hand requests over themselves (the request fuzzer) use it directly.
class ApiRoutes
{
public:
    ApiRoutes(const ServerConfig& i_config, Storage& i_storage, Clock i_clock = SystemUnixSeconds);
    ApiRoutes(const ApiRoutes&) = delete;
    ApiRoutes& operator=(const ApiRoutes&) = delete;

    const Router& Table() const { return router; }

private:
    void Route();

    ServiceContext context;
    UserService users;
    WalletService wallet;
    PartnerService partner;
    PayoutService payouts;
    PaypalLoginPages loginPages;
    AnalyticsService analytics;
    Router router;
};

} // namespace ReelvaultServer

#pragma once

#include "services/analytics_service.h"
#include "services/partner_service.h"
#include "services/payout_service.h"
#include "services/paypal_login_pages.h"
#include "services/user_service.h"
#include "services/wallet_service.h"

#include <atomic>
#include <memory>

namespace httplib {
class Server;
}

namespace ReelvaultServer {

// The HTTP(S) front: routes, the thread pool, keep-alive, and JSON error bodies for everything refused
// before a handler runs (unknown paths, oversized bodies, exceptions).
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
    std::unique_ptr<httplib::Server> http;
};

} // namespace ReelvaultServer

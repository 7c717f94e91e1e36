/*
 * Builds the services on one shared context and enters a handler for each method and path in the
 * router. A request matched by the router goes through a small lambda to one service method, whose
 * answer is handed back unchanged. The table is filled during construction, so it is complete
 * before Table() can be called. The lambdas hold a pointer to this object, which therefore must
 * outlive any use of the table.
 */
#include "http/api_routes.h"

namespace ReelvaultServer {

// Members are initialised in the order the header declares them, so context has to stay declared
// ahead of the services built from it. The router is declared last and so is destroyed first,
// before the services its handlers call.
ApiRoutes::ApiRoutes(const ServerConfig& i_config, Storage& i_storage, Clock i_clock)
    : context{i_config, i_storage, std::move(i_clock)}, users(context), wallet(context), partner(context),
      payouts(context), loginPages(context), analytics(context)
{
    Route();
}

void ApiRoutes::Route()
{
    // The handler parameter is auto because each lambda has its own type; Add receives it by move.
    auto on = [this](const char* i_method, const char* i_path, auto i_handler) {
        router.Add(i_method, i_path, std::move(i_handler));
    };
    on("POST", "/attribution/v1/install", [this](const auto& i_request) { return users.Install(i_request); });
    on("GET", "/user/v1/time", [this](const auto& i_request) { return users.Time(i_request); });
    on("GET", "/user/v1/profile", [this](const auto& i_request) { return users.Profile(i_request); });
    on("POST", "/user/v1/profile/edit",
       [this](const auto& i_request) { return users.EditProfile(i_request); });
    on("GET", "/wallet/v1/wallet/balance",
       [this](const auto& i_request) { return wallet.WalletBalance(i_request); });
    on("GET", "/wallet/v1/vault/balance",
       [this](const auto& i_request) { return wallet.VaultBalance(i_request); });
    on("POST", "/wallet/v1/vault/transfer",
       [this](const auto& i_request) { return wallet.Transfer(i_request); });
    on("POST", "/reward/v1/impression",
       [this](const auto& i_request) { return wallet.Impression(i_request); });
    on("POST", "/reward/v1/welcome-bonus",
       [this](const auto& i_request) { return wallet.WelcomeBonus(i_request); });
    on("GET", "/wallet/v1/aggregate/last-seen/adjoePlaytime",
       [this](const auto& i_request) { return wallet.PendingOfferwall(i_request); });
    on("GET", "/wallet/v1/aggregate/last-seen/acknowledge/adjoePlaytime",
       [this](const auto& i_request) { return wallet.AcknowledgeOfferwall(i_request); });
    on("GET", "/wallet/v1/wallet/entries",
       [this](const auto& i_request) { return wallet.WalletLog(i_request); });
    on("POST", "/partner/v1/offerwall/playtime",
       [this](const auto& i_request) { return partner.OfferwallPlaytime(i_request); });
    on("POST", "/partner/v1/ads/rewarded",
       [this](const auto& i_request) { return partner.RewardedAdReport(i_request); });
    on("GET", "/payout/v1/options", [this](const auto& i_request) { return payouts.Options(i_request); });
    on("GET", "/payout/v1/paypal/auth",
       [this](const auto& i_request) { return payouts.PaypalAuth(i_request); });
    on("POST", "/payout/v1/request", [this](const auto& i_request) { return payouts.Request(i_request); });
    on("POST", "/payout/v1/request/dynamic",
       [this](const auto& i_request) { return payouts.RequestDynamic(i_request); });
    on("GET", "/payout/v1/payouts", [this](const auto& i_request) { return payouts.Payouts(i_request); });
    // The group captures exactly 64 lowercase hexadecimal digits, the text of 32 bytes. matches[0]
    // is the whole path, so the captured part is matches[1]; adding a group ahead of it would
    // shift that index.
    on("GET", R"(/payout/v1/paypal/login/([0-9a-f]{64}))",
       [this](const auto& i_request) { return loginPages.Show(i_request, i_request.matches[1]); });
    on("POST", R"(/payout/v1/paypal/login/([0-9a-f]{64}))",
       [this](const auto& i_request) { return loginPages.Submit(i_request, i_request.matches[1]); });
    on("GET", R"(/payout/v1/paypal/login/([0-9a-f]{64})/cancel)",
       [this](const auto& i_request) { return loginPages.Cancel(i_request, i_request.matches[1]); });
    on("GET", FinishedPagePath, [this](const auto& i_request) { return loginPages.Finished(i_request); });
    // The application id from the path, 1 to 64 letters, digits or hyphens, is passed on beside
    // the request.
    on("POST", R"(/live/applications/([0-9A-Za-z-]{1,64})/events)",
       [this](const auto& i_request) { return analytics.PostEvents(i_request, i_request.matches[1]); });
}

} // namespace ReelvaultServer

#include "http/api_server.h"

#include <httplib.h>

#include <cstdio>

namespace ReelvaultServer {
namespace {

void Send(httplib::Response& o_response, const Answer& i_answer)
{
    o_response.status = i_answer.status;
    for (const auto& [name, value] : i_answer.headers)
        o_response.set_header(name, value);
    o_response.set_content(i_answer.body, i_answer.contentType.c_str());
}

ServiceRequest ToServiceRequest(const httplib::Request& i_request)
{
    ServiceRequest request;
    request.method = i_request.method;
    request.path = i_request.path;
    for (const auto& [name, value] : i_request.params)
        request.params.emplace(name, value);
    for (const auto& [name, value] : i_request.headers)
        request.headers.emplace(name, value);
    request.body = i_request.body;
    request.remoteAddress = i_request.remote_addr;
    for (const auto& match : i_request.matches)
        request.matches.push_back(match.str());
    return request;
}

} // namespace

ApiServer::ApiServer(const ServerConfig& i_config, Storage& i_storage, Clock i_clock)
    : config(i_config), context{i_config, i_storage, std::move(i_clock)}, users(context), wallet(context),
      partner(context), payouts(context), loginPages(context), analytics(context)
{
}

ApiServer::~ApiServer()
{
    Stop();
}

bool ApiServer::UsesTls() const
{
    return !config.listen.plainHttp;
}

Result<int> ApiServer::Bind()
{
    if (UsesTls()) {
        auto secure =
            std::make_unique<httplib::SSLServer>(config.listen.tlsCert.c_str(), config.listen.tlsKey.c_str());
        if (!secure->is_valid())
            return Failure{"cannot load the TLS certificate " + config.listen.tlsCert + " and key " +
                           config.listen.tlsKey};
        http = std::move(secure);
    } else {
        http = std::make_unique<httplib::Server>();
    }
    int threads = config.listen.threads;
    http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    http->set_keep_alive_max_count(100000);
    http->set_tcp_nodelay(true);
    http->set_keep_alive_timeout(30);
    http->set_payload_max_length(static_cast<size_t>(config.listen.maxBodyBytes));
    Route();

    int port = config.listen.port;
    if (port == 0) {
        port = http->bind_to_any_port(config.listen.address);
        if (port < 0) return Failure{"cannot listen on " + config.listen.address};
    } else if (!http->bind_to_port(config.listen.address, port)) {
        return Failure{"cannot listen on " + config.listen.address + ":" + std::to_string(port)};
    }
    return port;
}

bool ApiServer::Run()
{
    return http && http->listen_after_bind();
}

void ApiServer::Stop()
{
    if (http) http->stop();
}

bool ApiServer::IsRunning() const
{
    return http && http->is_running();
}

void ApiServer::Route()
{
    auto on = [this](const char* i_method, const char* i_path, auto i_handler) {
        auto handler = [i_handler](const httplib::Request& i_request, httplib::Response& o_response) {
            Send(o_response, i_handler(ToServiceRequest(i_request)));
        };
        if (std::string_view(i_method) == "GET")
            http->Get(i_path, handler);
        else
            http->Post(i_path, handler);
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
    on("GET", R"(/payout/v1/paypal/login/([0-9a-f]{64}))",
       [this](const auto& i_request) { return loginPages.Show(i_request, i_request.matches[1]); });
    on("POST", R"(/payout/v1/paypal/login/([0-9a-f]{64}))",
       [this](const auto& i_request) { return loginPages.Submit(i_request, i_request.matches[1]); });
    on("GET", R"(/payout/v1/paypal/login/([0-9a-f]{64})/cancel)",
       [this](const auto& i_request) { return loginPages.Cancel(i_request, i_request.matches[1]); });
    on("GET", FinishedPagePath, [this](const auto& i_request) { return loginPages.Finished(i_request); });
    on("POST", R"(/live/applications/([0-9A-Za-z-]{1,64})/events)",
       [this](const auto& i_request) { return analytics.PostEvents(i_request, i_request.matches[1]); });

    // Refusals made by the HTTP layer itself (unknown path, 413, a failed parse) get the service's body
    // shape.
    http->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& o_response) {
            if (!o_response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            int status = o_response.status;
            auto code = status == 404   ? ErrorCode::NotFound
                        : status == 413 ? ErrorCode::BodyTooLarge
                        : status >= 500 ? ErrorCode::Internal
                                        : ErrorCode::WrongShape;
            auto text = status == 404   ? "no such endpoint"
                        : status == 413 ? "request body too large"
                        : status == 400 ? "malformed request"
                                        : "request refused";
            Send(o_response, ErrorAnswer(status, code, text));
            return httplib::Server::HandlerResponse::Handled;
        }));
    http->set_exception_handler(
        [](const httplib::Request& i_request, httplib::Response& o_response, std::exception_ptr i_error) {
            std::string what = "unknown";
            try {
                std::rethrow_exception(i_error);
            } catch (const std::exception& error) {
                what = error.what();
            } catch (...) {
            }
            std::fprintf(stderr, "reelvault-server: %s %s failed: %s\n", i_request.method.c_str(),
                         i_request.path.c_str(), what.c_str());
            Send(o_response, ErrorAnswer(500, ErrorCode::Internal, "internal error"));
        });
}

} // namespace ReelvaultServer

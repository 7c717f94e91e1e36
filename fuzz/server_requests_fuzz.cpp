// The back end's request bodies through its real handlers: a ServiceRequest built from the input is
// routed as the HTTP front routes it, over a real SQLite file in a temporary folder, with a player's
// valid keys so the body parsers are reached.
//
// Input: one byte picks the route, one the headers (bit set: left out or added, see Flags); then
// optional header lines "Name: value" (a line "?a=b" is a query string) up to an empty line; the rest
// is the body. An input without an empty line is all body.
#include "common/crypto.h"
#include "common/service_request.h"
#include "config/server_config.h"
#include "fuzz_support.h"
#include "http/api_routes.h"
#include "http/router.h"
#include "storage/open_storage.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using namespace ReelvaultServer;

constexpr const char* ApiKey = "0f6c1d2e-3a4b-4c5d-8e9f-a0b1c2d3e4f5";
constexpr const char* AppToken = "8d3c0b7e4f1a9c2d5e8f0a3b6c9d2e5f8a1b4c7d0e3f6a9b2c5d8e1f4a7b0c3d";
constexpr const char* PartnerSecret = "partner-secret-for-fuzzing";
constexpr const char* AdNetworkSecret = "ad-network-secret-for-fuzzing";
constexpr const char* AnalyticsAppId = "5b0e8c1a-2f3d-4e6a-9b7c-0d1e2f3a4b5c";
constexpr const char* AnalyticsKey = "analytics-key-for-fuzzing";
const std::string LoginToken(64, 'a');

struct Route
{
    const char* method;
    std::string path;
};

const std::vector<Route>& Routes()
{
    static const std::vector<Route> routes = {
        {"POST", "/attribution/v1/install"},
        {"GET", "/user/v1/time"},
        {"GET", "/user/v1/profile"},
        {"POST", "/user/v1/profile/edit"},
        {"GET", "/wallet/v1/wallet/balance"},
        {"GET", "/wallet/v1/vault/balance"},
        {"POST", "/wallet/v1/vault/transfer"},
        {"POST", "/reward/v1/impression"},
        {"POST", "/reward/v1/welcome-bonus"},
        {"GET", "/wallet/v1/aggregate/last-seen/adjoePlaytime"},
        {"GET", "/wallet/v1/aggregate/last-seen/acknowledge/adjoePlaytime"},
        {"GET", "/wallet/v1/wallet/entries"},
        {"POST", "/partner/v1/offerwall/playtime"},
        {"POST", "/partner/v1/ads/rewarded"},
        {"GET", "/payout/v1/options"},
        {"GET", "/payout/v1/paypal/auth"},
        {"POST", "/payout/v1/request"},
        {"POST", "/payout/v1/request/dynamic"},
        {"GET", "/payout/v1/payouts"},
        {"GET", "/payout/v1/paypal/login/" + LoginToken},
        {"POST", "/payout/v1/paypal/login/" + LoginToken},
        {"GET", "/payout/v1/paypal/login/" + LoginToken + "/cancel"},
        {"GET", "/payout/v1/paypal/finished"},
        {"POST", std::string("/live/applications/") + AnalyticsAppId + "/events"},
    };
    return routes;
}

enum Flags : unsigned
{
    NoAppKeys = 1,
    NoPlayer = 2,
    IdempotencyKey = 4,
    PartnerSigned = 8,
    AdNetworkSigned = 16,
    FormBody = 32,
    HtmlAccept = 64,
    AnalyticsAuthorization = 128,
};

struct Backend
{
    std::filesystem::path folder;
    ServerConfig config;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<ApiRoutes> routes;
    std::string userId;
    std::string secret;

    Backend()
    {
        // tmpfs where there is one: the storage makes every write durable, and fsync on a disk would
        // make each input cost milliseconds.
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "reelvault-fuzz-server.XXXXXX").string();
        if (!mkdtemp(pattern.data())) Fail("no temporary folder");
        folder = pattern;
        const std::string text =
            "[listen]\naddress = \"127.0.0.1\"\nport = 0\nplain_http = true\n[storage]\npath = \"" +
            (folder / "db.sqlite").string() + "\"\n[auth]\napi_key = \"" + ApiKey + "\"\napp_token = \"" +
            AppToken + "\"\npartner_secret = \"" + PartnerSecret + "\"\nad_network_secret = \"" +
            AdNetworkSecret +
            "\"\n[rewards]\nimpression_vouchers = 250\nwelcome_bonus_vouchers = 50000\n"
            "impression_daily_cap = 40\nofferwall_report_max_vouchers = 1000000\n"
            "[players]\ncountry_iso = \"DE\"\nprofile_max_bytes = 4096\n"
            "[payouts]\ncurrency = \"USD\"\nexchange_rate = 100000\nmin_vouchers = 500000\n"
            "tier_vouchers = [1000000, 2000000]\nlogin_ttl_seconds = 600\n[analytics]\napp_id = \"" +
            AnalyticsAppId + "\"\napi_key = \"" + AnalyticsKey + "\"\n";
        auto parsed = ParseServerConfig(text, "");
        if (!parsed) Fail(parsed.Error().message);
        config = *parsed;
        auto opened = OpenStorage(config.storage);
        if (!opened) Fail(opened.Error().message);
        storage = std::move(*opened);
        routes = std::make_unique<ApiRoutes>(config, *storage);
        ServiceRequest install{.method = "POST", .path = "/attribution/v1/install"};
        install.headers = {{"X-Api-Key", ApiKey}, {"X-App-Token", AppToken}};
        install.body = "{}";
        const Answer answer = Dispatch(install);
        const auto body = nlohmann::json::parse(answer.body, nullptr, false);
        if (answer.status != 200 || !body.is_object()) Fail("install refused: " + answer.body);
        userId = body.value("userId", "");
        secret = body.value("deviceSecret", "");
    }

    ~Backend()
    {
        routes.reset();
        storage.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    [[noreturn]] static void Fail(const std::string& i_why)
    {
        std::fprintf(stderr, "server fuzz setup: %s\n", i_why.c_str());
        std::exit(1);
    }

    // What the front does with a request it has read: route it, run the handler.
    Answer Dispatch(ServiceRequest& io_request) const
    {
        auto found = routes->Table().Find(io_request);
        if (!found.handler) return found.refusal;
        // The front turns an escaped exception into a 500, which the game retries: for a body it
        // could have refused with a 4xx, that is a fault of the handler.
        try {
            return (*found.handler)(io_request);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s %s threw: %s\n", io_request.method.c_str(), io_request.path.c_str(),
                         error.what());
            std::abort();
        }
    }
};

void AddHeaderLines(std::string_view i_lines, ServiceRequest& io_request)
{
    while (!i_lines.empty()) {
        const auto end = i_lines.find('\n');
        const std::string_view line = i_lines.substr(0, end);
        i_lines.remove_prefix(end == std::string_view::npos ? i_lines.size() : end + 1);
        if (!line.empty() && line.front() == '?') {
            ParseUrlEncoded(line.substr(1), io_request.params);
            continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        io_request.headers.emplace(std::string(line.substr(0, colon)), std::string(value));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* i_data, size_t i_size)
{
    static Backend backend;
    std::string_view text = Fuzz::Text(i_data, i_size);
    const Route& route = Routes()[Fuzz::TakeChoice(text, static_cast<unsigned>(Routes().size()))];
    const unsigned flags = Fuzz::TakeChoice(text, 256);

    ServiceRequest request;
    request.method = route.method;
    request.path = route.path;
    request.remoteAddress = "127.0.0.1";
    const auto split = text.find("\n\n");
    if (split != std::string_view::npos) {
        AddHeaderLines(text.substr(0, split), request);
        text.remove_prefix(split + 2);
    }
    request.body = std::string(text);
    if (!(flags & NoAppKeys)) {
        request.headers.emplace("X-Api-Key", ApiKey);
        request.headers.emplace("X-App-Token", AppToken);
    }
    if (!(flags & NoPlayer)) {
        request.headers.emplace("X-User-Id", backend.userId);
        request.headers.emplace("X-Device-Secret", backend.secret);
    }
    if (flags & IdempotencyKey)
        request.headers.emplace("Idempotency-Key", HmacSha256Hex("key", request.body).substr(0, 32));
    if (flags & PartnerSigned)
        request.headers.emplace("X-Signature", HmacSha256Hex(PartnerSecret, request.body));
    if (flags & AdNetworkSigned)
        request.headers.emplace("X-Signature", HmacSha256Hex(AdNetworkSecret, request.body));
    if (flags & FormBody) {
        request.headers.emplace("Content-Type", "application/x-www-form-urlencoded");
        ParseUrlEncoded(request.body, request.params);
    } else {
        request.headers.emplace("Content-Type", "application/json");
    }
    if (flags & HtmlAccept) request.headers.emplace("Accept", "text/html");
    if (flags & AnalyticsAuthorization) request.headers.emplace("Authorization", AnalyticsKey);

    const Answer answer = backend.Dispatch(request);
    // Every answer the front sends is a status it can write.
    if (answer.status < 100 || answer.status > 599) {
        std::fprintf(stderr, "status %d\n", answer.status);
        std::abort();
    }
    return 0;
}

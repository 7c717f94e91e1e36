#pragma once

#include "common/result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ReelvaultServer {

// Everything the back end is told by its TOML file. Keys, tokens, secrets and voucher amounts have no
// built-in value: a file without them is refused.
struct ServerConfig
{
    struct Listen
    {
        std::string address = "127.0.0.1";
        int port = 8443;
        int threads = 16;  // run the handlers (the storage calls); connections do not hold them
        int ioThreads = 4; // read, parse and write every connection
        std::string tlsCert;
        std::string tlsKey;
        bool plainHttp = false; // tests only: the game speaks HTTPS
        int64_t maxBodyBytes = 1 << 20;
        // Deadlines are absolute: a trickle of bytes does not move them. The game gives up after 15 s.
        int headTimeoutMs = 10000; // TLS handshake, and a request's head from its first byte (or the accept)
        int bodyTimeoutMs = 15000; // the body once the head is in; also writing the answer
        int idleTimeoutMs = 30000; // a kept-alive connection waiting for its next request
        int maxConnections = 10000;
        int maxConnectionsPerAddress = 256; // 0: no cap; many players can share one address behind a NAT
        int maxHeaderBytes = 16384;         // request line and header fields
        int queueLimit = 1024; // requests waiting for a handler thread; past it a request gets 503
    };
    struct Storage
    {
        std::string kind = "sqlite"; // or "postgresql"
        std::string path;            // sqlite
        int busyTimeoutMs = 5000;    // sqlite
        std::string url;             // postgresql: a libpq connection string or URI
        int connections = 16;        // postgresql: the pool
    };
    struct Auth
    {
        std::string apiKey;
        std::string appToken;
        std::string partnerSecret;   // the offerwall vendor's HMAC key
        std::string adNetworkSecret; // the rewarded-ad network's HMAC key
    };
    struct Rewards
    {
        std::string currency = "coins";
        int64_t impressionVouchers = 0;
        int64_t welcomeBonusVouchers = 0;
        int64_t impressionDailyCap = 0;
        int64_t offerwallReportMaxVouchers = 0;
    };
    struct Players
    {
        std::string countryIso;
        int64_t profileMaxBytes = 0;
    };
    struct Ledger
    {
        // How long the answer under a request key is kept; at least the game's whole retry ladder after a
        // 5xx (waits of 5+25+125+625 s and five 15 s attempts).
        static constexpr int64_t MinIdempotencyKeepSeconds = 900;
        int64_t idempotencyKeepSeconds = 86400;
        int64_t walletLogLimit = 100;
    };

    struct Payouts
    {
        std::string providerName = "PayPal";
        std::string currency;              // the money paid out, e.g. "USD"
        int64_t exchangeRate = 0;          // vouchers per one unit of money
        int64_t minVouchers = 0;           // the dynamic option's units
        std::vector<int64_t> tierVouchers; // the fixed options, ascending, each above minVouchers
        int64_t loginTtlSeconds = 600;
    };
    struct Analytics
    {
        std::string appId;
        std::string apiKey; // compared with the whole Authorization header
    };

    Listen listen;
    Storage storage;
    Auth auth;
    Rewards rewards;
    Players players;
    Ledger ledger;
    Payouts payouts;
    Analytics analytics;
};

// Relative paths in the file are taken from the file's own folder.
Result<ServerConfig> LoadServerConfig(const std::string& i_path);
Result<ServerConfig> ParseServerConfig(const std::string& i_text, const std::string& i_baseFolder);

} // namespace ReelvaultServer

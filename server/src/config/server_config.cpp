/*
 * Turns TOML text into a checked ServerConfig or a Failure that tells the operator what to mend.
 * Loading a file reads it whole and passes the text on with the file's folder. Parsing then copies
 * each setting over its default through a Reader, which collects problems instead of stopping at
 * the first one. Rules that span several settings are checked next and add to the same lists.
 * Paths are resolved and the configuration is returned only when both lists are empty.
 */
#include "config/server_config.h"

#include <toml++/toml.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace ReelvaultServer {
namespace {

// Reads settings by dotted path. A method that finds a setting absent or unfit leaves scalar
// targets at their defaults and records the problem, so the caller must look at missing and wrong
// before using the configuration.
class Reader
{
public:
    explicit Reader(const toml::table& i_root) : root(i_root) {}

    void Text(const char* i_path, std::string& o_value, bool i_required)
    {
        auto node = root.at_path(i_path);
        if (!node) {
            if (i_required) missing.push_back(i_path);
            return;
        }
        // An empty text is refused only for a required setting; an optional one may be set to ""
        // and then replaces its default.
        if (auto value = node.value<std::string>(); value && (!i_required || !value->empty()))
            o_value = *value;
        else
            wrong.push_back(std::string(i_path) + " must be a non-empty text");
    }

    template <class Int>
    void Number(const char* i_path, Int& o_value, bool i_required, int64_t i_min, int64_t i_max)
    {
        auto node = root.at_path(i_path);
        if (!node) {
            if (i_required) missing.push_back(i_path);
            return;
        }
        // value<int64_t>() also converts a float without a fraction, such as 5.0; is_integer
        // refuses it. The range is checked before the cast to Int, so the bounds given must fit
        // the target type: 65535 for the port fits an int.
        auto value = node.value<int64_t>();
        if (!node.is_integer() || !value || *value < i_min || *value > i_max) {
            wrong.push_back(std::string(i_path) + " must be a whole number from " + std::to_string(i_min) +
                            " to " + std::to_string(i_max));
            return;
        }
        o_value = static_cast<Int>(*value);
    }

    // Reads a list that must be present, though it may be empty. Values are appended as they pass,
    // so with bounds 1 to 100 the list [5, 0, 7] leaves 5 in o_values and reports the setting as
    // wrong; ok stays false after the first bad item.
    void Numbers(const char* i_path, std::vector<int64_t>& o_values, int64_t i_min, int64_t i_max)
    {
        auto node = root.at_path(i_path);
        if (!node) {
            missing.push_back(i_path);
            return;
        }
        auto* array = node.as_array();
        bool ok = array != nullptr;
        if (ok)
            for (const auto& item : *array) {
                auto value = item.value<int64_t>();
                ok = ok && item.is_integer() && value && *value >= i_min && *value <= i_max;
                if (ok) o_values.push_back(*value);
            }
        if (!ok)
            wrong.push_back(std::string(i_path) + " must be a list of whole numbers from " +
                            std::to_string(i_min) + " to " + std::to_string(i_max));
    }

    void Flag(const char* i_path, bool& o_value)
    {
        auto node = root.at_path(i_path);
        if (!node) return;
        // Only a TOML boolean counts: 1 or "true" is reported as wrong.
        if (auto value = node.value<bool>(); value && node.is_boolean())
            o_value = *value;
        else
            wrong.push_back(std::string(i_path) + " must be true or false");
    }

    std::vector<std::string> missing;
    std::vector<std::string> wrong;

private:
    // Held by reference, so the parsed table must outlive the Reader.
    const toml::table& root;
};

// Makes a relative path start at i_baseFolder: "../data/a.db" under "/srv/conf" becomes
// "/srv/data/a.db". The work is on the text alone, so the target need not exist.
std::string Resolve(const std::string& i_path, const std::string& i_baseFolder)
{
    // An unset path has to stay empty; joined to the folder it would look like a configured one.
    if (i_path.empty()) return i_path;
    std::filesystem::path path(i_path);
    if (path.is_absolute() || i_baseFolder.empty()) return i_path;
    return (std::filesystem::path(i_baseFolder) / path).lexically_normal().string();
}

} // namespace

Result<ServerConfig> ParseServerConfig(const std::string& i_text, const std::string& i_baseFolder)
{
    toml::table root;
    // toml::parse reports bad syntax by throwing; the exception ends here and becomes a Failure
    // with the line number, as callers expect a Result.
    try {
        root = toml::parse(i_text);
    } catch (const toml::parse_error& error) {
        std::ostringstream text;
        text << "configuration is not valid TOML: " << error.description() << " (line "
             << error.source().begin.line << ")";
        return Failure{text.str()};
    }

    constexpr int64_t int32Max = 2147483647;
    ServerConfig config;
    Reader reader(root);
    reader.Text("listen.address", config.listen.address, false);
    reader.Number("listen.port", config.listen.port, false, 0, 65535);
    reader.Number("listen.threads", config.listen.threads, false, 1, 4096);
    reader.Text("listen.tls_cert", config.listen.tlsCert, false);
    reader.Text("listen.tls_key", config.listen.tlsKey, false);
    reader.Flag("listen.plain_http", config.listen.plainHttp);
    reader.Number("listen.max_body_bytes", config.listen.maxBodyBytes, false, 1024, int64_t{1} << 30);
    reader.Number("listen.io_threads", config.listen.ioThreads, false, 1, 256);
    reader.Number("listen.head_timeout_ms", config.listen.headTimeoutMs, false, 100, 600000);
    reader.Number("listen.body_timeout_ms", config.listen.bodyTimeoutMs, false, 100, 600000);
    reader.Number("listen.idle_timeout_ms", config.listen.idleTimeoutMs, false, 100, 3600000);
    reader.Number("listen.max_connections", config.listen.maxConnections, false, 1, 1000000);
    reader.Number("listen.max_connections_per_address", config.listen.maxConnectionsPerAddress, false, 0,
                  1000000);
    reader.Number("listen.max_header_bytes", config.listen.maxHeaderBytes, false, 1024, 1 << 20);
    reader.Number("listen.queue_limit", config.listen.queueLimit, false, 1, 1000000);
    reader.Text("storage.kind", config.storage.kind, false);
    // The kind decides which storage setting is required, so it is read before the path and the
    // URL. Any kind other than "postgresql", even an unknown one, asks for storage.path.
    bool postgres = config.storage.kind == "postgresql";
    reader.Text("storage.path", config.storage.path, !postgres);
    reader.Number("storage.busy_timeout_ms", config.storage.busyTimeoutMs, false, 0, 600000);
    reader.Text("storage.url", config.storage.url, postgres);
    reader.Number("storage.connections", config.storage.connections, false, 1, 1024);
    reader.Text("auth.api_key", config.auth.apiKey, true);
    reader.Text("auth.app_token", config.auth.appToken, true);
    reader.Text("auth.partner_secret", config.auth.partnerSecret, true);
    reader.Text("auth.ad_network_secret", config.auth.adNetworkSecret, true);
    reader.Text("rewards.currency", config.rewards.currency, false);
    reader.Number("rewards.impression_vouchers", config.rewards.impressionVouchers, true, 1, int32Max);
    reader.Number("rewards.welcome_bonus_vouchers", config.rewards.welcomeBonusVouchers, true, 1, int32Max);
    reader.Number("rewards.impression_daily_cap", config.rewards.impressionDailyCap, true, 0, int32Max);
    reader.Number("rewards.offerwall_report_max_vouchers", config.rewards.offerwallReportMaxVouchers, true, 1,
                  int32Max);
    reader.Text("players.country_iso", config.players.countryIso, true);
    reader.Number("players.profile_max_bytes", config.players.profileMaxBytes, true, 2, int64_t{1} << 26);
    // The lower bound is the shared constant of 900 seconds, so a shorter retention is refused at
    // start-up.
    reader.Number("ledger.idempotency_keep_seconds", config.ledger.idempotencyKeepSeconds, false,
                  ServerConfig::Ledger::MinIdempotencyKeepSeconds, 86400 * 30);
    reader.Number("ledger.wallet_log_limit", config.ledger.walletLogLimit, false, 1, 100000);

    reader.Text("payouts.provider_name", config.payouts.providerName, false);
    reader.Text("payouts.currency", config.payouts.currency, true);
    reader.Number("payouts.exchange_rate", config.payouts.exchangeRate, true, 1, int32Max);
    reader.Number("payouts.min_vouchers", config.payouts.minVouchers, true, 1, int32Max);
    reader.Numbers("payouts.tier_vouchers", config.payouts.tierVouchers, 1, int32Max);
    reader.Number("payouts.login_ttl_seconds", config.payouts.loginTtlSeconds, false, 10, 86400);
    reader.Text("analytics.app_id", config.analytics.appId, true);
    reader.Text("analytics.api_key", config.analytics.apiKey, true);

    if (config.storage.kind != "sqlite" && !postgres)
        reader.wrong.push_back("storage.kind must be \"sqlite\" or \"postgresql\"");
    if (config.payouts.providerName.find("PayPal") == std::string::npos &&
        config.payouts.providerName.find("paypal") == std::string::npos)
        reader.wrong.push_back("payouts.provider_name must contain PayPal (the game looks for it)");
    // Starting from the minimum makes the first tier obey the same rule as the others. With a
    // minimum of 500, tiers 1000 and 2000 pass, while 500 or a repeated 1000 is refused. One
    // message covers the whole list, hence the break.
    int64_t previous = config.payouts.minVouchers;
    for (auto tier : config.payouts.tierVouchers) {
        if (tier <= previous) {
            reader.wrong.push_back("payouts.tier_vouchers must ascend, each above payouts.min_vouchers");
            break;
        }
        previous = tier;
    }
    // The certificate and the key count only as a pair; one without the other is refused unless
    // plain_http is set.
    bool hasCert = !config.listen.tlsCert.empty() && !config.listen.tlsKey.empty();
    if (!hasCert && !config.listen.plainHttp)
        reader.wrong.push_back(
            "listen.tls_cert and listen.tls_key are required (plain_http = true is for tests)");

    // Every problem goes into one message, so the operator can mend the file in a single pass.
    if (!reader.missing.empty() || !reader.wrong.empty()) {
        std::string text = "configuration refused:";
        for (const auto& key : reader.missing)
            text += "\n  missing setting " + key;
        for (const auto& problem : reader.wrong)
            text += "\n  " + problem;
        return Failure{text};
    }

    // The three file paths are resolved; storage.url is no file path and stays as written.
    config.listen.tlsCert = Resolve(config.listen.tlsCert, i_baseFolder);
    config.listen.tlsKey = Resolve(config.listen.tlsKey, i_baseFolder);
    config.storage.path = Resolve(config.storage.path, i_baseFolder);
    return config;
}

Result<ServerConfig> LoadServerConfig(const std::string& i_path)
{
    // Binary mode passes the bytes to the parser without line-ending translation.
    std::ifstream file(i_path, std::ios::binary);
    if (!file) return Failure{"cannot read configuration file " + i_path};
    std::stringstream text;
    text << file.rdbuf();
    // absolute() comes first because a bare "server.toml" has an empty parent path, and Resolve
    // would then leave relative paths to the process's working directory.
    auto folder = std::filesystem::absolute(i_path).parent_path().string();
    return ParseServerConfig(text.str(), folder);
}

} // namespace ReelvaultServer

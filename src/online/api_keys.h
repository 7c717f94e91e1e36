#pragma once

#include <string>

namespace Config {
struct AppSettings;
}

namespace Online {

// The app's credentials and identity toward the services. Every value comes from reelvault.toml; none is
// built in. The API key and the app token are secrets of the deployment and are never logged.
struct ApiKeys
{
    std::string prodKey;        // [service] api_key
    std::string appToken;       // [service] app_token
    std::string packageName;    // [app] package_identifier
    std::string version;        // [app] version, dotted (1.2.3)
    std::string serviceRootUrl; // [service] root_url: the root of the user, wallet and payout services
    std::string caFile;         // [service] ca_file: trust anchors for a local back end; empty = the system's

    static ApiKeys FromSettings(const Config::AppSettings& i_settings);

    // The process-wide instance, read from the settings file (Config::DefaultAppSettingsPath) when first
    // used unless SetDefault gave one. A file that cannot be read leaves every value empty, logged once.
    static const ApiKeys& Default();
    static void SetDefault(ApiKeys i_keys);
};

} // namespace Online

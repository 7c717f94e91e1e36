#pragma once

#include <string>

namespace Config {
struct AppSettings;
}

namespace Ledra {

// Where and as whom the client posts. Every value comes from reelvault.toml ([analytics], [app] and
// [service] ca_file); none is built in. The API key is a secret and is never logged.
struct ApiSettings
{
    // The endpoint's address with the placeholders {url_id} (in the host name) and {app_id} (in the path).
    std::string serverUrlBase;
    std::string urlId;
    std::string appId;
    std::string apiKey;
    std::string appVersion;        // [app] version: app_version of every event and the Version header
    std::string packageIdentifier; // [app] package_identifier
    std::string caFile;            // trust anchors for a local back end; empty: the system's

    static ApiSettings FromSettings(const Config::AppSettings& i_settings);

    // The template with the url id and the app id filled in; empty when the template is.
    std::string ServerUrl() const;
};

} // namespace Ledra

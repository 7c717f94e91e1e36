#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Config {

// The settings of one installation, read from reelvault.toml:
//
//   [service]  root_url (https; http only on a loopback address), api_key, app_token,
//              ca_file (optional: trust anchors of a local back end)
//   [profile]  pass_phrase          (of the keyed local copy of the profile)
//   [app]      package_identifier, version
//   [folders]  data, cache          (optional; move the device folders)
//   [analytics] url_template, url_id, app_id, api_key   (optional as a whole; the events endpoint)
//   [ads]      app_key, network_secret (optional; the key the attribution initialises the ad SDK with,
//              and the key the desktop ad network's stand-in signs its rewarded-ad reports with)
//   [offerwall] partner_secret      (optional; the desktop offerwall's stand-in vendor signs with it)
//
// Every key, token and pass phrase lives here, none in the code. Describe() masks the secrets; nothing
// else prints them.
struct AppSettings
{
    std::string serviceRootUrl;
    // A PEM file trusted instead of the system's anchors (the local back end's certificate); empty: the
    // system's. LoadAppSettings takes a relative path from the settings file's folder.
    std::filesystem::path serviceCaFile;
    std::string apiKey;
    std::string appToken;
    std::string profilePassPhrase;
    std::string packageIdentifier;
    std::string version;
    std::filesystem::path dataFolder;  // empty: the platform default
    std::filesystem::path cacheFolder; // empty: the platform default
    // The analytics events endpoint; all empty when the file has no [analytics] section.
    // analyticsUrlTemplate is an https address with the placeholders {url_id} and {app_id}.
    std::string analyticsUrlTemplate;
    std::string analyticsUrlId;  // 10 lower-case letters and digits, part of the host name
    std::string analyticsAppId;  // a GUID text, part of the path
    std::string analyticsApiKey; // sent as Authorization; a secret
    std::string adsAppKey;       // empty when the file has none
    // The key the desktop ad SDK's stand-in network signs its reports of rewarded ads with; empty when
    // the file has none (then no ad is reported and rewarded ads credit no vouchers). A secret.
    std::string adsNetworkSecret;
    // The key the desktop offerwall's stand-in vendor signs its play-time reports with; empty without an
    // [offerwall] section. A secret.
    std::string offerwallPartnerSecret;

    // A one-line summary safe for logs: the secrets show only their length.
    std::string Describe() const;
};

struct AppSettingsResult
{
    std::optional<AppSettings> settings;
    std::string error; // why there are none: names the file, the key and the line, never a value
};

AppSettingsResult LoadAppSettings(const std::filesystem::path& i_file);
AppSettingsResult ParseAppSettings(std::string_view i_text, std::string_view i_sourceName);

// Where reelvault.toml is looked for: $REELVAULT_CONFIG, else the working folder.
std::filesystem::path DefaultAppSettingsPath();
// The settings at DefaultAppSettingsPath(); none when there is no file, and none (the reason logged)
// when it cannot be read.
std::optional<AppSettings> LoadDefaultAppSettings();

// Moves the device folders where the settings say (leaves the defaults otherwise).
void ApplyDeviceFolders(const AppSettings& i_settings);

} // namespace Config

/*
 * Reads the program's settings from TOML text, checks them and hands back either a complete set or
 * one error. Parsing stops at the first problem, so a caller never receives half-filled settings.
 * Lists of keys drive the reading of required strings, and separate checks then cover what a
 * non-empty test cannot: addresses, identifiers and permitted characters. Loading from a file also
 * resolves the ca_file path, and the default loader chooses the file and logs a failure.
 */
#include "config/app_settings.h"

#include "engine/debug.h"

#include "platform/atomic_file.h"
#include "platform/device_folders.h"
#include "platform/http/url.h"

#include <toml++/toml.h>

#include <cstdlib>
#include <optional>
#include <span>
#include <tuple>

namespace Config {
namespace {

// One required string: its place in the TOML and the AppSettings member that takes it. The member
// pointer lets a single loop fill different fields, so another required key is just another row.
struct Key
{
    const char* table;
    const char* name;
    std::string AppSettings::*field;
};

const Key requiredKeys[] = {
    {"service", "root_url", &AppSettings::serviceRootUrl},
    {"service", "api_key", &AppSettings::apiKey},
    {"service", "app_token", &AppSettings::appToken},
    {"profile", "pass_phrase", &AppSettings::profilePassPhrase},
    {"app", "package_identifier", &AppSettings::packageIdentifier},
    {"app", "version", &AppSettings::version},
};

// Gives source, line and column, such as "reelvault.toml:4:12".
std::string Where(std::string_view i_source, const toml::source_region& i_region)
{
    return std::string(i_source) + ":" + std::to_string(i_region.begin.line) + ":" +
           std::to_string(i_region.begin.column);
}

AppSettingsResult Fail(std::string i_error)
{
    return {std::nullopt, std::move(i_error)};
}

// Bytes from space to tilde pass; a tab, a line break or a byte of a non-ASCII UTF-8 letter fails.
// Empty text passes, so callers that need content check for it themselves.
bool PrintableAscii(std::string_view i_text)
{
    for (unsigned char c : i_text)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

bool IsUrlId(std::string_view i_text)
{
    if (i_text.size() != 10) return false;
    for (char c : i_text)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

bool IsGuidText(std::string_view i_text)
{
    if (i_text.size() != 36) return false;
    for (std::size_t i = 0; i < i_text.size(); ++i) {
        const char c = i_text[i];
        // The hyphens follow the groups of 8, 4, 4 and 4 digits: index 8, then 8+1+4 = 13, then 18
        // and 23. The last 12 digits fill indexes 24 to 35.
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (hyphenPlace ? c != '-' : !hex) return false;
    }
    return true;
}

const Key analyticsKeys[] = {
    {"analytics", "url_template", &AppSettings::analyticsUrlTemplate},
    {"analytics", "url_id", &AppSettings::analyticsUrlId},
    {"analytics", "app_id", &AppSettings::analyticsAppId},
    {"analytics", "api_key", &AppSettings::analyticsApiKey},
};

// Reads every key of the list into the settings; the error when one is missing, not a string or empty.
std::optional<std::string> ReadRequiredStrings(const toml::table& i_root, std::span<const Key> i_keys,
                                               std::string_view i_sourceName, AppSettings& o_settings)
{
    for (const Key& key : i_keys) {
        const std::string dotted = std::string(key.table) + "." + key.name;
        // Indexing an absent table or key yields an empty view and does not throw, so an absent
        // table is reported through its first key, as in "missing service.root_url".
        const toml::node* node = i_root[key.table][key.name].node();
        if (!node) return std::string(i_sourceName) + ": missing " + dotted;
        const auto value = node->value<std::string>();
        if (!node->is_string() || !value)
            return Where(i_sourceName, node->source()) + ": " + dotted + " must be a string";
        if (value->empty()) return Where(i_sourceName, node->source()) + ": " + dotted + " is empty";
        // Fields before a failing key are already written by then; the caller drops the whole
        // settings object on an error.
        o_settings.*key.field = *value;
    }
    return std::nullopt;
}

// Every service call carries the keys and the install's secret: in the clear only to this machine.
bool IsSafeServiceRoot(const std::string& i_url)
{
    // An address whose origin cannot be read is refused as well.
    const std::optional<Platform::UrlOrigin> origin = Platform::OriginOf(i_url);
    return origin && (origin->scheme == "https" || Platform::IsLoopbackHost(origin->host));
}

// Shows only the length, enough to notice a cut-off value: a 12-character key gives "<12
// characters>".
std::string Masked(const std::string& i_secret)
{
    return "<" + std::to_string(i_secret.size()) + " characters>";
}

} // namespace

// Optional secrets appear only when they are set.
std::string AppSettings::Describe() const
{
    return "service " + serviceRootUrl + ", api key " + Masked(apiKey) + ", app token " + Masked(appToken) +
           ", profile pass phrase " + Masked(profilePassPhrase) + ", package " + packageIdentifier + " " +
           version +
           (analyticsApiKey.empty() ? std::string() : ", analytics api key " + Masked(analyticsApiKey)) +
           (adsNetworkSecret.empty() ? std::string() : ", ad network secret " + Masked(adsNetworkSecret)) +
           (offerwallPartnerSecret.empty() ? std::string()
                                           : ", offerwall partner secret " + Masked(offerwallPartnerSecret));
}

AppSettingsResult ParseAppSettings(std::string_view i_text, std::string_view i_sourceName)
{
    toml::table root;
    try {
        root = toml::parse(i_text, i_sourceName);
    } catch (const toml::parse_error& error) {
        // Only the position: the description can quote the text around it, which may be a secret.
        return Fail(Where(i_sourceName, error.source()) + ": not valid TOML");
    }

    AppSettings settings;
    if (auto error = ReadRequiredStrings(root, requiredKeys, i_sourceName, settings)) return Fail(*error);
    // The node in the error branch cannot be null, because the required strings, root_url among
    // them, have just been read.
    if (!IsSafeServiceRoot(settings.serviceRootUrl))
        return Fail(Where(i_sourceName, root["service"]["root_url"].node()->source()) +
                    ": service.root_url must be an https address (http only on a loopback address: "
                    "127.0.0.0/8, ::1, localhost)");
    if (!PrintableAscii(settings.profilePassPhrase))
        return Fail(std::string(i_sourceName) + ": profile.pass_phrase must be printable ASCII");

    // The table is optional only as a whole: once it is present, its four keys must all be there
    // and pass, and one bad value fails the entire settings.
    if (root.contains("analytics")) {
        if (auto error = ReadRequiredStrings(root, analyticsKeys, i_sourceName, settings))
            return Fail(*error);
        const std::string source(i_sourceName);
        // The key travels in a header: only over TLS, and only to the host the template names.
        if (settings.analyticsUrlTemplate.rfind("https://", 0) != 0 ||
            settings.analyticsUrlTemplate.find("{app_id}") == std::string::npos)
            return Fail(source +
                        ": analytics.url_template must be an https address with {app_id} in its path");
        if (!IsUrlId(settings.analyticsUrlId))
            return Fail(source + ": analytics.url_id must be 10 lower-case letters and digits");
        if (!IsGuidText(settings.analyticsAppId))
            return Fail(source + ": analytics.app_id must be a GUID text (8-4-4-4-12 hexadecimal digits)");
        if (!PrintableAscii(settings.analyticsApiKey))
            return Fail(source + ": analytics.api_key must be printable ASCII");
    }

    // Without this key the field keeps its default. The is_string test comes first so that the
    // value can be dereferenced. Empty text is accepted here, unlike for network_secret.
    if (const toml::node* node = root["ads"]["app_key"].node()) {
        if (!node->is_string() || !PrintableAscii(*node->value<std::string>()))
            return Fail(Where(i_sourceName, node->source()) + ": ads.app_key must be a printable string");
        settings.adsAppKey = *node->value<std::string>();
    }
    if (const toml::node* node = root["ads"]["network_secret"].node()) {
        const auto value = node->value<std::string>();
        if (!node->is_string() || !value || value->empty() || !PrintableAscii(*value))
            return Fail(Where(i_sourceName, node->source()) +
                        ": ads.network_secret must be a printable string");
        settings.adsNetworkSecret = *value;
    }

    if (root.contains("offerwall")) {
        static const Key offerwallKeys[] = {
            {"offerwall", "partner_secret", &AppSettings::offerwallPartnerSecret}};
        if (auto error = ReadRequiredStrings(root, offerwallKeys, i_sourceName, settings))
            return Fail(*error);
        if (!PrintableAscii(settings.offerwallPartnerSecret))
            return Fail(std::string(i_sourceName) + ": offerwall.partner_secret must be printable ASCII");
    }

    // These optional fields are paths, not the std::string members that Key can point to, so they
    // have a list of their own. An absent key leaves its field untouched.
    for (auto [table, name, field] : {std::tuple{"folders", "data", &AppSettings::dataFolder},
                                      std::tuple{"folders", "cache", &AppSettings::cacheFolder},
                                      std::tuple{"service", "ca_file", &AppSettings::serviceCaFile}}) {
        const toml::node* node = root[table][name].node();
        if (!node) continue;
        if (!node->is_string())
            return Fail(Where(i_sourceName, node->source()) + ": " + table + "." + name +
                        " must be a string");
        settings.*field = *node->value<std::string>();
    }
    return {std::move(settings), {}};
}

AppSettingsResult LoadAppSettings(const std::filesystem::path& i_file)
{
    std::string text;
    if (!Platform::ReadWholeFile(i_file, text))
        return Fail(i_file.string() + ": cannot read the settings file");
    AppSettingsResult result = ParseAppSettings(text, i_file.string());
    // A relative ca_file is taken from the settings file's folder, not the working directory:
    // "certs/ca.pem" in conf/reelvault.toml becomes conf/certs/ca.pem. An empty path also counts
    // as relative, so without its own test an unset field would turn into the folder itself.
    if (result.settings && result.settings->serviceCaFile.is_relative() &&
        !result.settings->serviceCaFile.empty())
        result.settings->serviceCaFile = i_file.parent_path() / result.settings->serviceCaFile;
    return result;
}

std::filesystem::path DefaultAppSettingsPath()
{
    const char* overridden = std::getenv("REELVAULT_CONFIG");
    // A variable set to empty text counts as unset. The fallback name is relative, so it is looked
    // up in the working directory.
    if (overridden && *overridden) return overridden;
    return "reelvault.toml";
}

// Gives nothing both when there is no file and when the file is unusable; only the second case is
// logged, so the log tells them apart.
std::optional<AppSettings> LoadDefaultAppSettings()
{
    std::error_code error;
    const std::filesystem::path file = DefaultAppSettingsPath();
    // The error_code overload does not throw on a file system error; a path that cannot be
    // examined counts as absent.
    if (!std::filesystem::exists(file, error)) return std::nullopt;
    AppSettingsResult read = LoadAppSettings(file);
    if (!read.settings) Engine::Debug::LogError(read.error);
    return std::move(read.settings);
}

void ApplyDeviceFolders(const AppSettings& i_settings)
{
    // An empty path means not configured and leaves that folder as it was. The two folders are
    // independent of each other.
    if (!i_settings.dataFolder.empty()) Platform::DeviceFolders::SetPersistentDataPath(i_settings.dataFolder);
    if (!i_settings.cacheFolder.empty())
        Platform::DeviceFolders::SetTemporaryCachePath(i_settings.cacheFolder);
}

} // namespace Config

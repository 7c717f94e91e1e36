/*
 * Builds the service keys and keeps one shared set, loaded on first use by Default or supplied
 * through SetDefault.
 */
#include "online/api_keys.h"

#include "config/app_settings.h"
#include "engine/debug.h"

#include <optional>

namespace Online {
namespace {

std::optional<ApiKeys>& DefaultSlot()
{
    static std::optional<ApiKeys> keys;
    return keys;
}

} // namespace

ApiKeys ApiKeys::FromSettings(const Config::AppSettings& i_settings)
{
    // Filled by position, and all six fields are strings, so a changed field order could compile
    // and mix up the values.
    return ApiKeys{i_settings.apiKey,  i_settings.appToken,       i_settings.packageIdentifier,
                   i_settings.version, i_settings.serviceRootUrl, i_settings.serviceCaFile.string()};
}

const ApiKeys& ApiKeys::Default()
{
    auto& slot = DefaultSlot();
    if (!slot) {
        const Config::AppSettingsResult read = Config::LoadAppSettings(Config::DefaultAppSettingsPath());
        if (read.settings) {
            slot = FromSettings(*read.settings);
        } else {
            // The reason names the file and key, never a value.
            Engine::Debug::LogError("[Online] No service settings: " + read.error);
            // Stored even though empty, so later calls do not read the file again.
            slot = ApiKeys{};
        }
    }
    return *slot;
}

void ApiKeys::SetDefault(ApiKeys i_keys)
{
    DefaultSlot() = std::move(i_keys);
}

} // namespace Online

/*
 * Copies the client's settings out of the app's and builds the post address from its template.
 */
#include "analytics/api_settings.h"

#include "config/app_settings.h"

namespace Ledra {
namespace {

void ReplaceAll(std::string& io_text, const std::string& i_placeholder, const std::string& i_value)
{
    // The search goes on behind the inserted value, so a value that contains its own placeholder
    // cannot loop forever.
    for (auto at = io_text.find(i_placeholder); at != std::string::npos;
         at = io_text.find(i_placeholder, at + i_value.size()))
        io_text.replace(at, i_placeholder.size(), i_value);
}

} // namespace

ApiSettings ApiSettings::FromSettings(const Config::AppSettings& i_settings)
{
    // Filled by position: the order must match the members' declaration, as swapped strings would
    // still compile.
    return ApiSettings{
        i_settings.analyticsUrlTemplate,  i_settings.analyticsUrlId, i_settings.analyticsAppId,
        i_settings.analyticsApiKey,       i_settings.version,        i_settings.packageIdentifier,
        i_settings.serviceCaFile.string()};
}

std::string ApiSettings::ServerUrl() const
{
    std::string url = serverUrlBase;
    ReplaceAll(url, "{url_id}", urlId);
    ReplaceAll(url, "{app_id}", appId);
    return url;
}

} // namespace Ledra

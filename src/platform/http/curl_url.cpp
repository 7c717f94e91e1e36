/*
 * Turns address text into normalised http or https addresses with libcurl's URL parser. Both
 * public functions load their text into a parser handle and pass it to one shared check, which
 * accepts just the two web schemes and reads the finished address back out. A failure at any step
 * comes back as nullopt.
 */
#include "platform/http/url.h"

#include <curl/curl.h>

#include <memory>

namespace Platform {
namespace {

struct UrlDeleter
{
    void operator()(CURLU* i_url) const { curl_url_cleanup(i_url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

std::optional<std::string> HttpOnly(CURLU* i_url)
{
    char* scheme = nullptr;
    if (curl_url_get(i_url, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return std::nullopt;
    const std::string schemeText = scheme;
    curl_free(scheme);
    if (schemeText != "http" && schemeText != "https") return std::nullopt;
    // The host is fetched only to prove that there is one; its text is freed unread.
    char* host = nullptr;
    if (curl_url_get(i_url, CURLUPART_HOST, &host, 0) != CURLUE_OK) return std::nullopt;
    curl_free(host);
    char* text = nullptr;
    if (curl_url_get(i_url, CURLUPART_URL, &text, 0) != CURLUE_OK) return std::nullopt;
    std::string result = text;
    curl_free(text);
    return result;
}

} // namespace

std::optional<std::string> AbsoluteHttpUrl(const std::string& i_url)
{
    UrlHandle url(curl_url());
    // Spaces and other raw characters are encoded as a browser would, instead of refused.
    if (!url || curl_url_set(url.get(), CURLUPART_URL, i_url.c_str(), CURLU_URLENCODE) != CURLUE_OK)
        return std::nullopt;
    return HttpOnly(url.get());
}

std::optional<std::string> ResolveUrl(const std::string& i_base, const std::string& i_reference)
{
    UrlHandle url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, i_base.c_str(), 0) != CURLUE_OK) return std::nullopt;
    // Setting a relative address on a full one resolves it against it (RFC 3986).
    const std::string reference = i_reference.empty() ? i_base : i_reference;
    // With a base path of /b/c, the reference "d" gives /b/d and "/d" gives /d.
    if (curl_url_set(url.get(), CURLUPART_URL, reference.c_str(), CURLU_URLENCODE) != CURLUE_OK)
        return std::nullopt;
    return HttpOnly(url.get());
}

} // namespace Platform

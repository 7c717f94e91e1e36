/*
 * Parses, checks and compares web addresses with curl's URL API. Each public function loads the
 * text into its own handle, which curl validates and normalises, and then reads parts back as
 * strings. A text that cannot be parsed, or a scheme other than http and https, gives an empty
 * optional instead of an error.
 */
#include "platform/http/url.h"

#include <curl/curl.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

namespace Platform {
namespace {

struct UrlDeleter
{
    void operator()(CURLU* i_url) const { curl_url_cleanup(i_url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// The last step of both address functions: returns the whole address only for http or https with a
// host. Curl allocates every text it returns, so each is copied where needed and released with
// curl_free.
std::optional<std::string> HttpOnly(CURLU* i_url)
{
    char* scheme = nullptr;
    if (curl_url_get(i_url, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return std::nullopt;
    const std::string schemeText = scheme;
    curl_free(scheme);
    if (schemeText != "http" && schemeText != "https") return std::nullopt;
    char* host = nullptr;
    if (curl_url_get(i_url, CURLUPART_HOST, &host, 0) != CURLUE_OK) return std::nullopt;
    curl_free(host);
    char* text = nullptr;
    if (curl_url_get(i_url, CURLUPART_URL, &text, 0) != CURLUE_OK) return std::nullopt;
    std::string result = text;
    curl_free(text);
    return result;
}

std::optional<std::string> Part(CURLU* i_url, CURLUPart i_part, unsigned int i_flags = 0)
{
    char* text = nullptr;
    if (curl_url_get(i_url, i_part, &text, i_flags) != CURLUE_OK) return std::nullopt;
    std::string result = text;
    curl_free(text);
    return result;
}

std::string Lower(std::string i_text)
{
    std::transform(i_text.begin(), i_text.end(), i_text.begin(),
                   [](unsigned char i_c) { return static_cast<char>(std::tolower(i_c)); });
    return i_text;
}

} // namespace

std::string UrlOrigin::Text() const
{
    return scheme + "://" + host + ":" + std::to_string(port);
}

std::optional<UrlOrigin> OriginOf(const std::string& i_url)
{
    UrlHandle url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, i_url.c_str(), CURLU_URLENCODE) != CURLUE_OK)
        return std::nullopt;
    const std::optional<std::string> scheme = Part(url.get(), CURLUPART_SCHEME);
    const std::optional<std::string> host = Part(url.get(), CURLUPART_HOST);
    const std::optional<std::string> port = Part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port || host->empty()) return std::nullopt;
    UrlOrigin origin{Lower(*scheme), Lower(*host), 0};
    if (origin.scheme != "http" && origin.scheme != "https") return std::nullopt;
    const auto [end, error] = std::from_chars(port->data(), port->data() + port->size(), origin.port);
    // The whole text must be a number, not just its beginning.
    if (error != std::errc() || end != port->data() + port->size()) return std::nullopt;
    return origin;
}

bool SameOrigin(const std::string& i_a, const std::string& i_b)
{
    const std::optional<UrlOrigin> a = OriginOf(i_a);
    // Two addresses that cannot be parsed are not of one origin, although two empty optionals
    // would compare equal.
    return a && a == OriginOf(i_b);
}

bool IsLoopbackHost(std::string_view i_host)
{
    std::string host = Lower(std::string(i_host));
    if (host == "localhost") return true;
    // inet_pton does not accept brackets, so "[::1]" becomes "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// No default scheme is allowed for, so "example.com/a" is refused rather than completed.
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
    if (curl_url_set(url.get(), CURLUPART_URL, reference.c_str(), CURLU_URLENCODE) != CURLUE_OK)
        return std::nullopt;
    return HttpOnly(url.get());
}

} // namespace Platform

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// The absolute, normalised form of an http or https address; none for anything else (a relative
// address, another scheme, a malformed one).
std::optional<std::string> AbsoluteHttpUrl(const std::string& i_url);

// i_reference (a link or a form's action, possibly relative) resolved against the page at i_base, as
// a browser does; none when the result is not an http or https address.
std::optional<std::string> ResolveUrl(const std::string& i_base, const std::string& i_reference);

// Scheme, host and port of a web address: two addresses of one origin may share credentials.
struct UrlOrigin
{
    std::string scheme; // lower case
    std::string host;   // lower case; an IPv6 address in brackets
    int port = 0;       // the scheme's default when the address names none

    friend bool operator==(const UrlOrigin&, const UrlOrigin&) = default;
    // "https://host:port"
    std::string Text() const;
};

// The origin of an absolute http or https address; none for anything else.
std::optional<UrlOrigin> OriginOf(const std::string& i_url);
bool SameOrigin(const std::string& i_a, const std::string& i_b);

// localhost, 127.0.0.0/8 or ::1 (with or without brackets): traffic that never leaves the machine.
bool IsLoopbackHost(std::string_view i_host);

} // namespace Platform

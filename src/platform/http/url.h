#pragma once

#include <optional>
#include <string>

namespace Platform {

// The absolute, normalised form of an http or https address; none for anything else (a relative
// address, another scheme, a malformed one).
std::optional<std::string> AbsoluteHttpUrl(const std::string& i_url);

// i_reference (a link or a form's action, possibly relative) resolved against the page at i_base, as
// a browser does; none when the result is not an http or https address.
std::optional<std::string> ResolveUrl(const std::string& i_base, const std::string& i_reference);

} // namespace Platform

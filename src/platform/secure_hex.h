#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace Platform {

// Ids and keys that must not be guessed (request keys, vendor report ids): i_bytes from the operating
// system's secure source as lowercase hex, never from the game's seeded generator. None when the source
// fails.
std::optional<std::string> SecureRandomHex(std::size_t i_bytes);

// hex(HMAC-SHA256(i_key, i_message)), as the vendors' signed reports carry it; empty if OpenSSL fails.
std::string HmacSha256Hex(const std::string& i_key, const std::string& i_message);

} // namespace Platform

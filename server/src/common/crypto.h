#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ReelvaultServer {

// Lowercase hexadecimal of i_bytes bytes from the operating system's secure random source; none if it fails.
std::optional<std::string> RandomHex(std::size_t i_bytes);

std::string Sha256Hex(std::string_view i_data);

std::string HmacSha256Hex(std::string_view i_key, std::string_view i_data);

// Runs in time that depends on the lengths only, never on where the texts first differ.
bool ConstantTimeEquals(std::string_view i_a, std::string_view i_b);

} // namespace ReelvaultServer

#include "platform/secure_hex.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/random.h>

#include <cstdio>
#include <vector>

namespace Platform {
namespace {

std::string Hex(const unsigned char* i_bytes, std::size_t i_count)
{
    std::string text;
    text.reserve(2 * i_count);
    char pair[3];
    for (std::size_t i = 0; i < i_count; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", i_bytes[i]);
        text += pair;
    }
    return text;
}

} // namespace

std::optional<std::string> SecureRandomHex(std::size_t i_bytes)
{
    std::vector<unsigned char> bytes(i_bytes);
    if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) return std::nullopt;
    return Hex(bytes.data(), bytes.size());
}

std::string HmacSha256Hex(const std::string& i_key, const std::string& i_message)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), i_key.data(), static_cast<int>(i_key.size()),
              reinterpret_cast<const unsigned char*>(i_message.data()), i_message.size(), digest, &length))
        return "";
    return Hex(digest, length);
}

} // namespace Platform

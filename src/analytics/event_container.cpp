#include "analytics/event_container.h"

#include "persistence/string_cipher.h"

#include <nlohmann/json.hpp>

#include <random>

namespace Ledra {

std::string EventContainer::ToJson() const
{
    nlohmann::ordered_json envelope = {
        {"event_version", event_version},     {"event_id", event_id},
        {"event_type", event_type},           {"event_name", event_name},
        {"event_timestamp", event_timestamp}, {"app_version", app_version},
    };
    // Invalid UTF-8 in a caller's text is replaced rather than turning the enqueue into an exception.
    std::string text = envelope.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    const std::string data = event_data ? event_data->ToJson() : "{}";
    text.insert(text.size() - 1, ",\"event_data\":" + data);
    return text;
}

std::string NewGuidText()
{
    std::array<uint8_t, 16> bytes{};
    // The game's own generator is left alone: reel stops are drawn from it.
    if (const auto entropy = StringCipher::Generate256BitsOfRandomEntropy()) {
        std::copy_n(entropy->begin(), bytes.size(), bytes.begin());
    } else {
        std::random_device device;
        for (auto& byte : bytes)
            byte = static_cast<uint8_t>(device());
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 0x0f];
    }
    return text;
}

} // namespace Ledra

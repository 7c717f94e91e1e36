/*
 * Describes the machine from a Linux system file, the host name call and the locale variables,
 * reading them afresh on each call. LanguageName only picks the variable; LanguageNameOf does the
 * parsing, so it can be used on a locale text alone.
 */
#include "platform/device_info.h"

#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <utility>

namespace Platform {

std::string DeviceInfo::Model()
{
    std::ifstream file("/sys/devices/virtual/dmi/id/product_name");
    std::string model;
    // A missing or unreadable file leaves the text empty, which ends in the "Desktop" fallback, as
    // does a line of blanks.
    if (file) std::getline(file, model);
    while (!model.empty() && std::isspace(static_cast<unsigned char>(model.back())))
        model.pop_back();
    return model.empty() ? "Desktop" : model;
}

std::string DeviceInfo::Name()
{
    std::array<char, 256> name{};
    // A truncated host name may come without a terminator; the zero-filled array and the spared
    // last byte guarantee one.
    if (::gethostname(name.data(), name.size() - 1) != 0) return "";
    return name.data();
}

std::string DeviceInfo::LanguageName()
{
    // The order is the POSIX precedence, and an empty variable counts as unset.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return LanguageNameOf(value);
    return LanguageNameOf("");
}

std::string DeviceInfo::LanguageNameOf(const std::string& i_locale)
{
    // The C and POSIX locales are the platform's English.
    if (i_locale.empty() || i_locale == "C" || i_locale.rfind("C.", 0) == 0 || i_locale == "POSIX")
        return "English";
    // Takes the leading letters in lower case: "de_DE.UTF-8" gives "de". The whole code must
    // match, so "fil_PH" gives "fil" and ends as "Unknown", not as Finnish.
    std::string code;
    for (const char c : i_locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    static constexpr std::pair<const char*, const char*> names[] = {
        {"en", "English"},    {"de", "German"},  {"fr", "French"}, {"es", "Spanish"},    {"it", "Italian"},
        {"pt", "Portuguese"}, {"nl", "Dutch"},   {"pl", "Polish"}, {"ru", "Russian"},    {"uk", "Ukrainian"},
        {"tr", "Turkish"},    {"sv", "Swedish"}, {"da", "Danish"}, {"fi", "Finnish"},    {"nb", "Norwegian"},
        {"no", "Norwegian"},  {"cs", "Czech"},   {"sk", "Slovak"}, {"hu", "Hungarian"},  {"ro", "Romanian"},
        {"bg", "Bulgarian"},  {"el", "Greek"},   {"he", "Hebrew"}, {"ar", "Arabic"},     {"ja", "Japanese"},
        {"ko", "Korean"},     {"zh", "Chinese"}, {"th", "Thai"},   {"vi", "Vietnamese"}, {"id", "Indonesian"},
        {"hi", "Hindi"},      {"ca", "Catalan"},
    };
    for (const auto& [key, name] : names)
        if (code == key) return name;
    return "Unknown";
}

} // namespace Platform

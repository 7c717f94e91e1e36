#pragma once

#include <string>

namespace Platform {

// What the device says of itself: model, name and the name of its system language.
struct DeviceInfo
{
    // The hardware's product name (DMI on Linux), else "Desktop".
    static std::string Model();
    // The machine's host name.
    static std::string Name();
    // The system language's English name ("English", "German", ...) from the locale settings; "Unknown"
    // for a language not in the table.
    static std::string LanguageName();
    // Same, from a locale text such as "de_DE.UTF-8".
    static std::string LanguageNameOf(const std::string& i_locale);
};

} // namespace Platform

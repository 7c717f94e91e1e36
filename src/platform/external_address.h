#pragma once

#include <string>

namespace Platform {

// Opens an address outside the game (a web page, a mail link) in the device's own application for it.
// Only https, http and mailto addresses without spaces or control characters are handed on, and never
// through a shell. False, logged, when the address is refused or there is no desktop to open it on.
bool OpenExternalAddress(const std::string& i_address);

// True for the addresses OpenExternalAddress hands on.
bool IsOpenableAddress(const std::string& i_address);

} // namespace Platform

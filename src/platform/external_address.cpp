/*
 * Checks an address by its text alone, then hands it to xdg-open in a separate process.
 * OpenExternalAddress applies the check first, looks for a graphical session next and spawns last.
 * True means only that the opener was started; its exit status is collected but not evaluated.
 */
#include "platform/external_address.h"

#include "engine/debug.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <thread>

extern char** environ;

namespace Platform {
namespace {

bool StartsWithNoCase(std::string_view i_text, std::string_view i_prefix)
{
    // std::equal reads as many characters of the text as the prefix has, so a shorter text must
    // leave here.
    if (i_text.size() < i_prefix.size()) return false;
    return std::equal(i_prefix.begin(), i_prefix.end(), i_text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

bool HasDesktop()
{
    // Either an X11 or a Wayland session will do; an empty variable counts as unset.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

} // namespace

bool IsOpenableAddress(const std::string& i_address)
{
    const bool known = StartsWithNoCase(i_address, "https://") || StartsWithNoCase(i_address, "http://") ||
                       StartsWithNoCase(i_address, "mailto:");
    if (!known) return false;
    // A leading '-' cannot occur after a scheme, so the opener never reads the address as an option.
    return std::none_of(i_address.begin(), i_address.end(), [](char c) {
        // As a signed char, a UTF-8 byte such as 0xC3 would be negative and pass for a control
        // character.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
}

bool OpenExternalAddress(const std::string& i_address)
{
    if (!IsOpenableAddress(i_address)) {
        Engine::Debug::LogWarning("Refused to open the address '" + i_address +
                                  "': not an https, http or mailto address");
        return false;
    }
    if (!HasDesktop()) {
        Engine::Debug::Log("No desktop to open " + i_address + " on");
        return false;
    }
    Engine::Debug::Log("Opening " + i_address);
    char program[] = "xdg-open";
    std::string address = i_address;
    char* argv[] = {program, address.data(), nullptr};
    pid_t child = 0;
    // The address travels as a single argument, with no shell to interpret it. posix_spawnp
    // returns an error number rather than -1, hence the test against 0.
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) {
        Engine::Debug::LogWarning("Could not start xdg-open for " + i_address);
        return false;
    }
    // The desktop may take a moment to answer: reap the opener off the main thread, so no zombie stays.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

} // namespace Platform

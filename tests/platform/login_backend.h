#pragma once

// The built reelvault-server in a child process on loopback, over HTTPS with the local certificate,
// with one player: what the web view tests log in to.
#include <filesystem>
#include <string>
#include <sys/types.h>

namespace Testing {

class LoginBackend
{
public:
    LoginBackend();
    ~LoginBackend();
    LoginBackend(const LoginBackend&) = delete;
    LoginBackend& operator=(const LoginBackend&) = delete;

    // Empty when the server runs; else why not (its output).
    const std::string& failure() const { return whyNot; }
    std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(port); }
    static std::string CertificateFile();

    // A new login address for the player, as the payout service hands it out: where /paypal/auth leads.
    // Empty (with the reason in o_why) when the server refused.
    std::string NewLoginAddress(std::string& o_why);
    // The status and body of a dynamic payout of the minimum: 403 code 140 until the player logged in.
    std::pair<int, std::string> RequestMinimumPayout();

private:
    bool Install();

    std::filesystem::path folder;
    pid_t pid = -1;
    int outputFd = -1;
    int port = 0;
    std::string whyNot;
    std::string userId;
    std::string deviceSecret;
};

} // namespace Testing

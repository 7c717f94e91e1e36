#pragma once

// The real reelvault-server for the online tests: the built binary in a child process on loopback over
// a fresh SQLite file, with the admin commands and the outside parties (install attribution, offerwall
// vendor, the payment provider's login form) a test needs to reach every answer.

#include <filesystem>
#include <initializer_list>
#include <string>

namespace Testing {

class BackendProcess
{
public:
    static constexpr const char* ApiKey = "0f6c1d2e-3a4b-4c5d-8e9f-a0b1c2d3e4f5";
    static constexpr const char* AppToken =
        "8d3c0b7e4f1a9c2d5e8f0a3b6c9d2e5f8a1b4c7d0e3f6a9b2c5d8e1f4a7b0c3d";
    // The offerwall vendor's HMAC key (the desktop offerwall signs its reports with it).
    static constexpr const char* PartnerSecret = "partner-secret-for-online-tests";
    static constexpr int ImpressionVouchers = 250;
    static constexpr int WelcomeBonusVouchers = 50000;
    static constexpr int MinPayoutVouchers = 500000;
    // The rewarded-ad network's HMAC key (the desktop ad SDK signs its reports with it).
    static constexpr const char* AdNetworkSecret = "ad-network-secret-for-online-tests";

    BackendProcess();
    ~BackendProcess();
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    bool running() const { return port > 0; }
    const std::string& output() const { return startOutput; }
    std::string RootUrl() const { return "http://127.0.0.1:" + std::to_string(port); }

    struct Player
    {
        std::string userId;
        std::string deviceSecret;
    };
    // A new player from the install endpoint; empty when refused.
    Player Install() const;
    // `reelvault-server admin --config FILE <args>`; its exit status.
    int Admin(std::initializer_list<std::string> i_args) const;
    // The same, answering what it printed (empty when it could not start).
    std::string AdminOutput(std::initializer_list<std::string> i_args) const;
    // A signed offerwall vendor's report crediting the vault; true when credited.
    bool ReportPlaytime(const std::string& i_userId, const std::string& i_reportId, int i_vouchers) const;
    // The ad network's signed report of one rewarded ad shown to the player; true when recorded.
    bool ReportRewardedAd(const std::string& i_userId, const std::string& i_reportId) const;
    // Submits the login form at the address the game was given, as a person would; where it ended.
    std::string SubmitLogin(const std::string& i_loginUrl) const;

private:
    int RunAdmin(std::initializer_list<std::string> i_args, std::string* o_output) const;

    std::filesystem::path folder;
    std::filesystem::path configFile;
    int pid = -1;
    int outFd = -1;
    int port = 0;
    std::string startOutput;
};

} // namespace Testing

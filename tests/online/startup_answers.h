#pragma once

// The fault server's answers to a whole start-up: one install, the service's time, a profile, both
// balances and the payout options.
#include "fault_server.h"

#include <ctime>
#include <string>

namespace Testing {

inline constexpr const char* StartupUserId = "0123456789abcdef0123456789abcdef";
inline constexpr const char* StartupDeviceSecret =
    "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";

inline std::string UtcNowText()
{
    const std::time_t now = std::time(nullptr);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    return text;
}

// Every start-up answer but the profile's, which each test sets to what it probes.
inline void AnswerStartupButProfile(FaultServer& i_server, const std::string& i_payoutOptions = "[]")
{
    i_server.Answer("/attribution/v1/install",
                    FaultAnswer::Json(200, std::string(R"({"userId":")") + StartupUserId +
                                               R"(","deviceSecret":")" + StartupDeviceSecret + R"("})"));
    i_server.Answer("/user/v1/time", FaultAnswer::Json(200, R"({"time":")" + UtcNowText() + R"("})"));
    i_server.Answer("/wallet/v1/vault/balance",
                    FaultAnswer::Json(200, R"({"amount":700,"currency":"coins"})"));
    i_server.Answer("/wallet/v1/wallet/balance",
                    FaultAnswer::Json(200, R"({"amount":300,"currency":"coins"})"));
    i_server.Answer("/payout/v1/options", FaultAnswer::BareArray(i_payoutOptions));
}

} // namespace Testing

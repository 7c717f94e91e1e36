// The reachability check: a real connection to the service's address, never a constant.
#include "../online/fault_server.h"
#include "engine/debug.h"
#include "platform/network_reachability.h"
#include "platform/sdk/desktop_attribution_sdk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Polls until the first attempt ended (bounded by the connect time-out).
Platform::NetworkReachability Settle(Platform::ReachabilityMonitor& i_monitor)
{
    const auto start = std::chrono::steady_clock::now();
    // Up to 150 rounds with pauses of 5 milliseconds give a check about 0.75 seconds. Only success
    // ends the loop early, so an unreachable address uses all the rounds.
    for (int i = 0; i < 150; ++i) {
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        i_monitor.Poll(now);
        // The first round only gets the check going, so at least two polls are made before the
        // result can end the loop.
        if (i > 0 && i_monitor.reachable()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return i_monitor.reachability();
}

} // namespace

TEST(NetworkReachability, AListeningServiceIsReachableAndAClosedPortIsNot)
{
    Engine::Debug::SetConsoleOutput(false);
    std::string closedUrl;
    {
        Testing::FaultServer server;
        Platform::ReachabilityMonitor monitor(server.Url("/user/v1"));
        EXPECT_EQ(monitor.reachability(), Platform::NetworkReachability::NotReachable)
            << "unknown before a check";
        EXPECT_EQ(Settle(monitor), Platform::NetworkReachability::ReachableViaLocalAreaNetwork);
        closedUrl = server.BaseUrl();
    }
    Platform::ReachabilityMonitor closed(closedUrl);
    EXPECT_EQ(Settle(closed), Platform::NetworkReachability::NotReachable);
    Platform::ReachabilityMonitor nowhere("");
    EXPECT_EQ(Settle(nowhere), Platform::NetworkReachability::NotReachable);
}

TEST(NetworkReachability, TakesHostAndPortFromTheAddress)
{
    // Without a port the scheme decides: 80 for http and 443 for https. User info is dropped, and
    // an IPv6 host loses its brackets.
    const std::vector<std::tuple<std::string, std::string, std::string>> good = {
        {"https://127.0.0.1:8443/user/v1", "127.0.0.1", "8443"},
        {"http://example.org", "example.org", "80"},
        {"https://example.org?x=1", "example.org", "443"},
        {"https://user@[::1]:9000/", "::1", "9000"},
    };
    for (const auto& [url, host, port] : good) {
        std::string h, p;
        ASSERT_TRUE(Platform::ReachabilityMonitor::HostAndPort(url, &h, &p)) << url;
        EXPECT_EQ(h, host);
        EXPECT_EQ(p, port);
    }
    // Covers an empty address, another scheme, a missing host, ports outside the valid range (0
    // and 99999), a port with a trailing letter and an unclosed bracket.
    for (const char* bad : {"", "ftp://host", "https://:80", "https://host:0", "https://host:99999",
                            "https://host:8x", "https://[::1"}) {
        std::string h, p;
        EXPECT_FALSE(Platform::ReachabilityMonitor::HostAndPort(bad, &h, &p)) << bad;
    }
}

TEST(DesktopAttribution, ReadsOnlyAWellFormedInstallAnswer)
{
    const std::string id(32, 'a');
    const std::string secret(64, 'b');
    const auto good = Platform::DesktopAttributionSdk::ReadInstallAnswer(
        R"({"userId":")" + id + R"(","deviceSecret":")" + secret + R"("})");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->userId, id);
    EXPECT_EQ(good->deviceSecret, secret);
    // Each answer breaks one rule: incomplete JSON, an array instead of an object, no secret, a
    // secret of 63 characters instead of 64, an id with the non-hex letter g, and an id that is a
    // number.
    for (const std::string& bad :
         {std::string("{"), std::string("[]"), R"({"userId":")" + id + R"("})",
          R"({"userId":")" + id + R"(","deviceSecret":")" + std::string(63, 'b') + R"("})",
          R"({"userId":")" + std::string(32, 'g') + R"(","deviceSecret":")" + secret + R"("})",
          R"({"userId":1,"deviceSecret":")" + secret + R"("})"})
        EXPECT_FALSE(Platform::DesktopAttributionSdk::ReadInstallAnswer(bad)) << bad;
    EXPECT_EQ(Platform::DesktopAttributionSdk::NewAdvertisingId().size(), 36u);
    EXPECT_NE(Platform::DesktopAttributionSdk::NewAdvertisingId(),
              Platform::DesktopAttributionSdk::NewAdvertisingId());
}

TEST(DesktopAttribution, KeepsOnlyTheLatestPublishedEvents)
{
    Platform::DesktopAttributionSdk sdk({}, nullptr);
    const std::size_t kept = Platform::DesktopAttributionSdk::publishedEventsKept;
    // Publishes 25 events more than are kept, numbered from 0, so events 0 to 24 drop out. The
    // oldest one left is event-25 and the newest has the number kept + 24.
    for (std::size_t i = 0; i < kept + 25; ++i)
        sdk.PublishEvent("event-" + std::to_string(i));
    ASSERT_EQ(sdk.publishedEvents().size(), kept);
    EXPECT_EQ(sdk.publishedEvents().front(), "event-25") << "the oldest went first";
    EXPECT_EQ(sdk.publishedEvents().back(), "event-" + std::to_string(kept + 24));
}

// The tracking manager's own events: the voucher accounts' sink and source, and pause and resume.
#include "../engine/engine_test_fixture.h"
#include "../platform/private_device_folders.h"
#include "analytics/install_identity_file.h"
#include "analytics/tracking_events.h"
#include "analytics/tracking_manager.h"
#include "config/app_settings.h"
#include "online/online_manager.h"
#include "platform/thread_pool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

// A manager with default settings and no attribution SDK handed to it. There is no online manager
// in the scene either, so a wallet amount cannot be looked up.
class TrackingManagerTest : public EngineTest
{
protected:
    TrackingManagerTest()
    {
        tracking = Engine::GameObject::Create("TrackingManager")->AddComponent<TrackingManager>();
        tracking->UseSettings(Config::AppSettings{});
        loop->RunFrames(1);
    }
    // Ends the loop while the private folders still exist, because members are destroyed only
    // after this body.
    ~TrackingManagerTest() override { loop.reset(); }

    // Gives the newest cached event as raw JSON text, or an empty string when nothing is cached,
    // so a failed search reports a mismatch and does not read an empty list.
    std::string LastEvent()
    {
        const auto& cache = tracking->analyticsApi().EventCache();
        return cache.empty() ? std::string() : cache.back();
    }

    Testing::PrivateDeviceFolders folders{"tracking"};
    // Refers into folders, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    const std::filesystem::path& root = folders.root;
    TrackingManager* tracking = nullptr;
};

TEST_F(TrackingManagerTest, AWalletChangeIsASinkWhenNegativeAndASourceWhenPositive)
{
    // The change and the piece of payload it must give. A change fills one side only and the other
    // is 0; with no change both are 0.
    const std::vector<std::tuple<int32_t, std::string>> cases = {
        {-500, R"("sink":-500,"source":0)"},
        {300, R"("sink":0,"source":300)"},
        {0, R"("sink":0,"source":0)"},
    };
    // The expected piece is searched for right behind wallet_amount, so the check also covers that
    // the three fields stand next to each other in this order.
    for (const auto& [change, expected] : cases) {
        tracking->TrackWallet(change);
        const std::string event = LastEvent();
        EXPECT_NE(event.find(R"("event_name":"wallet.refresh.system")"), std::string::npos) << event;
        EXPECT_NE(event.find(R"("event_type":"monetization")"), std::string::npos) << event;
        // Without an online manager the amount is unknown.
        EXPECT_NE(event.find(R"("wallet_amount":-1,)" + expected), std::string::npos)
            << change << ": " << event;
    }
}

// The online layer only publishes: a destroyed tracking manager must leave no subscription behind.
TEST_F(TrackingManagerTest, ReportsTheOnlineManagersBalanceEventsOnlyWhileItLives)
{
    // The events are static members, so the test can publish them without creating an online
    // manager. The tracking manager is already subscribed after the fixture's first frame.
    OnlineManager::OnWalletRefreshed.NotifyAction(-200);
    EXPECT_NE(LastEvent().find(R"("wallet_amount":-1,"sink":-200,"source":0)"), std::string::npos)
        << LastEvent();
    OnlineManager::OnVaultRefreshed.NotifyAction();
    EXPECT_NE(LastEvent().find(R"("event_name":"vault.refresh.system")"), std::string::npos) << LastEvent();

    Engine::Destroy(tracking->gameObject());
    // The object is about to go, so the fixture's pointer is cleared. LastEvent must not be called
    // after this, as it goes through that pointer.
    tracking = nullptr;
    // The checks below need the destruction to be carried out, and the frame gives the engine the
    // time for it.
    loop->RunFrames(1);
    EXPECT_TRUE(OnlineManager::OnVaultRefreshed.IsEmpty());
    EXPECT_TRUE(OnlineManager::OnWalletRefreshed.IsEmpty());
    EXPECT_TRUE(OnlineManager::OnProfileLoaded.IsEmpty());
    // Publishing with nobody subscribed has to be harmless. A subscription left behind would be
    // called here for a destroyed manager.
    OnlineManager::OnVaultRefreshed.NotifyAction();
    OnlineManager::OnWalletRefreshed.NotifyAction(5);
}

TEST_F(TrackingManagerTest, TheColdStartSendsNoResumeAndAPauseEventReachesTheBackup)
{
    EXPECT_TRUE(tracking->analyticsApi().IsInitialized());
    EXPECT_TRUE(tracking->analyticsApi().EventCache().empty()) << "no resume event at a cold start";

    runtime().SetApplicationPaused(true);
    loop->RunFrames(1);
    // The file is read only after the shared pool has finished its work, otherwise the test could
    // look before the backup is written.
    Platform::ThreadPool::Shared().WaitIdle();
    std::ifstream backup(root / "cache" / "fsoc.dat");
    const std::string text{std::istreambuf_iterator<char>(backup), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("app.pause.user"), std::string::npos) << text;

    // Only a resume that follows a pause is reported, unlike the start checked at the top of this
    // test.
    runtime().SetApplicationPaused(false);
    loop->RunFrames(1);
    EXPECT_NE(LastEvent().find(R"("event_name":"app.resume.system")"), std::string::npos) << LastEvent();
}

// Needs no engine: it turns an identity into text and back, then tries texts that must give no
// identity.
TEST(InstallIdentityFileText, ReadsOnlyAWholeIdentity)
{
    const InstallIdentityFile::Identity identity{"user", "secret", "gaid"};
    const auto back = InstallIdentityFile::FromText(InstallIdentityFile::ToText(identity));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->userId, "user");
    EXPECT_EQ(back->deviceSecret, "secret");
    EXPECT_EQ(back->advertisingId, "gaid");
    // In order: no text, text that is no JSON, JSON that is no object, a missing advertisingId, an
    // empty userId, and a deviceSecret that is a number. None of them may come back as a
    // half-filled identity.
    for (const char* text : {"", "not json", "[]", R"({"userId":"u","deviceSecret":"s"})",
                             R"({"userId":"","deviceSecret":"s","advertisingId":""})",
                             R"({"userId":"u","deviceSecret":5,"advertisingId":""})"})
        EXPECT_FALSE(InstallIdentityFile::FromText(text)) << text;
}

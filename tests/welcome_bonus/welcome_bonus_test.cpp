// The welcome bonus against the real reelvault-server on loopback: credited once for good.
#include "../online/backend_process.h"
#include "../online/online_manager_fixture.h"
#include "welcome_bonus/welcome_bonus_manager.h"

#include <gtest/gtest.h>

using Testing::BackendProcess;

class WelcomeBonusTest : public OnlineManagerTest
{
protected:
    static void SetUpTestSuite() { backend = std::make_unique<BackendProcess>(); }
    static void TearDownTestSuite() { backend.reset(); }
    void SetUp() override { ASSERT_TRUE(backend->running()) << backend->output(); }
    ~WelcomeBonusTest() override
    {
        if (WelcomeBonusManager* manager = WelcomeBonusManager::instance())
            Engine::Destroy(manager->gameObject());
        loop->RunFrames(1);
    }

    static inline std::unique_ptr<BackendProcess> backend;
};

TEST_F(WelcomeBonusTest, IsCreditedToTheVaultOnceAndNeverAskedForAgain)
{
    WelcomeBonusManager* bonus = WelcomeBonusManager::SpawnInstance();
    StartManagers(Settings(backend->RootUrl()));
    ASSERT_TRUE(RunUntilInitialized());
    ASSERT_TRUE(RunUntilWall([&] { return bonus->welcomeBonusAwarded; }));
    EXPECT_TRUE(saves->saveObject()->welcomeBonusDelivered());
    EXPECT_TRUE(RunUntilWall([&] { return online->VaultAmount() == BackendProcess::WelcomeBonusVouchers; }))
        << "the vault is refreshed after the credit: " << online->VaultAmount();

    // The vault refreshes of the start may still be on their way; the check below is of what goes out after.
    ASSERT_TRUE(RunUntilWall([&] { return http->pendingCount() == 0; }));

    // The next start of the game finds the flag and does not ask.
    const std::string userId = online->OnlineSdkRawObject()->userId;
    Engine::Destroy(bonus->gameObject());
    loop->RunFrames(1);
    WelcomeBonusManager* next = WelcomeBonusManager::SpawnInstance();
    loop->RunFrames(2);
    EXPECT_TRUE(next->welcomeBonusAwarded);
    EXPECT_EQ(http->pendingCount(), 0u) << "no request goes out";
    EXPECT_EQ(online->VaultAmount(), BackendProcess::WelcomeBonusVouchers);
}

TEST_F(WelcomeBonusTest, AsksOnlyOnceTheOnlineManagerIsInitialised)
{
    WelcomeBonusManager* bonus = WelcomeBonusManager::SpawnInstance();
    loop->RunFor(10);
    EXPECT_FALSE(bonus->welcomeBonusAwarded) << "no online manager yet";
    StartManagers(Settings(backend->RootUrl()));
    ASSERT_TRUE(RunUntilInitialized());
    ASSERT_TRUE(RunUntilWall([&] { return bonus->welcomeBonusAwarded; }));
}

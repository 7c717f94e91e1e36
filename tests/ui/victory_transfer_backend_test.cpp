// The victory popup's voucher move against the real reelvault-server on loopback: a move the service
// refuses is tried again on the growing waits until it goes through, and one popup moves its vouchers once,
// its tries carrying one key.
#include "../online/backend_process.h"
#include "../online/online_manager_fixture.h"

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "ui/animation_curve_holder.h"
#include "ui/popup_factory.h"
#include "ui/popup_layouts.h"

#include <gtest/gtest.h>

#include <vector>

using Testing::BackendProcess;

namespace {

class VictoryTransferBackendTest : public OnlineManagerTest
{
protected:
    static void SetUpTestSuite() { backend = std::make_unique<BackendProcess>(); }
    static void TearDownTestSuite() { backend.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(backend->running()) << backend->output();
        Engine::Scene scene(runtime(), 0, "Empty");
        runtime().BeginConstruction();
        scene.CreateObject("GameScreen")->AddComponent<Engine::Canvas>();
        scene.CreateObject("EventSystem")->AddComponent<Engine::EventSystem>();
        BuildAnimationCurves(scene);
        factory = BuildPopupFactory(scene);
        runtime().EndConstruction();
        StartManagers(Settings(backend->RootUrl()));
        ASSERT_TRUE(RunUntilInitialized());
        Refresh();
    }

    void Credit(int32_t i_vouchers)
    {
        ASSERT_EQ(backend->Admin({"credit", *tracking->userId, std::to_string(i_vouchers)}), 0);
    }

    void Refresh()
    {
        const Engine::RoutineHandle vault = online->RefreshVault();
        ASSERT_TRUE(RunUntilWall([&] { return !vault.IsRunning(); }));
        const Engine::RoutineHandle wallet = online->RefreshWallet();
        ASSERT_TRUE(RunUntilWall([&] { return !wallet.IsRunning(); }));
    }

    bool Locked() const
    {
        return factory->canvas->gameObject()->GetComponentInChildren<BlockingPopupBehaviour>() != nullptr;
    }

    static inline std::unique_ptr<BackendProcess> backend;
    PopupFactory* factory = nullptr;
};

TEST_F(VictoryTransferBackendTest, ARefusedMoveIsTriedAgainUntilItGoesThroughAndIsMadeOnce)
{
    const int32_t vault = online->VaultAmount();
    const int32_t wallet = online->WalletAmount();
    ASSERT_GE(vault, 0);
    const int32_t reward = vault + 30000; // more than the vault holds: the service refuses the move

    Engine::Handle<VictoryPopupBehaviour> popup(
        factory->ShowVictoryPopup({{Currency::Dollar, reward + 0.75}, {Currency::Coin, 500}}));
    ASSERT_TRUE(popup.exists());
    EXPECT_TRUE(Locked());
    // Refused at once, then again after the first wait of 1 s.
    ASSERT_TRUE(RunUntilWall([&] { return popup->transferAttempts() >= 2; }));
    EXPECT_FALSE(popup->vouchersMoved());
    EXPECT_TRUE(Locked()) << "the lock stays until a move succeeds";
    // A second voucher reward on the same popup is not moved.
    popup->SetRewardData({{Currency::Dollar, 1000}});

    Credit(40000);
    ASSERT_TRUE(RunUntilWall([&] { return popup->vouchersMoved(); }, 30));
    const int attempts = popup->transferAttempts();
    EXPECT_LE(attempts, 4) << "waits of 1, 3 and 9 s at most before the credit is seen";
    EXPECT_TRUE(loop->RunUntil([&] { return !Locked(); }, 2.0));

    // Long after, nothing more has moved.
    loop->RunFor(600);
    EXPECT_EQ(popup->transferAttempts(), attempts);
    Refresh();
    EXPECT_EQ(online->WalletAmount(), wallet + reward) << "the whole part, once";
    EXPECT_EQ(online->VaultAmount(), vault + 40000 - reward);

    // Had the answer of the move that went through been lost, the next try would carry the same key: the
    // service answers it as done and moves nothing more.
    std::optional<bool> repeated;
    ASSERT_FALSE(popup->transferKey().empty());
    const Engine::RoutineHandle again =
        online->TransferToWallet(reward, [&](bool i_ok) { repeated = i_ok; }, popup->transferKey());
    ASSERT_TRUE(RunUntilWall([&] { return repeated.has_value(); }));
    EXPECT_TRUE(*repeated);
    Refresh();
    EXPECT_EQ(online->WalletAmount(), wallet + reward);
    EXPECT_EQ(online->VaultAmount(), vault + 40000 - reward);
}

TEST_F(VictoryTransferBackendTest, RefusedMovesAreTriedAfterOneThreeNineAndFiveHundredThirteenSecondsThenAtOnce)
{
    const double reward = online->VaultAmount() + 1000000.0; // refused every time
    // The online manager tells of every answered move: the wait runs from there to the next try.
    struct Answers
    {
        explicit Answers(Engine::HeadlessLoop& i_loop) : loop(i_loop)
        {
            OnlineManager::OnWalletRefreshed.Register({this, &Answers::Heard});
        }
        ~Answers() { OnlineManager::OnWalletRefreshed.Unregister({this, &Answers::Heard}); }
        void Heard(int32_t) { at.push_back(loop.clock().Now()); }
        Engine::HeadlessLoop& loop;
        std::vector<double> at;
    } answers(*loop);
    const std::vector<double>& answeredAt = answers.at;
    Engine::Handle<VictoryPopupBehaviour> popup(factory->ShowVictoryPopup({{Currency::Dollar, reward}}));
    std::vector<double> triedAt;
    ASSERT_TRUE(RunUntilWall(
        [&] {
            while (static_cast<int>(triedAt.size()) < popup->transferAttempts())
                triedAt.push_back(Now());
            return triedAt.size() >= 8;
        },
        60));
    ASSERT_GE(answeredAt.size(), 7u);
    const double waits[] = {1, 3, 9, 513, 0, 1, 3};
    for (size_t i = 0; i < std::size(waits); ++i) {
        const double wait = triedAt[i + 1] - answeredAt[i];
        EXPECT_GE(wait, waits[i] - 0.05) << "after try " << i + 1;
        EXPECT_LT(wait, waits[i] + 0.5) << "after try " << i + 1;
    }
    EXPECT_FALSE(popup->vouchersMoved());
    EXPECT_TRUE(Locked());
}

TEST_F(VictoryTransferBackendTest, WithoutAValidServerTimeNothingMovesUntilItIsBack)
{
    Credit(20000);
    Refresh();
    const int32_t wallet = online->WalletAmount();
    runtime().SetApplicationPaused(true); // the server time is no longer valid until a new one arrives
    loop->RunFrames(1);
    ASSERT_FALSE(online->IsCurrentTimeValid());
    Engine::Handle<VictoryPopupBehaviour> popup(factory->ShowVictoryPopup({{Currency::Dollar, 20000}}));
    loop->RunFor(20);
    EXPECT_EQ(popup->transferAttempts(), 0);
    EXPECT_TRUE(Locked());

    runtime().SetApplicationPaused(false);
    ASSERT_TRUE(RunUntilWall([&] { return popup->vouchersMoved(); }));
    EXPECT_EQ(popup->transferAttempts(), 1);
    Refresh();
    EXPECT_EQ(online->WalletAmount(), wallet + 20000);
}

TEST_F(VictoryTransferBackendTest, CoinsFirstMoveNothing)
{
    const int32_t wallet = online->WalletAmount();
    Engine::Handle<VictoryPopupBehaviour> popup(
        factory->ShowVictoryPopup({{Currency::Coin, 2500}, {Currency::Dollar, 5000}}));
    ASSERT_TRUE(popup.exists());
    EXPECT_FALSE(Locked());
    loop->RunFor(5);
    EXPECT_EQ(popup->transferAttempts(), 0);
    Refresh();
    EXPECT_EQ(online->WalletAmount(), wallet);
}

} // namespace

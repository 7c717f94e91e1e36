// Breaking the piggy bank against the real reelvault-server on loopback: the vouchers move from the
// vault to the wallet once, and a refused move keeps the piggy and its menu as they were.
#include "../online/backend_process.h"
#include "../online/online_manager_fixture.h"
#include "piggy_fixture.h"

#include "engine/ui/image.h"
#include "payout/currency.h"
#include "ui/money_text.h"

using Testing::BackendProcess;
using Testing::PiggyWorld;

// One server process serves the whole suite, while every test gets its own world and managers.
// Server-side balances aren't reset here, so the tests read vault and wallet first and check
// differences, never absolute amounts.
class PiggyBreakBackendTest : public OnlineManagerTest
{
protected:
    static void SetUpTestSuite() { backend = std::make_unique<BackendProcess>(); }
    static void TearDownTestSuite() { backend.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(backend->running()) << backend->output();
        // False because the online fixture brings its own save manager; a second one must not be
        // built beside it.
        world.Build(runtime(), false);
        StartManagers(Settings(backend->RootUrl()));
        ASSERT_TRUE(RunUntilInitialized());
        // PiggyWorld::Record() dereferences the save object without a check, so a profile has to
        // exist before any test touches the piggy.
        if (!saves->saveObject()) saves->LoadSaveFromServer(std::make_unique<SaveObject>());
        world.AddPiggy();
        // The controller starts on the frame after its creation; this frame lets it start before
        // the test body runs.
        loop->RunFrames(1);
    }

    // Adds vouchers on the server and then refreshes, so the amounts read afterwards include them.
    // A failed ASSERT leaves only this helper, not the calling test.
    void Credit(int32_t i_vouchers)
    {
        ASSERT_EQ(backend->Admin({"credit", *tracking->userId, std::to_string(i_vouchers)}), 0);
        Refresh();
    }

    // Fetches vault and wallet one after the other, waiting for each routine to end before its
    // amount is read.
    void Refresh()
    {
        const Engine::RoutineHandle vault = online->RefreshVault();
        ASSERT_TRUE(RunUntilWall([&] { return !vault.IsRunning(); }));
        const Engine::RoutineHandle wallet = online->RefreshWallet();
        ASSERT_TRUE(RunUntilWall([&] { return !wallet.IsRunning(); }));
    }

    // A full piggy whose break menu is open.
    PiggyBreakMenuView* OpenBreakMenu()
    {
        // These values meet SmallPiggy's limits exactly: 10 points and 100000 vouchers. They must
        // be in the record before the menu opens.
        PiggyBankSave& record = PiggyWorld::Record();
        record.od = true;
        record.pib = 10;
        record.axp = 100000;
        world.factory->ShowPiggyBreakBank();
        return world.breakView();
    }

    bool BlockingPopupShown() const
    {
        return world.factory->canvas->gameObject()->GetComponentInChildren<BlockingPopupBehaviour>() !=
               nullptr;
    }

    static inline std::unique_ptr<BackendProcess> backend;
    PiggyWorld world;
};

TEST_F(PiggyBreakBackendTest, TheBreakMovesTheTargetAndItsShareOfTheRestToTheWalletOnce)
{
    Credit(150000);
    const int32_t vault = online->VaultAmount();
    const int32_t wallet = online->WalletAmount();
    ASSERT_GE(vault, 150000);
    // SmallPiggy has a single extra profit of 10 with chance 100, so the roll can't vary. A vault
    // of 150000 gives 100000 + 10 * 50000 / 100 = 105000.
    const int32_t expected = 100000 + 10 * (vault - 100000) / 100;

    PiggyBreakMenuView* menu = OpenBreakMenu();
    EXPECT_EQ(menu->vaultTransferTarget, expected);
    EXPECT_TRUE(menu->dollarGraphic->activeSelf());
    EXPECT_EQ(menu->cashOutInfoText->text, MoneyText::CashOfVouchers(expected, 100000, "$"));
    // SmallPiggy pays 200 coins when vouchers move with the break, and 500 when none do.
    EXPECT_EQ(menu->goldOutInfoText->text, "200 COINS");

    const int coins = world.player->Coins();
    menu->Withdraw();
    // Checked before any frame runs: Withdraw must block input at once.
    EXPECT_TRUE(BlockingPopupShown());
    world.factory->piggyBreakMenu->yesAction->onClick.Invoke(); // the second press starts nothing
    ASSERT_TRUE(RunUntilWall([&] { return !menu->delivering(); }));
    // The blocking popup leaves through its exit.
    EXPECT_TRUE(loop->RunUntil([&] { return !BlockingPopupShown(); }, 2.0));
    EXPECT_FALSE(PiggyWorld::Shown(world.factory->piggyBreakMenu));
    // A second delivery would show here as 400 coins.
    EXPECT_EQ(world.player->Coins(), coins + 200);
    const PiggyBankSave& record = PiggyWorld::Record();
    EXPECT_EQ(record.pib, 0);
    EXPECT_EQ(record.axp, 0);
    EXPECT_TRUE(record.od);
    // Asks the server again, so the last two checks compare its balances and not amounts kept from
    // before the break.
    Refresh();
    EXPECT_EQ(online->VaultAmount(), vault - expected);
    EXPECT_EQ(online->WalletAmount(), wallet + expected);
}

TEST_F(PiggyBreakBackendTest, ARefusedMoveKeepsThePiggyAndTheMenuForAnotherTry)
{
    Credit(120000);
    const int32_t vault = online->VaultAmount();
    const int32_t wallet = online->WalletAmount();
    PiggyBreakMenuView* menu = OpenBreakMenu();
    // The vault emptied elsewhere since the menu opened: the service refuses the move.
    menu->vaultTransferTarget = vault + 5000;
    // Remembered before the attempt, because the refusal must pay no coins either.
    const int coins = world.player->Coins();
    menu->Withdraw();
    // Delivering also has to end on a refusal, or the menu could never be used again.
    ASSERT_TRUE(RunUntilWall([&] { return !menu->delivering(); }));
    // The blocking popup leaves through its exit.
    EXPECT_TRUE(loop->RunUntil([&] { return !BlockingPopupShown(); }, 2.0));
    EXPECT_TRUE(PiggyWorld::Shown(world.factory->piggyBreakMenu));
    // The oversized target is still there, which shows the refusal left the menu's state alone.
    EXPECT_EQ(menu->vaultTransferTarget, vault + 5000);
    EXPECT_EQ(world.player->Coins(), coins);
    const PiggyBankSave& record = PiggyWorld::Record();
    EXPECT_EQ(record.pib, 10);
    EXPECT_EQ(record.axp, 100000);
    Refresh();
    EXPECT_EQ(online->VaultAmount(), vault);
    EXPECT_EQ(online->WalletAmount(), wallet);

    // Opened again with what the vault holds, the break goes through.
    world.factory->ShowPiggyBreakBank();
    // Opening the menu worked the target out anew from the vault, replacing the oversized one: a
    // vault of 120000 gives 102000. It is read before Withdraw so the wallet check doesn't depend
    // on what the menu holds later.
    const int32_t moved = menu->vaultTransferTarget;
    menu->Withdraw();
    ASSERT_TRUE(RunUntilWall([&] { return !menu->delivering(); }));
    EXPECT_EQ(world.player->Coins(), coins + 200);
    Refresh();
    EXPECT_EQ(online->WalletAmount(), wallet + moved);
}

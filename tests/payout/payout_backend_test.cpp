// The wallet label and the payout list against the real reelvault-server on loopback: balances moved
// and payouts asked for, paid and refused by the service's admin.
#include "../online/backend_process.h"
#include "../online/online_manager_fixture.h"

#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "payout/balance_labels.h"
#include "payout/debug_transactions.h"
#include "payout/transactions_list_layout.h"
#include "platform/webview/web_view_factory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

using Testing::BackendProcess;

// Drives the payout screens end to end: an admin command changes balances or payouts in a real
// server process, the online manager fetches or requests over loopback, and the label or list is
// read back. One server process serves the whole suite, while SetUp starts the managers and waits
// for them before each test. FillWallet has to come before RequestPayout, since a payout is taken
// out of the wallet. PendingPayoutId then finds the payout that the next admin command settles.
class PayoutBackendTest : public OnlineManagerTest
{
protected:
    static void SetUpTestSuite() { backend = std::make_unique<BackendProcess>(); }
    static void TearDownTestSuite() { backend.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(backend->running()) << backend->output();
        StartManagers(Settings(backend->RootUrl()));
        ASSERT_TRUE(RunUntilInitialized());
    }

    // Vouchers credited to the vault and moved on to the wallet.
    void FillWallet(int32_t i_vouchers)
    {
        ASSERT_EQ(backend->Admin({"credit", *tracking->userId, std::to_string(i_vouchers)}), 0);
        // The credit is made on the server without the manager's part, so the vault is fetched
        // again before the transfer draws on it.
        const Engine::RoutineHandle refresh = online->RefreshVault();
        ASSERT_TRUE(RunUntilWall([&] { return !refresh.IsRunning(); }));
        // Empty until the callback runs, so the comparison with true fails both on a refusal and
        // on a callback that never came.
        std::optional<bool> moved;
        const Engine::RoutineHandle transfer =
            online->TransferToWallet(i_vouchers, [&](bool i_ok) { moved = i_ok; });
        ASSERT_TRUE(RunUntilWall([&] { return !transfer.IsRunning(); }));
        ASSERT_EQ(moved, true);
    }

    void RequestPayout(int32_t i_vouchers)
    {
        std::optional<RequestPayoutResult> result;
        const Engine::RoutineHandle payout = online->RequestDynamicPayout(
            i_vouchers, [&](RequestPayoutResult i_result) { result = i_result; });
        ASSERT_TRUE(RunUntilWall([&] { return !payout.IsRunning(); }, 30));
        ASSERT_EQ(result, RequestPayoutResult::PayoutSuccessfull);
    }

    // The id of the player's pending payout, as the admin lists it.
    std::string PendingPayoutId()
    {
        const std::string listed = backend->AdminOutput({"payouts", *tracking->userId});
        std::smatch match;
        // [^\n]* keeps the match within one line, so the id and the word pending belong to the
        // same payout. The first such line wins, which is why the tests keep one payout pending at
        // a time.
        static const std::regex pending(R"(#(\d+) [^\n]* pending)");
        // An ASSERT returns without a value and would not compile in a function that returns a
        // string, so a miss is recorded here and gives an empty id.
        EXPECT_TRUE(std::regex_search(listed, match, pending)) << listed;
        return match.empty() ? "" : match[1].str();
    }

    std::vector<std::string> Statuses(const DebugTransactions& i_list)
    {
        std::vector<std::string> statuses;
        // A row that no longer exists is passed over, as its status cannot be read.
        for (const auto& row : i_list.transactions)
            if (row.exists()) statuses.push_back(row->status->text);
        return statuses;
    }

    static inline std::unique_ptr<BackendProcess> backend;
};

TEST_F(PayoutBackendTest, TheWalletLabelFollowsTheAmountAndTakesANewRateOnlyWhenShownAgain)
{
    Engine::GameObject* object = Engine::GameObject::Create("WalletBalance");
    object->SetActive(false);
    object->AddComponent<Engine::RectTransform>();
    auto* wallet = object->AddComponent<WalletBalance>();
    wallet->dollarText = object->AddComponent<Engine::Label>();
    object->SetActive(true);
    loop->RunFrames(1);
    EXPECT_EQ(wallet->dollarText->text, "$0.00");

    FillWallet(250000);
    loop->RunFrames(1);
    EXPECT_EQ(wallet->dollarText->text, "$2.50");

    // Half the vouchers to the dollar doubles the money: 250000 / 50000 = 5.00.
    online->VouchersToCurrency = 50000;
    loop->RunFrames(3);
    EXPECT_EQ(wallet->dollarText->text, "$2.50") << "the same amount: the text stays";
    object->SetActive(false);
    object->SetActive(true);
    // No frame has run since SetActive(true), so enabling the label must itself write the text.
    EXPECT_EQ(wallet->dollarText->text, "$5.00");
}

TEST_F(PayoutBackendTest, TheListShowsEachPayoutNewestFirstAndItsStatusAtEveryOpening)
{
    Engine::GameObject* panelObject = Engine::GameObject::Create("Panel");
    auto* panel = panelObject->AddComponent<Engine::RectTransform>();
    panel->Place({0.5f, 0.5f}, {0, 0}, {960, 1300});
    DebugTransactions* list = BuildTransactionsList(panel, 200);
    ASSERT_TRUE(RunUntilWall([&] { return !list->loading().IsRunning(); }));
    EXPECT_TRUE(list->transactions.empty());
    EXPECT_TRUE(list->noPayoutsYetRef->activeSelf()) << "no payouts yet";
    panelObject->SetActive(false);

    Platform::WebViewSettings web;
    web.credentials = Platform::LoginCredentials{"player@example.com", "a password"};
    Platform::WebViewFactory::Configure(web);
    // The three payouts below use this up exactly. At 100000 vouchers to the dollar, 1000 are one
    // cent, so $5.00, $5.01 and $5.02 tell the rows apart.
    FillWallet(3 * BackendProcess::MinPayoutVouchers + 3000);
    // One pending at a time: each is settled before the next; a second apart, so their times differ.
    RequestPayout(BackendProcess::MinPayoutVouchers);
    ASSERT_EQ(backend->Admin({"payout-pay", PendingPayoutId()}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    RequestPayout(BackendProcess::MinPayoutVouchers + 1000);
    ASSERT_EQ(backend->Admin({"payout-reject", PendingPayoutId()}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    RequestPayout(BackendProcess::MinPayoutVouchers + 2000);
    // Configure is static, so the login would otherwise outlast this test.
    Platform::WebViewFactory::Configure({});

    panelObject->SetActive(true);
    // The first opening left the list empty, so three rows can only come from this opening's
    // fetch.
    ASSERT_TRUE(RunUntilWall([&] { return list->transactions.size() == 3; }));
    EXPECT_EQ(Statuses(*list),
              (std::vector<std::string>{"Status - pending", "Status - rejected", "Status - completed"}));
    // The newest row comes first, so index 2 is the oldest payout, the bare minimum.
    EXPECT_EQ(list->transactions[2]->amount->text, "$5.00");
    EXPECT_EQ(list->transactions[0]->amount->text, "$5.02");
    EXPECT_FALSE(list->noPayoutsYetRef->activeSelf());
    // The time is the server's and differs at each run, so only the length, 19 characters, is
    // checked.
    EXPECT_EQ(list->transactions[0]->createdAt->text.size(), std::string("MM/dd/yyyy HH:mm:ss").size());

    // Paid meanwhile: the next opening asks again.
    ASSERT_EQ(backend->Admin({"payout-pay", PendingPayoutId()}), 0);
    panelObject->SetActive(false);
    panelObject->SetActive(true);
    // The list held three rows before it was closed, so their number cannot tell the old answer
    // from the new one; the end of loading can.
    ASSERT_TRUE(RunUntilWall([&] { return !list->loading().IsRunning(); }));
    loop->RunFrames(2);
    EXPECT_EQ(Statuses(*list),
              (std::vector<std::string>{"Status - completed", "Status - rejected", "Status - completed"}));
    // Three and not six: the rows of the earlier opening no longer hang under the holder.
    EXPECT_EQ(list->transactionsHolder->gameObject()->childCount(), 3u);
    EXPECT_EQ(backend->Admin({"check"}), 0);
}

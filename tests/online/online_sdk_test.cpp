#include "online/online_sdk.h"

#include "online/date_time_text.h"

#include "backend_process.h"
#include "fault_server.h"
#include "online_test_fixture.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace Online;
using Testing::BackendProcess;
using Testing::FaultAnswer;
using Testing::FaultServer;

namespace {

// Records the order in which the balance notifications arrive.
struct NotificationLog
{
    // The callbacks capture this and are not unregistered here. The log must therefore stay where
    // it was built, and no operation may notify once it has left scope.
    explicit NotificationLog(OnlineSdk& i_sdk)
    {
        i_sdk.OnVaultBalanceChanged.Register(
            CallbackGenerics::Callback<>::Anonymous([this] { seen.push_back("vault"); }));
        i_sdk.OnWalletBalanceChanged.Register(
            CallbackGenerics::Callback<>::Anonymous([this] { seen.push_back("wallet"); }));
    }
    std::vector<std::string> seen;
};

// OnlineSdk against the real back end: one server for the suite, a new player per test.
class OnlineSdkTest : public OnlineTest
{
protected:
    // The process outlives each test, and what one test changes on the server stays there. Tests
    // stay independent only because each works on its own player.
    static void SetUpTestSuite() { backend = std::make_unique<BackendProcess>(); }
    static void TearDownTestSuite() { backend.reset(); }

    // The player must be installed before the client is made, since the client takes its id and
    // secret at construction. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(backend->running()) << backend->output();
        player = backend->Install();
        ASSERT_FALSE(player.userId.empty());
        sdk = NewSdk();
    }

    std::unique_ptr<OnlineSdk> NewSdk()
    {
        return std::make_unique<OnlineSdk>(player.userId, "gaid-1", Keys(backend->RootUrl()),
                                           player.deviceSecret, http);
    }

    // Returns a copy made by way of JSON, which a test can edit and upload without touching the
    // task's own result. A wait that does not finish and a faulted task both give an empty
    // optional.
    std::optional<SaveObject> Download()
    {
        Engine::Task<std::optional<SaveObject>> download = sdk->DownloadUserProfile(0);
        if (!Await(download) || download.IsFaulted()) return std::nullopt;
        return SaveObject::FromJson(const_cast<SaveObject&>(*download.Result()).ToJson());
    }

    static std::unique_ptr<BackendProcess> backend;
    BackendProcess::Player player;
    std::unique_ptr<OnlineSdk> sdk;
};

std::unique_ptr<BackendProcess> OnlineSdkTest::backend;

TEST_F(OnlineSdkTest, ServerTimeAndTheProfileRoundTrip)
{
    const auto time = Run(sdk->GetServerTime());
    ASSERT_TRUE(time);
    // The system clock is converted to the client's tick unit before the subtraction. The absolute
    // value accepts a server clock that is up to a minute ahead or behind.
    const auto off = std::chrono::abs(
        *time - std::chrono::time_point_cast<TimerUtility::Ticks>(std::chrono::system_clock::now()));
    EXPECT_LT(off, std::chrono::seconds(60));

    auto fresh = Download();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->countryIso, "DE");
    EXPECT_FALSE(fresh->wb);
    EXPECT_EQ(fresh->PiggyBankSave().pib, 0);

    // Downloaded once more without the helper, because the uri is checked on the task's own result
    // and not on the JSON copy.
    Engine::Task<std::optional<SaveObject>> download = sdk->DownloadUserProfile(0);
    ASSERT_TRUE(Await(download));
    EXPECT_EQ(download.Result()->uri, backend->RootUrl() + "/user/v1/profile");

    // Three fields are changed but only two come back: the flag and the piggy bank value are
    // stored, while the PayPal flag stays with the client.
    fresh->wb = true;
    fresh->PiggyBankSave().pib = 7;
    fresh->isPaypalAuth() = true;
    EXPECT_TRUE(Run(sdk->UploadSave(*fresh)));
    auto stored = Download();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->wb);
    EXPECT_EQ(stored->PiggyBankSave().pib, 7);
    EXPECT_FALSE(stored->isPaypalAuth()) << "never uploaded";
}

TEST_F(OnlineSdkTest, ABarredPlayerGetsNoTimeAtOnce)
{
    ASSERT_EQ(backend->Admin({"bar", player.userId}), 0);
    Engine::Task<std::optional<TimerUtility::DateTime>> time = sdk->GetServerTime();
    const double start = Now();
    ASSERT_TRUE(Await(time));
    EXPECT_FALSE(time.Result());
    // A 403 is final. Compare the time test against the fault server, where answers of 500 keep
    // the same operation retrying for more than 780 seconds.
    EXPECT_LT(Now() - start, 1.0) << "no retry";
    EXPECT_TRUE(Engine::Debug::HasLine("[Online] Api call [Online.TimeResponse]: 403"));
    EXPECT_FALSE(Engine::Debug::HasLine("Failing without an error?"));
}

TEST_F(OnlineSdkTest, BalancesImpressionsAndTransfersNotifyInOrder)
{
    NotificationLog log(*sdk);
    EXPECT_EQ(sdk->VaultAmount(), -1);
    EXPECT_EQ(sdk->WalletAmount(), -1);

    // No currency is known before the first vault refresh: nothing is sent.
    Engine::Debug::ClearCaptured();
    EXPECT_FALSE(Run(sdk->TransferVaultCurrency(10)));
    EXPECT_FALSE(Engine::Debug::HasLine("[Online] Request"));
    EXPECT_TRUE(log.seen.empty());

    EXPECT_TRUE(Run(sdk->InitializeWalletSystem()));
    EXPECT_EQ(log.seen, (std::vector<std::string>{"vault", "wallet"}));
    EXPECT_EQ(sdk->VaultAmount(), 0);
    EXPECT_EQ(sdk->WalletAmount(), 0);
    EXPECT_EQ(sdk->currency(), "coins");

    log.seen.clear();
    ASSERT_TRUE(backend->ReportRewardedAd(player.userId, "ad-" + player.userId));
    EXPECT_TRUE(Run(sdk->PostImpressionCompleted()));
    EXPECT_EQ(sdk->VaultAmount(), BackendProcess::ImpressionVouchers);
    EXPECT_EQ(log.seen, std::vector<std::string>{"vault"});
    // An impression of no ad the network reported: refused (409), the vault as it was, no notice.
    log.seen.clear();
    EXPECT_FALSE(Run(sdk->PostImpressionCompleted()));
    EXPECT_EQ(sdk->VaultAmount(), BackendProcess::ImpressionVouchers);
    EXPECT_TRUE(log.seen.empty());

    ASSERT_EQ(backend->Admin({"credit", player.userId, "1000"}), 0);
    EXPECT_TRUE(Run(sdk->RefreshVault()));
    EXPECT_EQ(sdk->VaultAmount(), 1250);

    log.seen.clear();
    EXPECT_TRUE(Run(sdk->TransferVaultCurrency(1200)));
    EXPECT_EQ(sdk->VaultAmount(), 50);
    EXPECT_EQ(sdk->WalletAmount(), 1200);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"vault", "wallet"}));

    // More than the vault holds: the service refuses and the balances stay.
    log.seen.clear();
    EXPECT_FALSE(Run(sdk->TransferVaultCurrency(51)));
    EXPECT_EQ(sdk->VaultAmount(), 50);
    EXPECT_EQ(sdk->WalletAmount(), 1200);
    EXPECT_TRUE(log.seen.empty());

    const auto walletLog = Run(sdk->RetrieveWalletLog());
    ASSERT_TRUE(walletLog);
    ASSERT_EQ(walletLog->arrayContainer.size(), 1u);
    EXPECT_EQ(walletLog->arrayContainer[0].type, "transfer");
    EXPECT_EQ(walletLog->arrayContainer[0].value.amount, 1200);
    EXPECT_GT(walletLog->arrayContainer[0].CreatedAt(), kSmallestDate);
}

TEST_F(OnlineSdkTest, TheWelcomeBonusCountsOnceAndItsRepeatIsStillASuccess)
{
    EXPECT_TRUE(Run(sdk->ConsumeWelcomeBonus()));
    // A second claim is a new action (a new key): refused, however soon it comes.
    EXPECT_TRUE(Run(sdk->ConsumeWelcomeBonus())) << "code 120: already claimed";
    EXPECT_TRUE(Engine::Debug::HasLine("[Online] Api call [Online.EmptyResponse]: 409"));
    EXPECT_TRUE(Run(sdk->RefreshVault()));
    EXPECT_EQ(sdk->VaultAmount(), BackendProcess::WelcomeBonusVouchers);
}

TEST_F(OnlineSdkTest, OfferwallRewardsAreReadThenAcknowledged)
{
    // The player's id is part of the report's id, which keeps it distinct from reports of other
    // players on the shared server.
    ASSERT_TRUE(backend->ReportPlaytime(player.userId, "report-" + player.userId, 1234));
    const auto pending = Run(sdk->GetPendingAdjoeClientRewards());
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->type, "adjoePlaytime");
    EXPECT_DOUBLE_EQ(pending->value.amount, 1234);
    EXPECT_EQ(pending->value.currency, "coins");
    ASSERT_TRUE(pending->timeRange.StartDt() && pending->timeRange.EndDt());
    EXPECT_LE(*pending->timeRange.StartDt(), *pending->timeRange.EndDt());

    EXPECT_TRUE(Run(sdk->ConsumeAdjoeRewards()));
    // With nothing pending the read still gives an entry, with an amount of zero, and not an empty
    // optional.
    const auto after = Run(sdk->GetPendingAdjoeClientRewards());
    ASSERT_TRUE(after);
    EXPECT_DOUBLE_EQ(after->value.amount, 0);
}

TEST_F(OnlineSdkTest, PayoutOptionsLoginAndPayoutsWithTheWalletRefreshedAfterEach)
{
    const auto options = Run(sdk->RetrievePayoutOptions());
    ASSERT_TRUE(options);
    ASSERT_EQ(options->arrayContainer.size(), 1u);
    // This and the option below are references into options, which must stay alive as long as they
    // are used.
    const PayoutProvider& provider = options->arrayContainer[0];
    EXPECT_NE(provider.name.find("PayPal"), std::string::npos);
    ASSERT_EQ(provider.options.size(), 3u);
    const PayoutOption& dynamic = provider.options[0];
    EXPECT_EQ(dynamic.id.type, "paypalDynamic");
    // Units divided by the rate give the payout: 500000 vouchers at 100000 to the dollar are 5.0.
    EXPECT_EQ(dynamic.units, BackendProcess::MinPayoutVouchers);
    EXPECT_EQ(dynamic.exchange.rate, 100000);
    EXPECT_EQ(dynamic.exchange.currency, "USD");
    EXPECT_DOUBLE_EQ(dynamic.payout.amount, 5.0);

    // Payouts are paid from the wallet while credits land in the vault, so the money takes two
    // steps. The 600000 covers one payout of 500000 and leaves 100000.
    ASSERT_EQ(backend->Admin({"credit", player.userId, "600000"}), 0);
    ASSERT_TRUE(Run(sdk->RefreshVault()));
    ASSERT_TRUE(Run(sdk->TransferVaultCurrency(600000)));
    // Registered only now, so the notifications of the refresh and the transfer above are not in
    // the log.
    NotificationLog log(*sdk);

    RequestDynamicPayout request;
    request.option = dynamic.id;
    request.amount = BackendProcess::MinPayoutVouchers;
    // The result is the refusal: an optional with a value carries the error's code, and an empty
    // one means that the payout was accepted. That is why the successful request further down is
    // checked with EXPECT_FALSE.
    const auto beforeLogin = Run(sdk->RequestDynamicPayout(request));
    ASSERT_TRUE(beforeLogin);
    EXPECT_EQ(beforeLogin->code, 140) << "no PayPal login yet";
    EXPECT_EQ(log.seen, std::vector<std::string>{"wallet"}) << "refreshed after a refusal too";

    const auto address = Run(sdk->AuthPaypal());
    ASSERT_TRUE(address);
    EXPECT_TRUE(address->starts_with(backend->RootUrl() + "/payout/v1/paypal/login/")) << *address;
    // Stands in for the player filling in the login page. The payout below is accepted only
    // because this has finished on the server.
    EXPECT_EQ(backend->SubmitLogin(*address), "/payout/v1/paypal/finished?status=success");

    log.seen.clear();
    EXPECT_FALSE(Run(sdk->RequestDynamicPayout(request)));
    EXPECT_EQ(sdk->WalletAmount(), 100000);
    EXPECT_EQ(log.seen, std::vector<std::string>{"wallet"});

    RequestPayout fixed;
    fixed.option = provider.options[1].id;
    // The code matters here: 143 names the pending payout as the reason, so a refusal on other
    // grounds would not pass.
    const auto second = Run(sdk->RequestPayout(fixed));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->code, 143) << "one payout pending at a time";

    const auto payouts = Run(sdk->RetrievePayoutsStatus());
    ASSERT_TRUE(payouts);
    ASSERT_EQ(payouts->arrayContainer.size(), 1u);
    EXPECT_EQ(payouts->arrayContainer[0].type, "paypalDynamic");
    EXPECT_EQ(payouts->arrayContainer[0].status, "pending");
    EXPECT_GT(payouts->arrayContainer[0].CreatedAtDateTime(), kSmallestDate);

    const auto walletLog = Run(sdk->RetrieveWalletLog());
    ASSERT_TRUE(walletLog);
    ASSERT_FALSE(walletLog->arrayContainer.empty());
    // The newest entry comes first, ahead of the transfer that filled the wallet. Its value is in
    // vouchers and negative, as money leaving, while the extra amount is in the payout's currency.
    const WalletLog::Entry& newest = walletLog->arrayContainer[0];
    EXPECT_EQ(newest.type, "paypalDynamic");
    EXPECT_EQ(newest.value.amount, -BackendProcess::MinPayoutVouchers);
    EXPECT_EQ(newest.extra.status, "pending");
    EXPECT_DOUBLE_EQ(newest.extra.amount, 5.0);
}

// OnlineSdk against the fault server, for the answers the real back end never gives.
class OnlineSdkFaultTest : public OnlineTest
{
protected:
    void SetUp() override { ASSERT_TRUE(server.running()); }

    // Must stay declared before the client, whose initializer reads the server's address. Members
    // are destroyed in reverse, so the client also goes first.
    FaultServer server;
    std::unique_ptr<OnlineSdk> sdk =
        std::make_unique<OnlineSdk>("player-1", "gaid-1", Keys(server.BaseUrl()), "secret", http);
};

TEST_F(OnlineSdkFaultTest, UnreadableBalancesBecomeZeroInTheDefaultCurrencyAndNotifyTwice)
{
    server.Answer("/wallet/v1/vault/balance", FaultAnswer::MalformedJson());
    server.Answer("/wallet/v1/wallet/balance", FaultAnswer::MalformedJson());
    NotificationLog log(*sdk);
    // An answer of 200 whose body cannot be read still counts as a successful refresh. It sets the
    // balance to zero coins and notifies twice for the one call, so listeners must bear a repeat.
    EXPECT_TRUE(Run(sdk->RefreshVault()));
    ASSERT_TRUE(sdk->VaultBalance());
    EXPECT_EQ(sdk->VaultBalance()->amount, 0);
    EXPECT_EQ(sdk->VaultBalance()->currency, "coins");
    EXPECT_EQ(sdk->currency(), "coins");
    EXPECT_EQ(log.seen, (std::vector<std::string>{"vault", "vault"}));

    log.seen.clear();
    EXPECT_TRUE(Run(sdk->RefreshWallet()));
    EXPECT_EQ(sdk->WalletAmount(), 0);
    EXPECT_EQ(sdk->WalletBalance()->currency, "coins");
    EXPECT_EQ(log.seen, (std::vector<std::string>{"wallet", "wallet"}));

    // A refused refresh keeps what was known and says nothing.
    server.Answer("/wallet/v1/vault/balance", FaultAnswer::Forbidden(R"({"err":"barred","code":403})"));
    log.seen.clear();
    EXPECT_FALSE(Run(sdk->RefreshVault()));
    // The zero is the amount kept from the refresh above; a refusal does not put the balance back
    // to its unread value of minus one.
    EXPECT_EQ(sdk->VaultAmount(), 0);
    EXPECT_TRUE(log.seen.empty());
}

TEST_F(OnlineSdkFaultTest, AnAnswerNestedTooDeepIsUnreadableNotACrash)
{
    constexpr std::size_t depth = 100000;
    server.Answer("/wallet/v1/vault/balance",
                  FaultAnswer::Json(200, R"({"amount":5,"x":)" + std::string(depth, '[') +
                                             std::string(depth, ']') + R"(,"currency":"gems"})"));
    EXPECT_TRUE(Run(sdk->RefreshVault()));
    ASSERT_TRUE(sdk->VaultBalance());
    EXPECT_EQ(sdk->VaultBalance()->amount, 0) << "read as any unreadable body";
    EXPECT_EQ(sdk->currency(), "coins");
}

TEST_F(OnlineSdkFaultTest, TimeFailuresRetryInsideTheSessionThenAfterGrowingDelays)
{
    const FaultAnswer failing = FaultAnswer::ServerError(500, R"({"err":"down","code":500})");
    // Seven answers in three stages: five failures use up one call's retries inside the session,
    // the sixth succeeds but has no time in it, and the seventh ends the operation.
    server.AnswerInTurn("/user/v1/time",
                        {failing, failing, failing, failing, failing, FaultAnswer::Json(200, "{}"),
                         FaultAnswer::Json(200, R"({"time":"2024-05-01T12:34:56Z"})")});
    const double start = Now();
    Engine::Task<std::optional<TimerUtility::DateTime>> time = sdk->GetServerTime();
    const std::vector<double> answeredAt =
        AwaitNotingAnswers(time, [&] { return server.ReceivedAt("/user/v1/time").size(); });
    ASSERT_TRUE(time.IsCompletedSuccessfully());
    ASSERT_TRUE(time.Result());
    EXPECT_EQ(TimerUtility::ConvertToTimestamp(*time.Result()), 1714566896);
    ASSERT_EQ(answeredAt.size(), 7u);
    // Index 4 is the fifth answer, the last of the session's own attempts. Later gaps are measured
    // from one answer to the next.
    EXPECT_GE(answeredAt[4] - start, 780.0) << "the session's own ladder first";
    // Then the operation's own delays: 1 s after the failed ladder, 3 s after the answer without a time.
    EXPECT_GE(answeredAt[5] - answeredAt[4], 1.0);
    // The upper bounds keep the two delays apart: a wait of 3 seconds would fail here, and one of
    // 1 second would fail the check after it.
    EXPECT_LT(answeredAt[5] - answeredAt[4], 2.5);
    EXPECT_GE(answeredAt[6] - answeredAt[5], 3.0);
    EXPECT_LT(answeredAt[6] - answeredAt[5], 4.5);
}

// The login address is the login's credential and the provider's page is elsewhere: the redirect to it
// carries none of the identity, and no log line names it, also when that step times out.
TEST_F(OnlineSdkFaultTest, ThePaypalLoginRedirectCarriesNoIdentityAndItsAddressIsNeverLogged)
{
    FaultServer provider;
    ASSERT_TRUE(provider.running());
    const std::string token = "5eed0c0ffee15a1ad5eed0c0ffee15a1ad5eed0c0ffee15a1ad5eed0c0ffee15a";
    const std::string loginPath = "/payout/v1/paypal/login/" + token;
    provider.Answer(loginPath, FaultAnswer::Json(200, "{}"));
    server.Answer("/payout/v1/paypal/auth", FaultAnswer::Redirect(provider.Url(loginPath)));

    EXPECT_EQ(Run(sdk->AuthPaypal()), provider.Url(loginPath));
    EXPECT_EQ(server.ReceivedAt("/payout/v1/paypal/auth").at(0).Header("X-Device-Secret"), "secret");
    const auto seen = provider.ReceivedAt(loginPath);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Header("Accept"), "application/json");
    for (const char* identity : {"X-Device-Secret", "X-Api-Key", "X-App-Token", "X-Client-Token", "X-User-Id",
                                 "X-User-Uuid", "X-JustTrack-Uuid", "X-Advertiser-Id"})
        EXPECT_EQ(seen[0].Header(identity), "") << identity;

    Engine::Debug::ClearCaptured();
    sdk->payoutSession->requestTimeoutSeconds = 1;
    server.Answer("/payout/v1/paypal/auth", FaultAnswer::Redirect(loginPath));
    server.Answer(loginPath, FaultAnswer::Slow(3, FaultAnswer::Json(200, "{}")));
    EXPECT_EQ(Run(sdk->AuthPaypal()), std::nullopt);
    EXPECT_TRUE(Engine::Debug::HasLine("[Http] GET " + server.BaseUrl())) << "the failure is logged";
    for (const Engine::LogLine& line : Engine::Debug::CapturedLines()) {
        EXPECT_EQ(line.text.find(token.substr(0, 16)), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("/paypal/login"), std::string::npos) << line.text;
    }
}

TEST_F(OnlineSdkFaultTest, AProfileDownloadIsRetriedUntilItSucceeds)
{
    // An empty 404 and a 502 with an HTML body carry no error the client could read as JSON, and
    // both still lead to another attempt.
    server.AnswerInTurn("/user/v1/profile",
                        {FaultAnswer::NotFoundEmpty(), FaultAnswer::ServerError(502, "<html/>"),
                         FaultAnswer::Json(200, R"({"countryIso":"FR","wb":true})")});
    Engine::Task<std::optional<SaveObject>> download = sdk->DownloadUserProfile(0);
    ASSERT_TRUE(Await(download));
    ASSERT_TRUE(download.IsCompletedSuccessfully());
    ASSERT_TRUE(download.Result());
    EXPECT_EQ(download.Result()->countryIso, "FR");
    EXPECT_EQ(server.ReceivedAt("/user/v1/profile").size(), 3u) << "a failed call is retried like an error";
}

TEST_F(OnlineSdkFaultTest, WelcomeBonusAndOfferwallAnswersAsValues)
{
    struct BonusCase
    {
        FaultAnswer answer;
        bool result;
    };
    // The last two share the status 409 and differ only in their code, so the code decides: 120 is
    // a success and 121 is not.
    const BonusCase bonuses[] = {
        {FaultAnswer::Json(200, "{}"), true},
        {FaultAnswer::Json(409, R"({"err":"claimed","code":120})"), true},
        {FaultAnswer::Json(409, R"({"err":"other","code":121})"), false},
    };
    for (const BonusCase& c : bonuses) {
        SCOPED_TRACE(c.answer.body);
        server.Answer("/reward/v1/welcome-bonus", c.answer);
        EXPECT_EQ(Run(sdk->ConsumeWelcomeBonus()), c.result);
    }

    struct PendingCase
    {
        FaultAnswer answer;
        const char* logged; // empty: the entry is returned
    };
    // Every failing case returns no entry, so the logged line is what tells them apart: a type
    // that is not handled, a refusal with its own text, a 200 that cannot be read, and an error
    // body that is not JSON, which faults the inner task.
    const PendingCase pendings[] = {
        {FaultAnswer::Json(200, R"({"type":"adjoePlaytime","value":{"amount":12.5,"currency":"coins"}})"),
         ""},
        {FaultAnswer::Json(200, R"({"type":"surveyReward","value":{"amount":1,"currency":"coins"}})"),
         "[Online] We're only implementing adjoePlaytime at the moment not surveyReward"},
        {FaultAnswer::Json(401, R"({"err":"who are you","code":401})"),
         "[Online] Get pending rewards failed: who are you"},
        {FaultAnswer::MalformedJson(), "[Online] GetPendingRewards: payload is null"},
        {FaultAnswer::ServerError(400, "not json"), "[Online] pendingRewardsTask faulted"},
    };
    for (const PendingCase& c : pendings) {
        SCOPED_TRACE(c.answer.body);
        // Without this, a line captured in an earlier round could satisfy the check of a later
        // one.
        Engine::Debug::ClearCaptured();
        server.Answer("/wallet/v1/aggregate/last-seen/adjoePlaytime", c.answer);
        const auto entry = Run(sdk->GetPendingAdjoeClientRewards());
        if (*c.logged) {
            EXPECT_FALSE(entry);
            EXPECT_TRUE(Engine::Debug::HasLine(c.logged));
        } else {
            ASSERT_TRUE(entry);
            EXPECT_DOUBLE_EQ(entry->value.amount, 12.5);
        }
    }
    // The lookup takes the bare path, while the recorded request keeps its query, which is what
    // the comparison below is about.
    const auto seen = server.ReceivedAt("/wallet/v1/aggregate/last-seen/adjoePlaytime");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].path,
              "/wallet/v1/aggregate/last-seen/adjoePlaytime?originalValue=true&acknowledge=true");
}

TEST_F(OnlineSdkFaultTest, AClientLetGoDuringARetryWaitEndsItsOperationsQuietly)
{
    server.Answer("/wallet/v1/vault/balance", FaultAnswer::ServerError(503, R"({"err":"busy","code":7})"));
    Engine::Task<bool> refresh = sdk->RefreshVault();
    // The client is let go only after the server has seen a request, so the operation is truly
    // under way. The 503 would otherwise be retried.
    ASSERT_TRUE(RunUntilWall([&] { return !server.ReceivedAt("/wallet/v1/vault/balance").empty(); }));
    sdk.reset();
    // The task belongs to the test and outlives the client. It must still complete, with false and
    // without a fault, or a caller waiting on it would hang or have to handle an error.
    ASSERT_TRUE(Await(refresh));
    EXPECT_TRUE(refresh.IsCompletedSuccessfully());
    EXPECT_FALSE(refresh.Result());
}

} // namespace

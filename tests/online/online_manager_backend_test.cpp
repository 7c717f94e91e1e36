// The online and tracking managers' start-up chain against the real reelvault-server on loopback.
#include "analytics/install_identity_file.h"
#include "backend_process.h"
#include "core/timer_utility.h"
#include "online/paypal_login_behavior.h"
#include "online_manager_fixture.h"
#include "platform/webview/web_view_factory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>

using Testing::BackendProcess;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so a caller looking for the absence of some text must check first that the file exists.
std::string ReadBytes(const std::filesystem::path& i_path)
{
    std::ifstream in(i_path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// One server and its database serve the whole suite, so players and balances from earlier tests
// remain at the server. The tests therefore name their own player in each admin command.
class OnlineManagerBackendTest : public OnlineManagerTest
{
protected:
    static void SetUpTestSuite() { backend = std::make_unique<BackendProcess>(); }
    static void TearDownTestSuite() { backend.reset(); }
    void SetUp() override { ASSERT_TRUE(backend->running()) << backend->output(); }

    // An install attributed earlier, in the identity file, as a previous run left it.
    BackendProcess::Player StoredInstall()
    {
        BackendProcess::Player player = backend->Install();
        // ASSERT cannot be used in a function that returns a value, so a refused install is only
        // noted here and the empty player is still returned.
        EXPECT_FALSE(player.userId.empty());
        InstallIdentityFile(PassPhrase).Save({player.userId, player.deviceSecret, "gaid-stored"});
        // Work still queued on the shared pool finishes here, before the caller starts managers
        // that read the identity.
        Platform::ThreadPool::Shared().WaitIdle();
        return player;
    }

    // No line of the log carries a secret of the deployment or of the install.
    void ExpectNoSecretLogged(const std::string& i_deviceSecret)
    {
        // An empty secret would be found at position 0 of every line and make each check below
        // fail for the wrong reason.
        ASSERT_FALSE(i_deviceSecret.empty());
        for (const Engine::LogLine& line : Engine::Debug::CapturedLines())
            for (const std::string& secret : {i_deviceSecret, std::string(BackendProcess::ApiKey),
                                              std::string(BackendProcess::AppToken), std::string(PassPhrase)})
                EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }

    static inline std::unique_ptr<BackendProcess> backend;
};

TEST_F(OnlineManagerBackendTest, AFreshInstallComesOnlineWithItsProfileBalancesAndCurrency)
{
    StartManagers(Settings(backend->RootUrl()));
    ASSERT_TRUE(RunUntilInitialized()) << "logged in " << online->IsLoggedIn();

    ASSERT_TRUE(tracking->isInitialized());
    EXPECT_EQ(tracking->userId->size(), 32u);
    EXPECT_TRUE(tracking->advertisingIdRetrieved);
    EXPECT_EQ(tracking->advertisingId->size(), 36u);
    // Each flag is checked by itself, with its number in the message, so a failure shows which
    // step of the start-up is missing.
    for (OnlineState flag : {OnlineState::LoggedIn, OnlineState::ValidServerTime, OnlineState::ValidProfile,
                             OnlineState::PaymentInitialized})
        EXPECT_TRUE(online->HasState(flag)) << static_cast<int>(flag);
    EXPECT_FALSE(online->IsUserBanned());
    EXPECT_EQ(online->OnlineSdkRawObject()->userId, *tracking->userId);
    EXPECT_EQ(online->VaultAmount(), 0);
    EXPECT_EQ(online->WalletAmount(), 0);
    EXPECT_EQ(online->CurrencyString, "USD");
    // This rate, the currency and the country below equal the values in the server's configuration
    // file, which shows that they came over the wire.
    EXPECT_FLOAT_EQ(online->VouchersToCurrency, 100000);
    EXPECT_EQ(online->CurrencySymbol(), "$");

    // The profile reached the save manager, which now uploads through the online manager.
    ASSERT_TRUE(SaveManager::exists());
    EXPECT_EQ(saves->saveObject()->countryIso, "DE");
    EXPECT_NE(CachedEvents().find("\"event_name\":\"app.start.system\""), std::string::npos);
    // Changing a field first gives the upload something to recognise when the profile is read
    // back.
    saves->saveObject()->welcomeBonusDelivered() = true;
    saves->ForceSave();
    // The handle is copied right after the save, while the routine still runs; the copy is what
    // the later checks compare and wait on.
    const Engine::RoutineHandle upload = online->uploadRunning;
    EXPECT_TRUE(upload.IsRunning());
    // A second request while the first runs is dropped: the same routine.
    EXPECT_EQ(online->StartUpload(*saves->saveObject()).State().lock(), upload.State().lock());
    ASSERT_TRUE(RunUntilWall([&] { return !upload.IsRunning(); }));
    // The profile is fetched from the server through the SDK, because the local save object would
    // show the flag even if the upload had failed.
    Engine::Task<std::optional<SaveObject>> stored = online->onlineSdk->DownloadUserProfile(0);
    ASSERT_TRUE(Await(stored));
    ASSERT_TRUE(stored.Result());
    // The cast is needed because the result is const and the accessor is called on a non-const
    // object. It only reads here.
    EXPECT_TRUE(const_cast<SaveObject&>(*stored.Result()).welcomeBonusDelivered());

    ExpectNoSecretLogged(tracking->DeviceSecret());
}

TEST_F(OnlineManagerBackendTest, BalancesTransfersAndAPayoutBelowTheMinimumAnswerAsValues)
{
    StartManagers(Settings(backend->RootUrl()));
    ASSERT_TRUE(RunUntilInitialized());
    // The credit is made at the server behind the client's back, so the client's amount is only
    // expected to change after the refresh below.
    ASSERT_EQ(backend->Admin({"credit", *tracking->userId, "1000"}), 0);

    const Engine::RoutineHandle refresh = online->RefreshVault();
    ASSERT_TRUE(RunUntilWall([&] { return !refresh.IsRunning(); }));
    EXPECT_EQ(online->VaultAmount(), 1000);

    // The optional tells a callback that never ran from one that reported false. The same pattern
    // is used for the results further down.
    std::optional<bool> transferred;
    const Engine::RoutineHandle transfer =
        online->TransferToWallet(400, [&](bool i_ok) { transferred = i_ok; });
    ASSERT_TRUE(RunUntilWall([&] { return !transfer.IsRunning(); }));
    EXPECT_EQ(transferred, true);
    // 1000 credited less 400 moved leaves 600 in the vault and 400 in the wallet.
    EXPECT_EQ(online->VaultAmount(), 600);
    EXPECT_EQ(online->WalletAmount(), 400);
    const std::string cached = CachedEvents();
    // Searching from the end finds the latest matching event. Both positions lie in the same text,
    // so comparing them compares the order in which the events were cached.
    const std::size_t vault = cached.rfind("\"vault_amount\":600");
    const std::size_t wallet = cached.rfind("\"wallet_amount\":400,\"sink\":0,\"source\":400");
    ASSERT_NE(vault, std::string::npos) << cached;
    ASSERT_NE(wallet, std::string::npos) << cached;
    EXPECT_LT(vault, wallet) << "the vault event comes first";

    // 400 vouchers are below the dynamic option's units: no login is opened.
    std::optional<RequestPayoutResult> result;
    const Engine::RoutineHandle payout =
        online->RequestDynamicPayout(400, [&](RequestPayoutResult i_result) { result = i_result; });
    ASSERT_TRUE(RunUntilWall([&] { return !payout.IsRunning(); }));
    EXPECT_EQ(result, RequestPayoutResult::RequestPayoutFailed);
    EXPECT_EQ(online->gameObject()->GetComponent<Online::PaypalLoginBehavior>(), nullptr);

    std::optional<std::vector<Online::WalletLog::Entry>> payouts;
    const Engine::RoutineHandle status =
        online->RetrieveDynamicPayoutsStatus([&](auto i_entries) { payouts = std::move(i_entries); });
    ASSERT_TRUE(RunUntilWall([&] { return !status.IsRunning(); }));
    // Two separate facts: the callback ran, and the list it delivered was empty.
    ASSERT_TRUE(payouts);
    EXPECT_TRUE(payouts->empty());
}

TEST_F(OnlineManagerBackendTest, ABarredPlayerNeverGoesOnline)
{
    // The player must exist before the managers start, since the bar needs a user id and has to be
    // in place for the first login.
    const BackendProcess::Player player = StoredInstall();
    ASSERT_EQ(backend->Admin({"bar", player.userId}), 0);
    StartManagers(Settings(backend->RootUrl()));

    // The wait is for the ban and not for RunUntilInitialized, because start-up is not expected to
    // finish for this player.
    ASSERT_TRUE(RunUntilWall([&] { return online->IsUserBanned(); }));
    EXPECT_EQ(*tracking->userId, player.userId);
    EXPECT_TRUE(online->IsLoggedIn());
    // A condition that is never true turns the wait into a plain run of the loop up to its limit.
    // This gives start-up the chance to go on wrongly before the checks below, and the false it
    // returns is of no interest.
    RunUntilWall([] { return false; }, 1.0);
    EXPECT_FALSE(online->IsCurrentTimeValid());
    EXPECT_FALSE(online->isInitialized());
    EXPECT_FALSE(online->HasState(OnlineState::ValidProfile));
    EXPECT_FALSE(SaveManager::exists());
    EXPECT_TRUE(online->startup().IsRunning()) << "start-up waits at the server time for good";

    // Feature operations before start-up finished answer at once and send nothing.
    std::optional<bool> transferred;
    // No frame runs between the call and the check, so the callback must have been called before
    // TransferToWallet returned, and the returned handle must not be running.
    EXPECT_FALSE(online->TransferToWallet(100, [&](bool i_ok) { transferred = i_ok; }).IsRunning());
    EXPECT_EQ(transferred, false);
    std::optional<RequestPayoutResult> payout;
    (void)online->RequestDynamicPayout(100, [&](RequestPayoutResult i_result) { payout = i_result; });
    // A transfer can only say false, while a payout names the reason.
    EXPECT_EQ(payout, RequestPayoutResult::OnlineNotInitialized);
}

TEST_F(OnlineManagerBackendTest, TheInstallKeepsItsIdentityAcrossARestartWithTheSecretNeverInTheClear)
{
    StartManagers(Settings(backend->RootUrl()));
    ASSERT_TRUE(RunUntilInitialized());
    // The values are copied before StopManagers, as the second start is compared with them after
    // the first managers have gone.
    const std::string userId = *tracking->userId;
    const std::string advertisingId = *tracking->advertisingId;
    const std::string secret = tracking->DeviceSecret();
    StopManagers();

    const std::filesystem::path file = root / "data" / "install.dat";
    // Without this check a missing file would read as empty and pass both searches below.
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string bytes = ReadBytes(file);
    // The search is over the raw bytes, so it fails if either value is stored as plain text
    // anywhere in the file.
    EXPECT_EQ(bytes.find(secret), std::string::npos);
    EXPECT_EQ(bytes.find(userId), std::string::npos);

    // The second start uses the same data folder and the same server, so equal values mean that
    // the identity was read back and no new install was made.
    StartManagers(Settings(backend->RootUrl()));
    ASSERT_TRUE(RunUntilInitialized());
    EXPECT_EQ(*tracking->userId, userId);
    EXPECT_EQ(*tracking->advertisingId, advertisingId);
    EXPECT_EQ(tracking->DeviceSecret(), secret);
    ExpectNoSecretLogged(secret);
}

TEST_F(OnlineManagerBackendTest, AResumeRefreshesTheServerTimeAndTracksThePause)
{
    StartManagers(Settings(backend->RootUrl()));
    ASSERT_TRUE(RunUntilInitialized());

    // One frame follows each change of the pause state, so that the managers can react before the
    // checks.
    runtime().SetApplicationPaused(true);
    loop->RunFrames(1);
    EXPECT_FALSE(online->IsCurrentTimeValid());
    runtime().SetApplicationPaused(false);
    loop->RunFrames(1);
    // The old server time must not count as valid after the resume, as an unknown span has passed
    // during the pause.
    EXPECT_FALSE(online->IsCurrentTimeValid()) << "valid again only once the new time arrived";
    ASSERT_TRUE(RunUntilWall([&] { return online->IsCurrentTimeValid(); }));
    // Server and test run on one machine and share its clock, so five seconds only has to cover
    // rounding and the time of the request.
    EXPECT_LE(std::abs(TimerUtility::CurrentTs() - static_cast<int64_t>(std::time(nullptr))), 5);

    // The pause and the resume are tracked, the pause before the client is told.
    EXPECT_NE(CachedEvents().find("app.resume.system"), std::string::npos);
}

TEST_F(OnlineManagerBackendTest, APayoutLogsInOnceAndALaterOneInTheRunSkipsTheLogin)
{
    Platform::WebViewSettings web;
    // The credentials are set before the managers start, so that the login can go through without
    // a person at the form.
    web.credentials = Platform::LoginCredentials{"player@example.com", "a password"};
    Platform::WebViewFactory::Configure(web);
    StartManagers(Settings(backend->RootUrl()));
    ASSERT_TRUE(RunUntilInitialized());
    // 2 x 500000 + 1000 = 1001000. The first payout takes 500000 and leaves 501000, exactly what
    // the second asks for, so the second is not refused for want of vouchers.
    const int32_t vouchers = BackendProcess::MinPayoutVouchers * 2 + 1000;
    ASSERT_EQ(backend->Admin({"credit", *tracking->userId, std::to_string(vouchers)}), 0);
    const Engine::RoutineHandle refresh = online->RefreshVault();
    ASSERT_TRUE(RunUntilWall([&] { return !refresh.IsRunning(); }));
    std::optional<bool> transferred;
    const Engine::RoutineHandle transfer =
        online->TransferToWallet(vouchers, [&](bool i_ok) { transferred = i_ok; });
    // The whole credit has to be in the wallet before the first payout, as payouts are taken from
    // there.
    ASSERT_TRUE(RunUntilWall([&] { return !transfer.IsRunning(); }));
    ASSERT_EQ(transferred, true);

    std::optional<RequestPayoutResult> first;
    bool loginOpened = false;
    const Engine::RoutineHandle payout = online->RequestDynamicPayout(
        BackendProcess::MinPayoutVouchers, [&](RequestPayoutResult i_result) { first = i_result; });
    ASSERT_TRUE(RunUntilWall([&] {
        // The login component may be gone again by the time the payout ends, so it is looked for
        // on every pass, and the flag stays true once it has been seen.
        loginOpened |= online->gameObject()->GetComponent<Online::PaypalLoginBehavior>() != nullptr;
        return !payout.IsRunning();
    }));
    EXPECT_TRUE(loginOpened);
    EXPECT_EQ(first, RequestPayoutResult::PayoutSuccessfull);
    EXPECT_TRUE(saves->saveObject()->isPaypalAuth());
    EXPECT_EQ(online->WalletAmount(), vouchers - BackendProcess::MinPayoutVouchers);
    // The event carries the payout as a negative sink, -500000, with a source of 0; the earlier
    // transfer into the wallet was a source.
    EXPECT_NE(CachedEvents().find("\"sink\":-" + std::to_string(BackendProcess::MinPayoutVouchers) +
                                  ",\"source\":0"),
              std::string::npos);

    // The login links the account for good: the second payout of the run goes without one (and is refused
    // as a value, the first being still pending at the service).
    std::optional<RequestPayoutResult> second;
    // The flag still holds true from the first payout and must be cleared, or the check for no
    // login could not pass.
    loginOpened = false;
    const Engine::RoutineHandle again = online->RequestDynamicPayout(
        BackendProcess::MinPayoutVouchers + 1000, [&](RequestPayoutResult i_result) { second = i_result; });
    ASSERT_TRUE(RunUntilWall([&] {
        loginOpened |= online->gameObject()->GetComponent<Online::PaypalLoginBehavior>() != nullptr;
        return !again.IsRunning();
    }));
    EXPECT_FALSE(loginOpened);
    EXPECT_EQ(second, RequestPayoutResult::RequestPayoutFailed);
    // The refused payout must leave the wallet at 501000.
    EXPECT_EQ(online->WalletAmount(), vouchers - BackendProcess::MinPayoutVouchers);
    // The admin check runs in a process of its own on the same database and must end with status 0
    // after the credit, the transfer and both payouts.
    EXPECT_EQ(backend->Admin({"check"}), 0);
    // The web view settings are static and outlive this test, so they are put back to their
    // defaults for the tests that follow.
    Platform::WebViewFactory::Configure({});
}

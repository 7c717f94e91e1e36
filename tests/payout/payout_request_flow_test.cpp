// The cash-out path against the real reelvault-server on loopback: the top bar's wallet button, the amount
// popup, the identity check through the desktop offerwall, the PayPal login in the headless page walker and
// the payout the service records; refusals and failures shown with their texts, never paid twice.
#include "../online/backend_process.h"
#include "../online/online_manager_fixture.h"

#include "ads/adjoe_manager.h"
#include "config/csv_loader.h"
#include "config/sheet_names.h"
#include "core/global_callbacks.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "online/paypal_login_behavior.h"
#include "payout/payout_minimum.h"
#include "payout/paypal_payout_flow.h"
#include "payout/redeem_card.h"
#include "payout/top_popup_buttons.h"
#include "platform/sdk/desktop_offerwall_sdk.h"
#include "platform/sdk/desktop_offerwall_sdk_overlay.h"
#include "platform/webview/page_walker.h"
#include "platform/webview/web_view_factory.h"
#include "ui/animation_curve_holder.h"
#include "ui/popup_factory.h"
#include "ui/popup_layouts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <unistd.h>

using Testing::BackendProcess;

namespace {

// Runs a cash-out end to end in one process. SetUp loads the minimum from the General sheet,
// builds the popups, puts a desktop offerwall behind the identity check and starts the online
// managers. Each flow test then fills the wallet, presses the wallet button, confirms, answers the
// face check and waits for the payout routine to end. Results are read on both sides: the texts
// left in the popups, and the wallet and payout rows the service reports. The server is shared by
// the flow suite, while popups and managers are built anew for each test. The minimum's parsing
// and the redeem card are tested without a server.
struct SheetHost : Engine::Component
{
};

// Builds a sheet of one row, keyed by column name. The minimum stays text, so a malformed cell
// reaches MoneyIn exactly as written.
CSVLoader::Sheet Rows(const std::string& i_minimum)
{
    return std::make_shared<CSVLoader::Rows>(
        CSVLoader::Rows{CSVData({{"Row", "1"}, {"MinValueForPPWithdrawal", i_minimum}})});
}

} // namespace

TEST(PayoutMinimumTest, ReadsTheSheetsMoneyAndRefusesWhatIsNoAmount)
{
    EXPECT_EQ(PayoutMinimum::MoneyIn(Rows("5")), 5.0);
    EXPECT_EQ(PayoutMinimum::MoneyIn(Rows("2.5")), 2.5);
    EXPECT_EQ(PayoutMinimum::MoneyIn(Rows("0")), 0.0);
    // The whole cell must be a plain, finite, non-negative number. "5 " fails for its trailing
    // blank and "2,5" for its comma; "nan" and "inf" must be refused explicitly, since the
    // standard number parsers accept both words.
    for (const char* bad : {"", "five", "2,5", "-1", "5 ", "nan", "inf"})
        EXPECT_EQ(PayoutMinimum::MoneyIn(Rows(bad)), std::nullopt) << bad;
    // A missing sheet and a sheet without rows give no value, which keeps them apart from the
    // valid minimum of 0 above.
    EXPECT_EQ(PayoutMinimum::MoneyIn(nullptr), std::nullopt);
    EXPECT_EQ(PayoutMinimum::MoneyIn(std::make_shared<CSVLoader::Rows>()), std::nullopt);

    // A dollar is 100000 vouchers, so 5 gives 500000 and 0.000019 gives 1.9, cut to 1. 1e9 would
    // give 1e14, far above the int32_t limit of 2147483647, and yields no value instead of
    // wrapping.
    EXPECT_EQ(PayoutMinimum::ToVouchers(5), 500000);
    EXPECT_EQ(PayoutMinimum::ToVouchers(0.000019), 1) << "rounded down";
    EXPECT_EQ(PayoutMinimum::ToVouchers(1e9), std::nullopt) << "does not fit the wallet's numbers";

    // The amount is printed with two decimals whatever the input had, so 2.5 becomes 2.50, and the
    // currency sign is put in front as passed.
    EXPECT_EQ(PayoutMinimum::NotEnoughText(5, "$"), "You need at least : $5.00 to withdraw funds.");
    EXPECT_EQ(PayoutMinimum::NotEnoughText(2.5, "€"), "You need at least : €2.50 to withdraw funds.");
}

class RedeemCardTest : public EngineTest
{
};

TEST_F(RedeemCardTest, SaysWhichCurrencyIsShortWithItsIcon)
{
    Engine::Scene scene(runtime(), 0, "Empty");
    runtime().BeginConstruction();
    scene.CreateObject("GameScreen")->AddComponent<Engine::Canvas>();
    BuildAnimationCurves(scene);
    PopupFactory* factory = BuildPopupFactory(scene);
    runtime().EndConstruction();
    auto* card = Engine::GameObject::Create("Card")->AddComponent<RedeemCard>();
    // The popup of the first click is not dismissed before the second, so the last one found is
    // read. True stands for coins and expects sprite 1, false expects sprite 0.
    for (bool coins : {true, false}) {
        card->OnClick(coins);
        loop->RunFrames(1);
        auto shown = factory->canvas->gameObject()->GetComponentsInChildren<SimplePopupBehaviour>();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back()->description->text, std::string("[string_redeem_card_not_enough] ") +
                                                       (coins ? "<sprite index=1>!" : "<sprite index=0>!"));
    }
}

class PayoutFlowTest : public OnlineManagerTest
{
protected:
    // The server starts once for the suite, so its records outlast a single test. That is why
    // credits and payout counts go by the current user id and not by the server's totals.
    static void SetUpTestSuite() { backend = std::make_unique<BackendProcess>(); }
    static void TearDownTestSuite() { backend.reset(); }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, and the process output then
        // tells why the server did not come up.
        ASSERT_TRUE(backend->running()) << backend->output();
        // The shipped General sheet alone, loaded into the sheet cache as the boot's loading does (the
        // boot itself does not run here).
        std::filesystem::create_directories(sheets);
        // Overwriting lets the copy succeed even when an earlier test in this process left its
        // folder behind.
        std::filesystem::copy_file(std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets/sheets/General.csv",
                                   sheets / "General.csv", std::filesystem::copy_options::overwrite_existing);
        runtime().resources() = Engine::ResourceLoader({sheets});
        // Clearing the cache comes before the load; a sheet left by an earlier test would satisfy
        // the wait below although nothing had been loaded from this folder.
        CSVLoader::ResetCacheForTests();
        Engine::GameObject::Create("Sheets")->AddComponent<SheetHost>()->StartCoroutine(
            CSVLoader::LoadMultipleAsync(SheetNames::general, [](const CSVLoader::Sheet&) {}));
        ASSERT_TRUE(
            loop->RunUntil([] { return CSVLoader::GetCsvSheet(SheetNames::general) != nullptr; }, 1.0));
        // Client and service must agree on the minimum, 500000 vouchers. The tests use the
        // service's constant to stand exactly on the limit or one voucher below it, which only
        // works while the sheet says the same.
        ASSERT_EQ(PayoutMinimum::Vouchers(), BackendProcess::MinPayoutVouchers) << "the shipped minimum, 5";

        Engine::Scene scene(runtime(), 0, "Empty");
        runtime().BeginConstruction();
        scene.CreateObject("GameScreen")->AddComponent<Engine::Canvas>();
        scene.CreateObject("EventSystem")->AddComponent<Engine::EventSystem>();
        BuildAnimationCurves(scene);
        factory = BuildPopupFactory(scene);
        runtime().EndConstruction();

        Platform::DesktopOfferwallSettings offerwall;
        // A loopback root keeps the offerwall from calling an outside service; the tests answer
        // the face check through the overlay's buttons.
        offerwall.serviceRootUrl = "http://127.0.0.1:1";
        offerwall.partnerSecret = "s";
        auto owned = std::make_unique<Platform::DesktopOfferwallSdk>(offerwall);
        // The plain pointer is taken before the move empties the owner. The tests reach the
        // overlay through it, and it is valid only as long as the SDK handed to the manager lives.
        sdk = owned.get();
        adjoe = Engine::GameObject::Create("AdjoeManager")->AddComponent<AdjoeManager>();
        adjoe->UseOfferwallSdk(std::move(owned));
        loop->RunFrames(1);
        // Two frames run between Init and the check of its result. The terms are accepted here
        // once, so no test has to do it on the way to its face check.
        sdk->Init("0123456789abcdef0123456789abcdef", {"player-1"}, {}, {});
        loop->RunFrames(2);
        ASSERT_TRUE(sdk->IsInitialized());
        sdk->AcceptTerms();

        // Filling the wallet needs a user id and a working online manager, so nothing may be
        // credited before initialization has finished.
        StartManagers(Settings(backend->RootUrl()));
        ASSERT_TRUE(RunUntilInitialized());
        buttons = Engine::GameObject::Create("TopBar")->AddComponent<TopPopupButtons>();
        LogIn(Platform::LoginCredentials{"player@example.com", "a password"});
    }

    // The sheet cache, the web view settings and the registered callbacks are static and would
    // otherwise carry over into the next test.
    void TearDown() override
    {
        CSVLoader::ResetCacheForTests();
        std::filesystem::remove_all(sheets);
        Platform::WebViewFactory::Configure({});
        CallbackGenerics::CallbacksHolder::UnregisterAllDelegates();
    }

    // Sets what the login page will be answered with, so call it before the confirm that opens the
    // page. With std::nullopt nobody fills in the form and it stays open until the test goes back.
    void LogIn(std::optional<Platform::LoginCredentials> i_credentials)
    {
        Platform::WebViewSettings web;
        web.credentials = std::move(i_credentials);
        Platform::WebViewFactory::Configure(web);
    }

    // Credits the user on the server, refreshes the vault so the client knows of the credit, then
    // transfers the same amount to the wallet. It adds to what the wallet already holds: 499999
    // followed by 1 makes exactly the minimum of 500000.
    void FillWallet(int32_t i_vouchers)
    {
        ASSERT_EQ(backend->Admin({"credit", *tracking->userId, std::to_string(i_vouchers)}), 0);
        const Engine::RoutineHandle refresh = online->RefreshVault();
        ASSERT_TRUE(RunUntilWall([&] { return !refresh.IsRunning(); }));
        // The optional separates a callback that never came from one that reported failure; only
        // an actual true passes.
        std::optional<bool> moved;
        const Engine::RoutineHandle transfer =
            online->TransferToWallet(i_vouchers, [&](bool i_ok) { moved = i_ok; });
        ASSERT_TRUE(RunUntilWall([&] { return !transfer.IsRunning(); }));
        ASSERT_EQ(moved, true);
    }

    // Refreshes before reading, so the result is the service's figure and not one the client kept
    // from before the payout. If the refresh does not end in time, the test is marked failed and
    // the amount held so far is returned.
    int32_t ServerWallet()
    {
        const Engine::RoutineHandle refresh = online->RefreshWallet();
        EXPECT_TRUE(RunUntilWall([&] { return !refresh.IsRunning(); }));
        return online->WalletAmount();
    }

    // The top bar's wallet pressed as the player would, past the double-press guard.
    void PressWallet()
    {
        loop->RunFor(0.2);
        buttons->OnDollarButtonPress();
        loop->RunFrames(1);
    }

    // The payout popup is hidden on closing and shown again on the next opening, so the flow and
    // its slider can be looked up at any time, even while the popup is closed.
    PaypalPayoutFlow* Flow() { return factory->payoutPopup->GetComponent<PaypalPayoutFlow>(); }

    // The texts of the message popups now open, oldest first.
    std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        // The search starts at the factory's parent, so popups placed beside the factory are found
        // too. A closing popup still exists as an object; without the phase check a dismissed text
        // would be counted again.
        for (auto* popup : factory->gameObject()->parent()->GetComponentsInChildren<SimplePopupBehaviour>())
            if (popup->phase() != BasePopup::Phase::Closing) texts.push_back(popup->description->text);
        return texts;
    }

    // Presses the ok of every message popup open, so the next step starts from a clear screen.
    void DismissMessages()
    {
        loop->RunFor(1.0); // past the answer buttons' delay
        for (auto* popup : factory->gameObject()->parent()->GetComponentsInChildren<SimplePopupBehaviour>())
            if (popup->phase() != BasePopup::Phase::Closing) popup->okAction->onClick.Invoke();
        // Gives the popups time to close before the test presses anything else.
        loop->RunFor(0.5);
    }

    // The face check the first cash-out asks for: agreed, and passed in the offerwall's overlay.
    void PassFaceCheck()
    {
        // The list also holds the resident popups, such as the cash-out itself. Leaving those out
        // leaves the question made for this check, and the last match is taken.
        auto mains = factory->gameObject()->GetComponentsInChildren<GenericPopupBehavior>();
        GenericPopupBehavior* ask = nullptr;
        for (auto* popup : mains)
            if (!dynamic_cast<ResidentPopup*>(popup)) ask = popup;
        ASSERT_NE(ask, nullptr) << "the face check popup";
        loop->RunFor(1.0);
        ask->yesAction->onClick.Invoke();
        loop->RunFrames(6);
        ASSERT_NE(sdk->overlay(), nullptr);
        // This button makes the check succeed; the overlay's look-away button is the one that
        // makes it fail.
        sdk->overlay()->verifyButton->onClick.Invoke();
        loop->RunFrames(6);
        SimplePopupBehaviour* passed = nullptr;
        for (auto* popup : factory->gameObject()->GetComponentsInChildren<SimplePopupBehaviour>())
            passed = popup;
        ASSERT_NE(passed, nullptr) << "the face success popup";
        loop->RunFor(1.0);
        // The success message needs its own ok. A frame later the first test finds the wait popup
        // already up.
        passed->okAction->onClick.Invoke();
        loop->RunFrames(1);
    }

    // The payout started by a confirm (after the identity check answered) until it ended.
    bool RunUntilPayoutEnded()
    {
        // Held by reference, because the routine may start after this line; a copied handle would
        // go on describing the state before the start.
        const Engine::RoutineHandle& payout = Flow()->payoutRoutine();
        // A payout that has not started looks the same as one that has ended, so the start is
        // awaited first, for up to 5 seconds. One that never starts, or that ended before this
        // call, gives false; call it right after the step that sets the payout off.
        if (!payout.IsRunning() && !RunUntilWall([&] { return payout.IsRunning(); }, 5)) return false;
        return RunUntilWall([&] { return !payout.IsRunning(); }, 30);
    }

    // Counts the row marks, a # with digits and a blank, in the admin's listing for this user.
    // Pending and settled payouts both count, and a listing without rows gives 0.
    int PayoutsOnRecord()
    {
        const std::string listed = backend->AdminOutput({"payouts", *tracking->userId});
        static const std::regex row(R"(#\d+ )");
        return static_cast<int>(std::distance(std::sregex_iterator(listed.begin(), listed.end(), row), {}));
    }

    static inline std::unique_ptr<BackendProcess> backend;
    // The process id in the name keeps test processes running side by side from deleting each
    // other's sheets.
    const std::filesystem::path sheets =
        std::filesystem::temp_directory_path() / ("rv-payout-sheets-" + std::to_string(::getpid()));
    PopupFactory* factory = nullptr;
    // Owned by the manager since SetUp moved it there; never delete it here.
    Platform::DesktopOfferwallSdk* sdk = nullptr;
    AdjoeManager* adjoe = nullptr;
    TopPopupButtons* buttons = nullptr;
};

TEST_F(PayoutFlowTest, TheWholeWalletIsPaidOutAfterTheFaceCheckAndTheLogin)
{
    FillWallet(1000000);
    PressWallet();
    PaypalPayoutFlow* flow = Flow();
    ASSERT_TRUE(factory->payoutPopup->gameObject()->activeSelf());
    // The slider runs from the minimum to the whole wallet. With $10.00 held, 0 gives $5.00, 0.5
    // gives 5 + 0.5 * 5 = $7.50 and 1 gives $10.00.
    EXPECT_EQ(flow->payoutText->text, "$5.00");
    flow->piggySlider->SetValue(0.5f);
    EXPECT_EQ(flow->payoutText->text, "$7.50");
    flow->piggySlider->SetValue(1.0f);
    EXPECT_EQ(flow->payoutText->text, "$10.00");
    EXPECT_EQ(flow->ChosenAmount(), 1000000);

    factory->payoutPopup->yesAction->onClick.Invoke();
    factory->payoutPopup->yesAction->onClick.Invoke(); // a second tap while the first runs
    loop->RunFrames(6);
    PassFaceCheck();
    ASSERT_TRUE(flow->blockingPopup.exists()) << "please wait while the PayPal window is up";
    EXPECT_EQ(flow->blockingPopup->description->text, PaypalPayoutFlow::waitText);
    ASSERT_TRUE(RunUntilPayoutEnded());
    loop->RunFrames(1);

    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"SUCCESS.\nIt takes up to 24 hours to process the payment."}));
    EXPECT_FALSE(factory->payoutPopup->gameObject()->activeSelf()) << "closed with its wait popup";
    EXPECT_FALSE(flow->blockingPopup.exists());
    // Two taps and one record: the second confirm did not start another payout.
    EXPECT_EQ(PayoutsOnRecord(), 1);
    EXPECT_EQ(ServerWallet(), 0);
    EXPECT_EQ(backend->Admin({"check"}), 0);
}

TEST_F(PayoutFlowTest, TheWalletButtonOpensTheCashOutOnlyFromTheMinimumAndOncePerDoublePress)
{
    FillWallet(BackendProcess::MinPayoutVouchers - 1);
    PressWallet();
    EXPECT_FALSE(factory->payoutPopup->gameObject()->activeSelf());
    ASSERT_TRUE(factory->notEnoughMoneyPayoutPopup->gameObject()->activeSelf());
    // One voucher short reads $4.99, never a rounded-up $5.00 of $5.00.
    EXPECT_EQ(factory->notEnoughMoneyPayoutPopup->description->text,
              "You need at least : $5.00 to withdraw funds.\nWallet: $4.99 of $5.00\n"
              "Break the full piggy bank: its vouchers move into your wallet.");
    factory->notEnoughMoneyPayoutPopup->yesAction->onClick.Invoke();
    EXPECT_FALSE(factory->notEnoughMoneyPayoutPopup->gameObject()->activeSelf());

    FillWallet(1); // exactly the minimum
    PressWallet();
    ASSERT_TRUE(factory->payoutPopup->gameObject()->activeSelf());
    EXPECT_FALSE(factory->notEnoughMoneyPayoutPopup->gameObject()->activeSelf());
    // At exactly the minimum there is nothing above it to slide over, so the range is 0 and $5.00
    // is the only amount on offer.
    EXPECT_EQ(Flow()->maxDelta, 0.0f);
    factory->payoutPopup->noAction->onClick.Invoke();
    EXPECT_FALSE(factory->payoutPopup->gameObject()->activeSelf());

    // Two presses 0.1 s apart: the second one is not counted, so the popup closed meanwhile stays closed.
    loop->RunFor(0.2);
    buttons->OnDollarButtonPress();
    factory->payoutPopup->Close();
    loop->RunFor(0.1);
    buttons->OnDollarButtonPress();
    EXPECT_FALSE(factory->payoutPopup->gameObject()->activeSelf());
}

TEST_F(PayoutFlowTest, AFailedOrCancelledLoginSaysPaypalErrorAndSendsNothing)
{
    FillWallet(BackendProcess::MinPayoutVouchers);
    // The login form refuses the address and comes back for another try; the player gives up.
    LogIn(Platform::LoginCredentials{"not an address", "a password"});
    PressWallet();
    factory->payoutPopup->yesAction->onClick.Invoke();
    loop->RunFrames(6);
    PassFaceCheck();
    // Two visited pages mean the form was sent and an answer came back, so going back now is
    // giving up after a refusal. The login and its walker appear only some time after the confirm;
    // until then the null checks just keep the wait going.
    ASSERT_TRUE(RunUntilWall([this] {
        auto* login = online->GetComponent<Online::PaypalLoginBehavior>();
        auto* walker = login ? dynamic_cast<Platform::PageWalker*>(login->webView.get()) : nullptr;
        return walker && walker->visited().size() >= 2 && !walker->loading();
    }));
    online->GetComponent<Online::PaypalLoginBehavior>()->webView->Back();
    ASSERT_TRUE(RunUntilPayoutEnded());
    loop->RunFrames(1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Paypal error."}));
    DismissMessages();

    // The player closes the login window: the same. The face check is not asked again.
    LogIn(std::nullopt);
    PressWallet();
    factory->payoutPopup->yesAction->onClick.Invoke();
    // Without credentials the page stops at Loaded, which shows that the window is open and
    // waiting before it is closed.
    ASSERT_TRUE(RunUntilWall([this] {
        auto* login = online->GetComponent<Online::PaypalLoginBehavior>();
        return login && login->loginState == Online::PaypalLoginBehavior::State::Loaded;
    }));
    online->GetComponent<Online::PaypalLoginBehavior>()->webView->Back();
    ASSERT_TRUE(RunUntilPayoutEnded());
    loop->RunFrames(1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Paypal error."}));
    // Neither attempt may leave a trace: no payout row, and the full 500000 vouchers still in the
    // wallet.
    EXPECT_EQ(PayoutsOnRecord(), 0);
    EXPECT_EQ(ServerWallet(), BackendProcess::MinPayoutVouchers);
}

TEST_F(PayoutFlowTest, ARefusedPayoutKeepsTheWalletAndTheNextOpeningTriesAgainOnce)
{
    // The wallet holds 1500000 vouchers. The untouched slider pays out the minimum of 500000, and
    // the later attempts at the slider's end ask for the remaining 1000000.
    FillWallet(3 * BackendProcess::MinPayoutVouchers);
    PressWallet();
    factory->payoutPopup->yesAction->onClick.Invoke();
    loop->RunFrames(6);
    PassFaceCheck();
    // Each attempt below asks for another amount: the service answers a repeat of a request as the same one.
    ASSERT_TRUE(RunUntilPayoutEnded());
    DismissMessages();
    ASSERT_EQ(PayoutsOnRecord(), 1);

    // One payout may wait at a time: the service refuses the second, and the wallet keeps its vouchers.
    PressWallet();
    Flow()->piggySlider->SetValue(1.0f);
    factory->payoutPopup->yesAction->onClick.Invoke();
    ASSERT_TRUE(RunUntilPayoutEnded());
    loop->RunFrames(1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Unknown error."}));
    // Asked from the service, so this shows that the refusal took nothing there either: 1000000
    // vouchers remain.
    EXPECT_EQ(ServerWallet(), 2 * BackendProcess::MinPayoutVouchers);
    DismissMessages();

    // Settled meanwhile: the player tries again and is paid, once.
    const std::string listed = backend->AdminOutput({"payouts", *tracking->userId});
    std::smatch id;
    // The pattern cannot cross a line break, so the captured id belongs to the very row that says
    // pending.
    ASSERT_TRUE(std::regex_search(listed, id, std::regex(R"(#(\d+) [^\n]* pending)"))) << listed;
    // Paying the waiting payout clears the way for the service to accept the next one.
    ASSERT_EQ(backend->Admin({"payout-pay", id[1].str()}), 0);
    PressWallet();
    Flow()->piggySlider->SetValue(1.0f);
    factory->payoutPopup->yesAction->onClick.Invoke();
    factory->payoutPopup->yesAction->onClick.Invoke();
    ASSERT_TRUE(RunUntilPayoutEnded());
    loop->RunFrames(1);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"SUCCESS.\nIt takes up to 24 hours to process the payment."}));
    // The first payout and this one. The refused attempt left no row, and the second tap added
    // none.
    EXPECT_EQ(PayoutsOnRecord(), 2);
    EXPECT_EQ(ServerWallet(), 0);
    EXPECT_EQ(backend->Admin({"check"}), 0);
}

TEST_F(PayoutFlowTest, TheIdentityCheckRefusedOrDeclinedSendsNothing)
{
    FillWallet(BackendProcess::MinPayoutVouchers);
    PressWallet();
    factory->payoutPopup->yesAction->onClick.Invoke();
    loop->RunFrames(6);
    GenericPopupBehavior* ask = nullptr;
    for (auto* popup : factory->gameObject()->GetComponentsInChildren<GenericPopupBehavior>())
        if (!dynamic_cast<ResidentPopup*>(popup)) ask = popup;
    ASSERT_NE(ask, nullptr);
    loop->RunFor(1.0);
    ask->noAction->onClick.Invoke(); // declined: the cash-out closes
    loop->RunFrames(6);
    EXPECT_FALSE(factory->payoutPopup->gameObject()->activeSelf());

    // A failed face check: told why; the popup stays, its confirm spent until it is opened again.
    PressWallet();
    factory->payoutPopup->yesAction->onClick.Invoke();
    loop->RunFrames(6);
    // Reset first, or the pointer from the declined round would satisfy the check below even if no
    // new question had opened.
    ask = nullptr;
    // The declined question may still be closing under the factory, so this search skips that
    // phase as well; otherwise the old popup could be the one answered.
    for (auto* popup : factory->gameObject()->GetComponentsInChildren<GenericPopupBehavior>())
        if (!dynamic_cast<ResidentPopup*>(popup) && popup->phase() != BasePopup::Phase::Closing) ask = popup;
    ASSERT_NE(ask, nullptr);
    loop->RunFor(1.0);
    ask->yesAction->onClick.Invoke();
    loop->RunFrames(6);
    ASSERT_NE(sdk->overlay(), nullptr);
    sdk->overlay()->lookAwayButton->onClick.Invoke();
    loop->RunFrames(6);
    EXPECT_EQ(Messages(), (std::vector<std::string>{AdjoeManager::livenessFailedError}));
    EXPECT_TRUE(factory->payoutPopup->gameObject()->activeSelf());
    factory->payoutPopup->yesAction->onClick.Invoke();
    loop->RunFrames(6);
    EXPECT_EQ(sdk->overlay(), nullptr) << "no second check from the same opening";
    EXPECT_FALSE(Flow()->payoutRoutine().IsRunning());
    EXPECT_EQ(PayoutsOnRecord(), 0);
}

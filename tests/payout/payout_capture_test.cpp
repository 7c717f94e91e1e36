// The game booted against the real reelvault-server: machine 1 with the wallet filled and the payout list
// with a paid and a pending payout, drawn headless to look at.
#include "../core/boot_fixture.h"
#include "../online/backend_process.h"
#include "../platform/private_device_folders.h"

#include "engine/headless/headless_display.h"
#include "engine/render/assets.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "online/online_manager.h"
#include "payout/balance_labels.h"
#include "payout/debug_transactions.h"
#include "payout/paypal_payout_flow.h"
#include "platform/webview/web_view_factory.h"
#include "slot/slot_controller.h"
#include "ui/popup_factory.h"
#include "ui/resident_popups.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <thread>

namespace {

using Testing::BackendProcess;

// Boots the whole game against a real server process, brings the wallet and payouts into a known
// state, then presses the real buttons and saves what is drawn as PNG files. The order matters:
// WriteSettings comes before StartBoot, and StartDrawing only once the slot and the online manager
// are up. Balances change through admin commands and the online manager, and RunUntilWall gives
// the network real time to answer. The texts are checked beside each picture, because Capture
// reports only whether a picture was saved and not whether it looks right.
class PayoutCapture : public BootTest
{
protected:
    static void SetUpTestSuite() { backend = std::make_unique<BackendProcess>(); }
    static void TearDownTestSuite() { backend.reset(); }

    ~PayoutCapture() override
    {
        // Clears what outlives the fixture, the static web view settings and the environment
        // variable, then takes the game down. The loop is inherited, so left alone it would be
        // destroyed after this class's own members; resetting it here ends it while the screen,
        // the display and the folders still exist. The screen goes next, as it draws through the
        // display's render device.
        Platform::WebViewFactory::Configure({});
        ::unsetenv("REELVAULT_CONFIG");
        loop.reset();
        screen.reset();
    }

    // The game's settings file, as `./dev play` writes it, for the test's back end.
    void WriteSettings()
    {
        // To be called before StartBoot, so that the boot finds the path in REELVAULT_CONFIG. The
        // stream is a temporary, so the file is flushed and closed by the end of the statement
        // that writes it.
        const std::filesystem::path file = folders.root / "reelvault.toml";
        std::ofstream(file) << "[service]\nroot_url = \"" << backend->RootUrl() << "\"\napi_key = \""
                            << BackendProcess::ApiKey << "\"\napp_token = \"" << BackendProcess::AppToken
                            << "\"\n[profile]\npass_phrase = \"the capture's pass phrase\"\n"
                            << "[app]\npackage_identifier = \"com.reelvault.game\"\nversion = \"2.10.4\"\n";
        ::setenv("REELVAULT_CONFIG", file.c_str(), 1);
    }

    // Frames until the condition holds, letting real time pass for the network; whether it holds.
    bool RunUntilWall(const std::function<bool()>& i_done, double i_wallSeconds = 30)
    {
        // The deadline is on the steady clock, so a change of the system time cannot shorten or
        // stretch the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(i_wallSeconds);
        // The loop's own limit of 1e9 is there only to stay out of the way: the condition or the
        // wall clock ends the run. The short sleep at each check keeps the loop from racing
        // through frames while an answer is on its way. The condition is asked once more for the
        // result, so it must bear being called repeatedly.
        loop->RunUntil(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return i_done() || std::chrono::steady_clock::now() > deadline;
            },
            1e9);
        return i_done();
    }

    // The dummy video driver is only a default: a value of 0 for overwriting keeps a driver
    // already set in the environment. The display must be ready before the screen is made, since
    // the screen takes a reference to its render device.
    void StartDrawing()
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        Engine::Assets::SetRoot(std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets");
        display = std::make_unique<Engine::HeadlessDisplay>(Engine::Vec2{540, 960});
        ASSERT_TRUE(display->ready());
        screen = std::make_unique<Engine::Screen>(runtime(), *display->renderDevice());
        // Frames then run without drawing, and Capture draws when a picture is wanted.
        screen->drawEveryFrame = false;
    }

    // The rows carry the server's dates, so every run draws new pixels: docs/screens/ is rewritten only
    // when asked (REELVAULT_UPDATE_SCREENS=1), the build folder gets the frames otherwise.
    bool Capture(const char* i_name)
    {
        const char* update = std::getenv("REELVAULT_UPDATE_SCREENS");
        const std::filesystem::path folder =
            update && *update == '1' ? std::filesystem::path(REELVAULT_SOURCE_DIR) / "docs" / "screens"
                                     : std::filesystem::path(REELVAULT_BINARY_DIR) / "screens";
        std::filesystem::create_directories(folder);
        // Makes sure that the current state has been drawn before the pixels are read, as drawing
        // at every frame is off.
        screen->DrawIfNotDrawn();
        return display->renderDevice()->CapturePng(folder / i_name);
    }

    // Gives an empty string when nothing is pending, without failing the test, so a caller can use
    // it as a condition.
    std::string PendingPayoutId(const std::string& i_userId)
    {
        const std::string listed = backend->AdminOutput({"payouts", i_userId});
        std::smatch match;
        static const std::regex pending(R"(#(\d+) [^\n]* pending)");
        return std::regex_search(listed, match, pending) ? match[1].str() : "";
    }

    static inline std::unique_ptr<BackendProcess> backend;
    // Declared before the display and the screen, so it is destroyed after them. The settings file
    // lies in its root.
    Testing::PrivateDeviceFolders folders{"payout-capture"};
    std::unique_ptr<Engine::HeadlessDisplay> display;
    std::unique_ptr<Engine::Screen> screen;
};

TEST_F(PayoutCapture, TheWalletOnMachine1AndThePayoutList)
{
    ASSERT_TRUE(backend->running()) << backend->output();
    WriteSettings();
    WriteShippedSheets();
    StartBoot();
    // The checks run in this order because the later ones need the earlier: instance() is used
    // only once exists() holds, and ready() only on a slot that is there. The start-up routine
    // must have ended as well, not just the initialization.
    ASSERT_TRUE(RunUntilWall([] {
        return Vantor::SlotController::CurrentSlot() && Vantor::SlotController::CurrentSlot()->ready() &&
               OnlineManager::exists() && OnlineManager::instance()->isInitialized() &&
               !OnlineManager::instance()->startup().IsRunning();
    }));
    OnlineManager* online = OnlineManager::instance();
    const std::string userId = online->OnlineSdkRawObject()->userId;

    // Vouchers into the wallet, one payout paid and one still pending.
    const int32_t vouchers = 2 * BackendProcess::MinPayoutVouchers + 749000;
    ASSERT_EQ(backend->Admin({"credit", userId, std::to_string(vouchers)}), 0);
    const Engine::RoutineHandle refresh = online->RefreshVault();
    ASSERT_TRUE(RunUntilWall([&] { return !refresh.IsRunning(); }));
    std::optional<bool> moved;
    const Engine::RoutineHandle transfer =
        online->TransferToWallet(vouchers, [&](bool i_ok) { moved = i_ok; });
    ASSERT_TRUE(RunUntilWall([&] { return !transfer.IsRunning(); }));
    ASSERT_EQ(moved, true);
    Platform::WebViewSettings web;
    web.credentials = Platform::LoginCredentials{"player@example.com", "a password"};
    Platform::WebViewFactory::Configure(web);
    for (int32_t amount : {BackendProcess::MinPayoutVouchers, BackendProcess::MinPayoutVouchers + 1000}) {
        // Made anew for each payout, so the first one's success cannot stand in for the second's.
        std::optional<RequestPayoutResult> result;
        const Engine::RoutineHandle payout =
            online->RequestDynamicPayout(amount, [&](RequestPayoutResult i_result) { result = i_result; });
        ASSERT_TRUE(RunUntilWall([&] { return !payout.IsRunning(); }));
        ASSERT_EQ(result, RequestPayoutResult::PayoutSuccessfull);
        // Only the first payout is paid, so the second stays pending and the list shows both
        // states. The id is checked first, so that the admin command is not given an empty one.
        if (amount == BackendProcess::MinPayoutVouchers && PendingPayoutId(userId) != "") {
            ASSERT_EQ(backend->Admin({"payout-pay", PendingPayoutId(userId)}), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1100)); // their times differ
        }
    }
    EXPECT_EQ(online->WalletAmount(), 748000);

    StartDrawing();
    loop->RunFrames(2);
    WalletBalance* wallet = WalletBalance::instance();
    ASSERT_NE(wallet, nullptr);
    EXPECT_EQ(wallet->dollarText->text, "$7.48");
    EXPECT_TRUE(Capture("machine1-wallet.png"));

    Engine::GameObject* button = Engine::GameObject::Find("PayoutsStatusButton");
    ASSERT_NE(button, nullptr);
    button->GetComponent<Engine::Button>()->onClick.Invoke();
    DebugTransactions* list = nullptr;
    // The list is looked up again at each check and tested for null before its rows are counted,
    // as it may not be there yet right after the press. Capturing by reference keeps the pointer
    // for the checks that follow.
    ASSERT_TRUE(RunUntilWall([&] {
        list = PopupFactory::instance()->canvas->gameObject()->GetComponentInChildren<DebugTransactions>();
        return list && list->transactions.size() == 2;
    }));
    loop->RunFor(1.0);
    EXPECT_EQ(list->transactions[0]->status->text, "Status - pending");
    EXPECT_EQ(list->transactions[1]->status->text, "Status - completed");
    EXPECT_EQ(list->transactions[0]->amount->text, "$5.01");
    EXPECT_TRUE(Capture("payout-list.png"));

    // The wallet pressed: it holds more than the minimum, so the cash-out opens; its slider half way.
    PopupFactory::instance()
        ->canvas->gameObject()
        ->GetComponentInChildren<TransactionsStatusPopupBehaviour>()
        ->DisableObject();
    loop->RunFor(0.5);
    Engine::GameObject* walletPill = Engine::GameObject::Find("WalletBalance");
    ASSERT_NE(walletPill, nullptr);
    walletPill->GetComponent<Engine::Button>()->onClick.Invoke();
    auto* flow = PopupFactory::instance()->payoutPopup->GetComponent<PaypalPayoutFlow>();
    ASSERT_TRUE(flow->gameObject()->activeSelf());
    // Half way between the minimum and the whole wallet: (500000 + 748000) / 2 = 624000 vouchers,
    // shown as $6.24.
    flow->piggySlider->SetValue(0.5f);
    loop->RunFor(1.0);
    EXPECT_EQ(flow->payoutText->text, "$6.24");
    EXPECT_TRUE(Capture("payout-popup.png"));
}

TEST_F(PayoutCapture, TheNotEnoughPopupSaysHowFarTheWalletIsAndWhatFillsIt)
{
    ASSERT_TRUE(backend->running()) << backend->output();
    WriteSettings();
    WriteShippedSheets();
    StartBoot();
    ASSERT_TRUE(RunUntilWall([] {
        return Vantor::SlotController::CurrentSlot() && Vantor::SlotController::CurrentSlot()->ready() &&
               OnlineManager::exists() && OnlineManager::instance()->isInitialized() &&
               !OnlineManager::instance()->startup().IsRunning();
    }));
    OnlineManager* online = OnlineManager::instance();
    const std::string userId = online->OnlineSdkRawObject()->userId;
    // 320000 vouchers are $3.20, below the $5.00 minimum, so the same press on the wallet that
    // opens the cash-out in the other test leads to the not-enough popup here.
    ASSERT_EQ(backend->Admin({"credit", userId, "320000"}), 0);
    const Engine::RoutineHandle refresh = online->RefreshVault();
    ASSERT_TRUE(RunUntilWall([&] { return !refresh.IsRunning(); }));
    // The callback's answer is ignored; the wallet amount checked below shows whether the transfer
    // worked.
    const Engine::RoutineHandle transfer = online->TransferToWallet(320000, [](bool) {});
    ASSERT_TRUE(RunUntilWall([&] { return !transfer.IsRunning(); }));
    ASSERT_EQ(online->WalletAmount(), 320000);

    StartDrawing();
    loop->RunFor(0.5); // the top bar counts presses from 0.15 s after it was made
    Engine::GameObject* walletPill = Engine::GameObject::Find("WalletBalance");
    ASSERT_NE(walletPill, nullptr);
    walletPill->GetComponent<Engine::Button>()->onClick.Invoke();
    NotEnoughMoneyPayoutPopup* popup = PopupFactory::instance()->notEnoughMoneyPayoutPopup;
    ASSERT_TRUE(popup->gameObject()->activeSelf());
    loop->RunFor(1.0);
    EXPECT_EQ(popup->description->text, "You need at least : $5.00 to withdraw funds.\nWallet: $3.20 of $5.00\n"
                                        "Break the full piggy bank: its vouchers move into your wallet.");
    EXPECT_TRUE(Capture("payout-not-enough.png"));
    popup->yesAction->onClick.Invoke();
    // No frame runs after the press, so the button's handler must close the popup at once.
    EXPECT_FALSE(popup->gameObject()->activeSelf());
}

} // namespace

// The payout bar against the real reelvault-server: its options give the tiers, vouchers moved into the
// wallet fill the bar, and crossing a tier celebrates; drawn headless to look at.
#include "../core/boot_fixture.h"
#include "../online/backend_process.h"
#include "../platform/private_device_folders.h"

#include "engine/headless/headless_display.h"
#include "engine/player_prefs.h"
#include "engine/render/assets.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/runtime.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "online/online_manager.h"
#include "payout/payout_progress_view.h"
#include "payout/payout_tiers_holder.h"
#include "payout/paypal_button.h"
#include "slot/slot_controller.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

using Testing::BackendProcess;

// Boots the game against a live server process and draws it to an off-screen display. Because the
// server answers in real time, waiting for it goes through RunUntilWall and not through the loop's
// own clock.
class PayoutProgressCapture : public BootTest
{
protected:
    // One server process serves the whole suite: it is created before the first test and ended
    // after the last, so balances credited on it outlive a single test.
    static void SetUpTestSuite() { backend = std::make_unique<BackendProcess>(); }
    static void TearDownTestSuite() { backend.reset(); }

    // Saved preferences would carry over from an earlier run and could change which tiers count as
    // already celebrated.
    PayoutProgressCapture() { Engine::PlayerPrefs::DeleteAll(); }
    ~PayoutProgressCapture() override
    {
        ::unsetenv("REELVAULT_CONFIG");
        // The loop goes first, then the screen. The display, whose render device the screen was
        // built on, is a member and so outlives this body. Preferences are cleared last, to catch
        // anything saved during the teardown.
        loop.reset();
        screen.reset();
        Engine::PlayerPrefs::DeleteAll();
    }

    void WriteSettings()
    {
        // Must run before StartBoot, since the environment variable tells the game where to find
        // its settings. The stream is a temporary, so the file is closed and complete before the
        // variable points to it.
        const std::filesystem::path file = folders.root / "reelvault.toml";
        std::ofstream(file) << "[service]\nroot_url = \"" << backend->RootUrl() << "\"\napi_key = \""
                            << BackendProcess::ApiKey << "\"\napp_token = \"" << BackendProcess::AppToken
                            << "\"\n[profile]\npass_phrase = \"the capture's pass phrase\"\n"
                            << "[app]\npackage_identifier = \"com.reelvault.game\"\nversion = \"2.10.4\"\n";
        ::setenv("REELVAULT_CONFIG", file.c_str(), 1);
    }

    // Runs the loop until i_done holds or the given real seconds are over. The 2 ms sleep at each
    // check gives the server time to work, and the limit of 1e9 loop seconds leaves the real
    // deadline in charge. The condition is asked once more at the end, so a timeout returns false.
    bool RunUntilWall(const std::function<bool()>& i_done, double i_wallSeconds = 30)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(i_wallSeconds);
        loop->RunUntil(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return i_done() || std::chrono::steady_clock::now() > deadline;
            },
            1e9);
        return i_done();
    }

    // Vouchers credited to the vault and moved on to the wallet, as breaking the piggy bank does.
    void MoveIntoWallet(int32_t i_vouchers)
    {
        OnlineManager* online = OnlineManager::instance();
        ASSERT_EQ(
            backend->Admin({"credit", online->OnlineSdkRawObject()->userId, std::to_string(i_vouchers)}), 0);
        // The credit was made behind the client's back, so the vault is read again before vouchers
        // are moved out of it.
        const Engine::RoutineHandle refresh = online->RefreshVault();
        ASSERT_TRUE(RunUntilWall([&] { return !refresh.IsRunning(); }));
        // Stays empty until the callback runs, so the final comparison with true fails for a
        // refused transfer as well as for one that never reported.
        std::optional<bool> moved;
        const Engine::RoutineHandle transfer =
            online->TransferToWallet(i_vouchers, [&](bool i_ok) { moved = i_ok; });
        ASSERT_TRUE(RunUntilWall([&] { return !transfer.IsRunning(); }));
        ASSERT_EQ(moved, true);
    }

    // Called once the game is up. The dummy video driver is set without overwriting, so a driver
    // chosen in the environment wins.
    void StartDrawing()
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        Engine::Assets::SetRoot(std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets");
        display = std::make_unique<Engine::HeadlessDisplay>(Engine::Vec2{540, 960});
        ASSERT_TRUE(display->ready());
        screen = std::make_unique<Engine::Screen>(runtime(), *display->renderDevice());
        // Frames are drawn on request from Capture, so the long waits do not spend time rendering.
        screen->drawEveryFrame = false;
    }

    // Draws the current frame if that has not happened yet and writes it into docs/screens under
    // the source tree, replacing an earlier picture of that name.
    bool Capture(const char* i_name)
    {
        screen->DrawIfNotDrawn();
        return display->renderDevice()->CapturePng(std::filesystem::path(REELVAULT_SOURCE_DIR) / "docs" /
                                                   "screens" / i_name);
    }

    static inline std::unique_ptr<BackendProcess> backend;
    Testing::PrivateDeviceFolders folders{"payout-progress-capture"};
    std::unique_ptr<Engine::HeadlessDisplay> display;
    std::unique_ptr<Engine::Screen> screen;
};

TEST_F(PayoutProgressCapture, TheBarFillsTowardTheNextTierAndCrossingItCelebrates)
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
    // The service's options: the dynamic $5 and the fixed $10 and $20.
    ASSERT_TRUE(RunUntilWall([] { return PayoutTiersHolder::instance()->HasCachedTiers(); }));
    Engine::GameObject* band = Engine::GameObject::Find("PayoutProgress");
    ASSERT_NE(band, nullptr);
    PayoutProgressView* view = band->GetComponent<PayoutProgressView>();
    ASSERT_TRUE(RunUntilWall([view] { return view->initFinished; }));

    // 720000 vouchers are worth $7.20, which lies between the $5 and the $10 tier.
    MoveIntoWallet(720000);
    StartDrawing();
    // The first tier's celebration over.
    ASSERT_TRUE(RunUntilWall([view] { return view->celebrations() == 1 && !view->isPayoutAnimPlaying; }, 15));
    loop->RunFor(1.0);
    EXPECT_EQ(view->startLabel->text, "$5.00");
    EXPECT_EQ(view->endLabel->text, "$10.00");
    EXPECT_EQ(view->PPButton->curPayoutText->text, "$5.00");
    // The bar's value is in money, not vouchers or a fraction: 720000 / 100000 = 7.2.
    EXPECT_FLOAT_EQ(view->bar->value(), 7.2f);
    EXPECT_TRUE(view->PPButton->shown());
    EXPECT_TRUE(Capture("payout-progress.png"));

    // Past $10: the glow, the pulse and the trail, then the bar from $10 to $20.
    const int before = view->celebrations();
    // 720000 + 330000 = 1050000 vouchers, or $10.50, just enough to cross the $10 tier.
    MoveIntoWallet(330000);
    ASSERT_TRUE(RunUntilWall([view] { return view->isPayoutAnimPlaying; }, 10));
    EXPECT_EQ(view->celebrations(), before + 1);
    // Its second second: the glow grown, the logo and the button swollen, the trail on its way.
    loop->RunFor(1.9);
    EXPECT_TRUE(Capture("payout-tier-reached.png"));
    ASSERT_TRUE(RunUntilWall([view] { return !view->isPayoutAnimPlaying; }, 10));
    loop->RunFor(1.0);
    EXPECT_EQ(view->startLabel->text, "$10.00");
    EXPECT_EQ(view->endLabel->text, "$20.00");
    EXPECT_FLOAT_EQ(view->bar->value(), 10.5f);
}

} // namespace

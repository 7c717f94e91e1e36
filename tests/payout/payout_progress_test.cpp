// The payout bar on machine 1: hidden until the service's options give tiers, following the wallet,
// celebrating each tier once, and leaving a reminder while the game is in the background.
#include "../core/boot_fixture.h"

#include "core/timer_utility.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/runtime.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "online/online_manager.h"
#include "payout/payout_progress_controller.h"
#include "payout/payout_progress_view.h"
#include "payout/payout_tiers_holder.h"
#include "payout/paypal_button.h"
#include "platform/notifications/local_notification_service.h"
#include "slot/slot_controller.h"
#include "ui/localization_manager.h"
#include "ui/local_notifications_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Makes one provider with an option per amount, in the given order and unchecked, so a test can
// pass unsorted, negative or NaN amounts on to the tiers.
Online::PayoutProvider ProviderOffering(const std::vector<double>& i_amounts)
{
    Online::PayoutProvider provider;
    provider.name = "PayPal";
    for (double amount : i_amounts) {
        Online::PayoutOption option;
        option.payout.amount = amount;
        provider.options.push_back(option);
    }
    return provider;
}

// What the device was handed, as the phone's notification service would keep it.
class HandedToDevice : public Platform::LocalNotificationService
{
public:
    void RegisterChannel(const Platform::NotificationChannel&) override {}
    bool SendNotification(const Platform::LocalNotification& i_notification, const std::string&) override
    {
        handed.push_back(i_notification);
        return true;
    }
    // Cancelling empties the list, so handed holds what is still pending on the device and not
    // everything ever sent.
    void CancelAllNotifications() override { handed.clear(); }

    std::vector<Platform::LocalNotification> handed;
};

// Boots machine 1 with a client whose wallet the test sets directly. A typical test calls
// EnterMachine1, then Offer for the tiers and Wallet for each balance, and reads the result
// through View and Shown.
class PayoutProgressTest : public BootTest
{
protected:
    PayoutProgressTest() { Engine::PlayerPrefs::DeleteAll(); }
    ~PayoutProgressTest() override
    {
        // The loop is taken down first, so no game code runs while the clock and the preferences
        // are put back. Resetting TimerUtility keeps a fixed clock from reaching the next test.
        loop.reset();
        TimerUtility::Reset();
        Engine::PlayerPrefs::DeleteAll();
    }

    // Machine 1 with a service client that holds the wallet the test gives; nothing goes to a network.
    void EnterMachine1()
    {
        WriteShippedSheets();
        StartBoot();
        ASSERT_TRUE(loop->RunUntil([] { return MachineReady() && OnlineManager::exists(); }, 5.0));
        OnlineManager* online = OnlineManager::instance();
        // The manager's own routines are stopped before its client is replaced, so none of them
        // carries on with the old one or overwrites the test's wallet.
        online->StopAllCoroutines();
        Online::ApiKeys keys;
        keys.version = "2.10.4";
        online->onlineSdk = std::make_unique<Online::OnlineSdk>("player-1", "", keys);
        loop->RunFrames(2);
    }
    static bool MachineReady()
    {
        return Vantor::SlotController::CurrentSlot() && Vantor::SlotController::CurrentSlot()->ready();
    }
    void Restart()
    {
        // Reloads the scene but keeps the saved preferences, which is how a tier celebrated
        // earlier can be recognised afterwards.
        Engine::SceneManager::LoadScene(Engine::SceneManager::GetActiveSceneIndex());
        loop->RunFrames(2);
        ASSERT_TRUE(loop->RunUntil(MachineReady, 5.0));
    }

    static void Offer(std::vector<Online::PayoutProvider> i_providers)
    {
        PayoutTiersHolder::instance()->OptionsFunc(std::move(i_providers));
    }
    // Sets the balance in vouchers and lets the bar settle. No value means that the wallet is not
    // known, which differs from a balance of zero.
    void Wallet(std::optional<int32_t> i_vouchers)
    {
        std::optional<Online::Balance> balance;
        if (i_vouchers) {
            balance.emplace();
            balance->amount = *i_vouchers;
            balance->currency = "vouchers";
        }
        OnlineManager::instance()->onlineSdk->SetWalletBalance(balance);
        // Past a slide, a celebration and the refresh after it.
        loop->RunFor(5.0);
    }

    static PayoutProgressView* View()
    {
        // Searched for on each call, because Restart replaces the scene's objects and a stored
        // pointer would be stale.
        Engine::GameObject* band = Engine::GameObject::Find("PayoutProgress");
        return band ? band->GetComponent<PayoutProgressView>() : nullptr;
    }
    static bool BarShown() { return View()->content->activeInHierarchy(); }
    static bool ButtonShown() { return View()->PPButton->button->activeInHierarchy(); }
    // Sums up the bar as start label, end label and button text. With 750000 vouchers and tiers 5,
    // 10 and 20 that is "$5.00 $10.00 $5.00"; a hidden button gives "-".
    static std::string Shown()
    {
        PayoutProgressView* view = View();
        return view->startLabel->text + " " + view->endLabel->text + " " +
               (ButtonShown() ? view->PPButton->curPayoutText->text : "-");
    }
};

TEST_F(PayoutProgressTest, OptionsWithoutAUsableAmountLeaveTheBarHiddenUntilGoodOnesArrive)
{
    EnterMachine1();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Wallet(750000);
    ASSERT_NE(View(), nullptr);
    EXPECT_FALSE(BarShown()) << "no options yet";
    struct Case
    {
        const char* what;
        std::vector<Online::PayoutProvider> providers;
    };
    for (const Case& c : std::vector<Case>{{"no provider", {}},
                                           {"a provider without options", {ProviderOffering({})}},
                                           {"amounts that are no money", {ProviderOffering({0, -5, nan})}}}) {
        Offer(c.providers);
        // Each offer is followed by a wallet update, so the bar gets its chance to appear and is
        // not hidden merely for want of a balance.
        Wallet(760000);
        EXPECT_FALSE(BarShown()) << c.what;
        EXPECT_FALSE(ButtonShown()) << c.what;
    }
    // Offered out of order on purpose: $7.50 must still fall between 5 and 10, so the tiers cannot
    // depend on the provider's order.
    Offer({ProviderOffering({10, 5, 20})});
    Wallet(750000);
    EXPECT_TRUE(BarShown());
    EXPECT_EQ(Shown(), "$5.00 $10.00 $5.00");
    EXPECT_FLOAT_EQ(View()->bar->value(), 7.5f);
}

TEST_F(PayoutProgressTest, TheTiersAndTheButtonAreCashInThePlayersLanguage)
{
    const auto shipped = std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets" / "sheets" / "Data";
    // The localization files have to be in the test's sheets folder before the boot, which is when
    // the game starts loading its texts.
    std::filesystem::create_directories(sheets / "Data");
    for (const char* file : {"Localization.csv", "LocalizationBinary.bytes"})
        std::filesystem::copy_file(shipped / file, sheets / "Data" / file);
    EnterMachine1();
    ASSERT_TRUE(loop->RunUntil([] { return LocalizationManager::instance()->localizationManagerLoaded; }, 2.0));
    Offer({ProviderOffering({5, 10, 20})});
    Wallet(750000);
    EXPECT_EQ(Shown(), "$5.00 $10.00 $5.00");
    LocalizationManager::instance()->ChangeLocale("DE");
    // Just two frames and no wallet update, so the new texts can only come from the language
    // change itself.
    loop->RunFrames(2);
    EXPECT_EQ(Shown(), "5,00 $ 10,00 $ 5,00 $") << "written again on the change, not at the next wallet move";
}

TEST_F(PayoutProgressTest, EachTierIsCelebratedOnceAndNotAgainAfterARestart)
{
    EnterMachine1();
    Offer({ProviderOffering({5, 10, 20})});
    // $3.00 is below the lowest tier, so the bar runs from zero to $5.
    Wallet(300000);
    ASSERT_TRUE(BarShown());
    EXPECT_EQ(Shown(), "$0.00 $5.00 -") << "below the first tier: no button";
    EXPECT_EQ(View()->celebrations(), 0);

    Wallet(750000);
    EXPECT_EQ(Shown(), "$5.00 $10.00 $5.00");
    EXPECT_EQ(View()->celebrations(), 1) << "the first tier reached";
    Wallet(800000);
    EXPECT_EQ(View()->celebrations(), 1) << "more in the same tier";
    Wallet(1100000);
    EXPECT_EQ(Shown(), "$10.00 $20.00 $10.00");
    EXPECT_EQ(View()->celebrations(), 2);
    // The slider's ends are the tiers themselves, so $11.00 sits at 11 on a range from 10 to 20, a
    // tenth of the way.
    EXPECT_FLOAT_EQ(View()->bar->minValue, 10);
    EXPECT_FLOAT_EQ(View()->bar->maxValue, 20);
    EXPECT_FLOAT_EQ(View()->bar->value(), 11);

    // The next run learns the wallet only after the bar is up: it was reached before, not now.
    Wallet(std::nullopt);
    Restart();
    Wallet(1100000);
    EXPECT_EQ(Shown(), "$10.00 $20.00 $10.00");
    // The count belongs to the new view and starts from zero, so 0 here means that nothing was
    // celebrated since the restart.
    EXPECT_EQ(View()->celebrations(), 0);

    // A payout takes the wallet below the first tier; reaching it again is new again.
    Wallet(200000);
    EXPECT_FALSE(ButtonShown());
    EXPECT_EQ(Shown(), "$0.00 $5.00 -");
    // $6.00 reaches the $5 tier a second time. Dropping to $2.00 has cleared it, so it is
    // celebrated again.
    Wallet(600000);
    EXPECT_TRUE(ButtonShown());
    EXPECT_EQ(View()->celebrations(), 1);

    // The top tier is reached once; above it the bar stays full.
    Wallet(2500000);
    EXPECT_EQ(Shown(), "$20.00 $20.00 $20.00");
    EXPECT_EQ(View()->celebrations(), 2);
    EXPECT_FLOAT_EQ(View()->bar->normalizedValue(), 1) << "full, not empty";
    Wallet(2600000);
    EXPECT_EQ(View()->celebrations(), 2);
}

TEST_F(PayoutProgressTest, ABarHiddenMidCelebrationStillCelebratesTheNextTier)
{
    EnterMachine1();
    Offer({ProviderOffering({5, 10, 20})});
    Wallet(300000);
    Online::Balance reached;
    reached.amount = 750000;
    // Set directly and not through Wallet, whose five seconds would run past the celebration that
    // has to be interrupted.
    OnlineManager::instance()->onlineSdk->SetWalletBalance(reached);
    ASSERT_TRUE(loop->RunUntil([] { return View()->isPayoutAnimPlaying; }, 3.0));
    Engine::GameObject* band = View()->gameObject();
    // Deactivating the band cuts the celebration off halfway. If the bar still took it for running
    // after being shown again, the $10 tier would go uncelebrated.
    band->SetActive(false);
    loop->RunFor(1.0);
    band->SetActive(true);
    loop->RunFor(1.0);
    Wallet(1100000);
    // One for the interrupted $5 tier and one for $10: the first is neither lost nor repeated.
    EXPECT_EQ(View()->celebrations(), 2);
    EXPECT_EQ(Shown(), "$10.00 $20.00 $10.00");
}

TEST_F(PayoutProgressTest, TheBackgroundHandsTheDeviceAReminderOfAReachedTierForAnHourLater)
{
    constexpr int64_t now = 1767225600; // 2026-01-01 00:00 UTC
    // The clock is fixed before the boot and does not advance while the loop runs, so the
    // reminder's time can be compared exactly.
    TimerUtility::SetUtcSource([] { return TimerUtility::ConvertToDateTime(now); });
    EnterMachine1();
    Offer({ProviderOffering({5, 10, 20})});
    LocalNotificationsManager* reminders = LocalNotificationsManager::instance();
    ASSERT_NE(reminders, nullptr);
    auto device = std::make_shared<HandedToDevice>();
    // The recorder takes the place of the device's service, and the shared pointer lets the test
    // go on reading what it was handed.
    reminders->service = device;
    const auto pause = [this](bool i_paused) {
        runtime().SetApplicationPaused(i_paused);
        loop->RunFrames(2);
    };
    // Picks the payout reminder by its title, as other notifications may be handed over too. The
    // pointer leads into device->handed and is valid until that list changes, so it is fetched
    // anew after each pause or return.
    const auto handedPayout = [&]() -> const Platform::LocalNotification* {
        for (const auto& notification : device->handed)
            if (notification.title == "Payout available") return &notification;
        return nullptr;
    };

    Wallet(300000);
    pause(true);
    EXPECT_EQ(handedPayout(), nullptr) << "no tier reached";
    pause(false);

    Wallet(750000);
    pause(true);
    // Handed over at the pause itself, whichever of the two heard of it first.
    const Platform::LocalNotification* reminder = handedPayout();
    ASSERT_NE(reminder, nullptr);
    // The text names the reached tier, 5, and not the $7.50 in the wallet.
    EXPECT_EQ(reminder->text, "Tap to claim your money! You can get 5$!");
    // 3600 seconds after the fixed now, converted to local time as the device expects it.
    EXPECT_EQ(reminder->fireTime, Platform::ToLocalTime(now + 3600));
    pause(false);
    EXPECT_EQ(handedPayout(), nullptr) << "withdrawn on return";
    // The reminder must also be gone from the manager's own schedule, or the next pause could hand
    // it over again.
    EXPECT_EQ(reminders->ScheduledNotifications.count(PayoutProgressController::notificationID), 0u);

    // Paid out meanwhile: the next pause does not remind of money that is gone.
    Wallet(100000);
    pause(true);
    EXPECT_EQ(handedPayout(), nullptr);
    EXPECT_EQ(reminders->ScheduledNotifications.count(PayoutProgressController::notificationID), 0u);
}

} // namespace

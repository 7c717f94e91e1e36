// Ads in the game as a player meets them: the machine's interstitial every few paid spins (closed, or
// failing to show, the spins go on), the watch-an-ad-for-coins offer from the top bar's coins and from a
// bet the purse cannot pay, and the bot closing the ads it meets.
#include "../core/boot_fixture.h"

#include "ads/ad_popups.h"
#include "ads/ads_manager.h"
#include "analytics/tracking_manager.h"
#include "bot/bot_player.h"
#include "bot/bot_touch.h"
#include "engine/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "platform/sdk/desktop_ad_mediation_sdk.h"
#include "slot/controls/gui_controller.h"
#include "slot/slot_controller.h"
#include "slot/slot_player.h"
#include "ui/popup_factory.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace {

using Platform::DesktopAdMediationSdk;
using Vantor::SlotController;
using Vantor::SlotPlayer;

// Boots the game for each test with empty preferences, and offers helpers that enter the machine,
// start the ad SDK and play through the touch interface the bot uses.
class AdScenes : public BootTest
{
protected:
    AdScenes() { Engine::PlayerPrefs::DeleteAll(); }
    ~AdScenes() override
    {
        // The game has to end before the wipe, or what it stores on its way out would reach the
        // next test.
        loop.reset();
        Engine::PlayerPrefs::DeleteAll();
    }

    SlotController* EnterMachine1()
    {
        // Existing sheets are kept, so a test can write an altered General.csv first and then
        // enter the machine with it.
        if (!std::filesystem::exists(sheets / "General.csv")) WriteShippedSheets();
        StartBoot();
        // No slot exists until the machine has loaded, so the pointer is tested before its
        // readiness.
        EXPECT_TRUE(loop->RunUntil(
            [] { return SlotController::CurrentSlot() && SlotController::CurrentSlot()->ready(); }, 5.0));
        loop->RunFrames(1);
        return SlotController::CurrentSlot();
    }

    // What the attribution does once it has answered (here without a back end): the boot's ad SDK is
    // initialised and the tracking manager told.
    DesktopAdMediationSdk* InitializeAds()
    {
        EXPECT_TRUE(AdsManager::exists());
        auto* sdk = dynamic_cast<DesktopAdMediationSdk*>(AdsManager::instance()->adSdk());
        // The ASSERT macros need a function returning void, so this helper records the failure and
        // returns null, and its callers assert on the result.
        EXPECT_NE(sdk, nullptr);
        if (!sdk) return nullptr;
        // Short times keep the tests quick, and the ad lengths set the waits used in them: 1
        // second for an interstitial and 2 for a rewarded video.
        sdk->settings().loadSeconds = 0.2;
        sdk->settings().interstitialSeconds = 1.0;
        sdk->settings().rewardedSeconds = 2.0;
        sdk->Init("test-key1", [] { TrackingManager::instance()->ironsourceInitialized = true; });
        EXPECT_TRUE(loop->RunUntil([] { return AdsManager::instance()->isInitialized(); }, 2.0));
        // This outlasts the 0.2 seconds of loading, so the first ads can be ready when the helper
        // returns.
        loop->RunFor(0.3);
        return sdk;
    }

    // Runs until the condition holds, answering the slot screen's own popups (a level-up) as the bot does.
    bool PlayUntil(const std::function<bool()>& i_done, double i_limit)
    {
        // The condition passed to RunUntil also acts: it presses the button that would block the
        // spins, and only then asks whether the caller's goal is reached.
        return loop->RunUntil(
            [&] {
                if (!Vantor::SlotGuiController::NoPopUp() && BotTouch::Interactable("YesButton")) {
                    BotTouch::Down("YesButton");
                    BotTouch::Up();
                }
                return i_done();
            },
            i_limit);
    }

    void Tap(const char* i_name)
    {
        // The press and the release get a frame each, so the game sees them as separate steps, and
        // the last frame lets the click take effect before the caller checks it.
        ASSERT_TRUE(BotTouch::Down(i_name)) << i_name;
        loop->RunFrames(1);
        BotTouch::Up();
        loop->RunFrames(1);
    }

    static std::string Text(Engine::Label* i_label)
    {
        // A missing label yields a readable marker, so a text comparison fails with a message
        // instead of a crash.
        return i_label ? i_label->text : std::string("<none>");
    }
};

// Plays in automatic mode with an ad due every second spin. The first ad is shown and closed, the
// second is made to fail, and in both cases the spins must go on.
TEST_F(AdScenes, EveryFewPaidSpinsAnInterstitialHoldsAutomaticModeAndItsEndOrFailureGoesOn)
{
    SlotController* slot = EnterMachine1();
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->interstitialEveryXSpins, 7) << "the default";
    DesktopAdMediationSdk* sdk = InitializeAds();
    ASSERT_TRUE(sdk);
    // A large purse keeps the low-coins offer from interrupting the spins.
    SlotPlayer::Instance()->SetCoinsCount(1'000'000);
    slot->interstitialEveryXSpins = 2;

    slot->controls.AutoSpin_Click();
    ASSERT_TRUE(PlayUntil([sdk] { return sdk->overlay() != nullptr; }, 60.0));
    EXPECT_EQ(slot->spinCounts(), 2);
    EXPECT_FALSE(slot->controls.Auto()) << "the ad holds automatic mode";
    // Half of the 1-second ad has to pass without a spin, which shows that play is really held and
    // not merely between two spins.
    loop->RunFor(0.5);
    EXPECT_EQ(slot->spinCounts(), 2) << "no spin under a playing ad";
    ASSERT_TRUE(loop->RunUntil([sdk] { return sdk->overlay()->completed(); }, 3.0));
    Tap(Platform::DesktopAdOverlay::closeButtonName);
    EXPECT_EQ(sdk->overlay(), nullptr);
    EXPECT_TRUE(slot->controls.Auto()) << "the ad's end resumes automatic mode";

    // The next one fails to show: the spins go on without it.
    sdk->settings().showsFail = true;
    int failures = 0;
    sdk->onInterstitialAdShowFailed.AddListener([&failures](const Platform::AdError&) { ++failures; });
    // The second ad is due at spin 4, so reaching spin 5 proves that play went past the failure,
    // and exactly one failure is expected by then.
    ASSERT_TRUE(PlayUntil([slot] { return slot->spinCounts() >= 5; }, 90.0));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(sdk->overlay(), nullptr);
    slot->controls.ResetAutoSpinsMode();
}

// Follows one offer from the tap on the coin icon to the payment, then repeats it with no video
// available. The purse must go from 12,345 to 17,345 once and stay there.
TEST_F(AdScenes, TheCoinsOfTheTopBarOfferCoinsForAVideoThatPaysTheSheetsAmountOnce)
{
    SlotController* slot = EnterMachine1();
    ASSERT_TRUE(slot);
    DesktopAdMediationSdk* sdk = InitializeAds();
    ASSERT_TRUE(sdk);
    PopupFactory* factory = PopupFactory::instance();
    CashAdsPopup* offer = factory->cashAdsPopup;
    SlotPlayer::Instance()->SetCoinsCount(12'345);

    Tap("CoinIcon");
    ASSERT_TRUE(offer->gameObject()->activeSelf());
    // Thousands are grouped with a no-break space. The escape takes exactly four hex digits, so
    // the 345 after it remains plain text.
    EXPECT_NE(Text(offer->description).find("12\u00a0345 coins"), std::string::npos) << Text(offer->description);
    EXPECT_FALSE(offer->lowCoinsVisual->activeSelf());

    loop->RunFor(0.9); // the answer buttons wait for the entrance
    offer->yesAction->onClick.Invoke();
    loop->RunFrames(2);
    ASSERT_NE(sdk->overlay(), nullptr);
    EXPECT_EQ(AdsManager::instance()->GetBannerState(), BannerState::RequestInProgress)
        << "a video that starts requests the banner";
    EXPECT_TRUE(offer->gameObject()->activeSelf()) << "open behind the video";

    ASSERT_TRUE(loop->RunUntil([sdk] { return sdk->overlay()->completed(); }, 3.0));
    AdRewardsCoinPopup* reward = factory->adRewardsCoinPopup;
    EXPECT_TRUE(reward->gameObject()->activeSelf());
    EXPECT_EQ(Text(reward->description), "Coins : 5\u00a0000");
    // The reward is paid when the video completes, before its close button is touched; the check
    // after the close then rules out a second payment.
    EXPECT_EQ(SlotPlayer::Instance()->Coins(), 12'345 + 5000);
    EXPECT_FALSE(offer->gameObject()->activeSelf());
    // Filling is switched off before the close, so no further video becomes available for the
    // second half of the test.
    sdk->settings().rewardedFill = false; // the next video will not load
    Tap(Platform::DesktopAdOverlay::closeButtonName);
    EXPECT_EQ(SlotPlayer::Instance()->Coins(), 12'345 + 5000) << "the close pays nothing more";
    // The pause gives the requested banner time to become active and the blocking popup time to
    // go.
    loop->RunFor(0.5);
    EXPECT_FALSE(BotTouch::Interactable("BlockingPopup")) << "no lock is left";
    EXPECT_EQ(AdsManager::instance()->GetBannerState(), BannerState::ActiveBanner);
    reward->yesAction->onClick.Invoke();
    EXPECT_FALSE(reward->gameObject()->activeSelf());

    // No video to watch: the denial instead, and nothing left over the machine.
    ASSERT_FALSE(sdk->isRewardedVideoAvailable());
    factory->LaunchAdsForCashPopup();
    loop->RunFor(0.9);
    offer->yesAction->onClick.Invoke();
    loop->RunFrames(1);
    EXPECT_TRUE(factory->adDenialPopup->gameObject()->activeSelf());
    EXPECT_FALSE(offer->gameObject()->activeSelf());
    loop->RunFor(0.5);
    EXPECT_EQ(Engine::GameObject::Find("BlockingPopup"), nullptr);
    EXPECT_EQ(SlotPlayer::Instance()->Coins(), 12'345 + 5000);
}

// Taps the spin button with too few coins for a bet. InitializeAds is left out on purpose, so
// accepting the offer must lead to the denial and leave the 50 coins alone.
TEST_F(AdScenes, ABetThePurseCannotPayOpensTheOfferWithTheLowCoinsWarning)
{
    SlotController* slot = EnterMachine1();
    ASSERT_TRUE(slot);
    SlotPlayer::Instance()->SetCoinsCount(50);
    CashAdsPopup* offer = PopupFactory::instance()->cashAdsPopup;
    Tap("SpinButton");
    EXPECT_FALSE(slot->slotsRunned());
    ASSERT_TRUE(offer->gameObject()->activeSelf());
    EXPECT_TRUE(offer->lowCoinsVisual->activeSelf()) << "50 coins are below the first bet step";

    // Without an initialised ad SDK the video cannot start.
    loop->RunFor(0.9);
    offer->yesAction->onClick.Invoke();
    loop->RunFrames(1);
    EXPECT_TRUE(PopupFactory::instance()->adDenialPopup->gameObject()->activeSelf());
    EXPECT_FALSE(offer->gameObject()->activeSelf());
    EXPECT_EQ(SlotPlayer::Instance()->Coins(), 50);
}

TEST_F(AdScenes, AnUnreadableRewardInTheSheetPaysNothingAndSaysWhy)
{
    // The shipped sheets, with the reward's cell spoiled in the authored form only.
    WriteShippedSheets();
    // With the binary form gone, the spoiled text sheet is the one left to load.
    std::filesystem::remove(sheets / "GeneralBinary.bytes");
    std::ifstream in(sheets / "General.csv");
    std::stringstream text;
    text << in.rdbuf();
    // The same file is opened for writing below, so the reading stream is closed first.
    in.close();
    // The leading line feed ties the match to the start of a row, so the same digits further along
    // another row are left alone.
    const std::string spoiled = std::regex_replace(text.str(), std::regex("\n1,1,5,5000,"), "\n1,1,5,lots,");
    // If the shipped row ever changes, the pattern matches nothing; this stops the test before it
    // runs on a valid reward.
    ASSERT_NE(spoiled, text.str());
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the game boots and reads it.
    std::ofstream(sheets / "General.csv") << spoiled;

    SlotController* slot = EnterMachine1();
    ASSERT_TRUE(slot);
    SlotPlayer::Instance()->SetCoinsCount(700);
    AdRewardsCoinPopup* reward = PopupFactory::instance()->LaunchAdIncomeReceivedPopup();
    ASSERT_NE(reward, nullptr);
    // The popup still opens, but it holds no reward, shows 0 and leaves the 700 coins as they
    // were.
    EXPECT_FALSE(reward->lastReward());
    EXPECT_EQ(Text(reward->description), "Coins : 0");
    EXPECT_EQ(SlotPlayer::Instance()->Coins(), 700);
    EXPECT_TRUE(Engine::Debug::HasLine("CoinsForAds is not a whole number"));
}

TEST_F(AdScenes, TheBotClosesTheInterstitialsItMeets)
{
    SlotController* slot = EnterMachine1();
    ASSERT_TRUE(slot);
    ASSERT_TRUE(InitializeAds());
    SlotPlayer::Instance()->SetCoinsCount(1'000'000);
    // With seven spins on a machine, ads fall due at spins 3 and 6, so the bot has to deal with
    // them to finish.
    slot->interstitialEveryXSpins = 3;
    Engine::GameObject* object = Engine::GameObject::Create("BotPlayer");
    // The bot's object has to survive scene changes, since its run is not tied to one scene.
    Engine::DontDestroyOnLoad(object);
    auto* bot = object->AddComponent<BotPlayer>();
    bot->spinsPerMachine = 7;
    bot->betChangeEvery = 0;
    std::vector<std::string> printed;
    // The bot's lines are collected for the search below, and printed in full when a check fails.
    bot->print = [&printed](const std::string& i_line) { printed.push_back(i_line); };
    ASSERT_TRUE(loop->RunUntil([bot] { return bot->finished(); }, 3600.0));
    std::string all;
    for (const std::string& line : printed)
        all += line + "\n";
    EXPECT_TRUE(bot->succeeded()) << all;
    // Success alone could also mean that no ad appeared; this line shows that the bot met one and
    // closed it.
    EXPECT_NE(all.find("bot: closed an ad"), std::string::npos) << all;
}

} // namespace

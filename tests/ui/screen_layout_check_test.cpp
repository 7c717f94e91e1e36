// Every screen and popup the game shows, laid out headless at 540 x 960 in every shipped language: texts
// fit and read, are translated, and what takes presses neither overlaps nor hides under the banner or
// off the canvas. A failure names the screen, the language, the element and its text.
#include "../core/capture_fixture.h"
#include "screen_layout_check.h"

#include "ads/ad_popups.h"
#include "ads/ad_template_popups.h"
#include "ads/adjoe_reward_popup.h"
#include "ads/ads_manager.h"
#include "analytics/tracking_manager.h"
#include "core/scene_index.h"
#include "engine/player_prefs.h"
#include "persistence/save_manager.h"
#include "persistence/save_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "platform/sdk/desktop_ad_mediation_sdk.h"
#include "platform/sdk/desktop_ad_views.h"
#include "platform/sdk/desktop_offerwall_sdk.h"
#include "platform/sdk/desktop_offerwall_sdk_overlay.h"
#include "slot/history/spin_history_panel.h"
#include "slot/screen/extra_spin_window.h"
#include "slot/screen/slot_machine_toggle.h"
#include "slot/screen/slot_ui_controller.h"
#include "slot/win/victory_effect.h"
#include "slot/settings_sub_menu_pay_table.h"
#include "slot/paytable/pay_table_system.h"
#include "slot/slot_events.h"
#include "slot/stock/chest_mini_game.h"
#include "slot/stock/daily_reward_popup.h"
#include "timed_bonus/timed_bonus_controller.h"
#include "timed_bonus/timed_bonus_panel.h"
#include "ui/localization_manager.h"
#include "online/payout_messages.h"
#include "payout/debug_transactions.h"
#include "payout/payout_texts.h"
#include "payout/payout_progress_view.h"
#include "payout/payout_tiers_holder.h"
#include "payout/paypal_button.h"
#include "online/online_manager.h"
#include "ui/popup_factory.h"
#include "ui/popup_kinds.h"
#include "ui/settings_sub_menu.h"
#include "ui/simple_popup.h"

#include <functional>

namespace LayoutCheck {

// The words rule alone: what the sheet's texts of the language, numbers, amounts and the names shown in
// every language leave over is untranslated.
TEST(ScreenLayoutCheckRules, WordsTheSheetDoesNotGiveAreUntranslated)
{
    // Stands in for one language's part of the sheet, text id to text. Two entries carry
    // placeholders, "%1" and "{0}", so the rows below also cover texts that reach the screen with
    // a value filled in.
    const std::map<std::string, std::string> german{{"machine.bet", "EINSATZ"}, {"popup.button.NO", "NEIN"},
                                                    {"machine.boost", "x2 MÜNZEN"}, {"payout.status", "Status"},
                                                    {"history.lines", "%1 Linien"}, {"win.start", "{0} FREISPIELE"}};
    // Each row pairs a shown text with what must be left of it. "BET 100" loses its number and
    // keeps "BET", because this language says "EINSATZ". Case matters in one direction: "X2
    // MÜNZEN" passes for the sheet's "x2 MÜNZEN", while "einsatz" does not pass for "EINSATZ".
    const struct
    {
        const char* shown;
        const char* left;
    } cases[] = {
        {"EINSATZ 1,000", ""},        {"BET 100", "BET"},          {"Status: 5.01$ 30s x3", ""},
        {"NEINTAUSEND", "NEINTAUSEND"}, // a sheet word inside another word does not count
        {"20 Linien \u00b7 5 FREISPIELE", ""}, {"20 Zeilen", "Zeilen"}, // by the parts of "%1 Linien", "{0} FREISPIELE"
        {"Reelvault PayPal Deutsch", ""}, {"einsatz", "einsatz"}, {"X2 MÜNZEN", ""}, {"Hold to AutoSpin", "Hold to AutoSpin"},
    };
    // A mismatch does not stop the loop, so one run reports every failing row, each by its shown
    // text.
    for (const auto& c : cases) EXPECT_EQ(UntranslatedPart(c.shown, german), c.left) << c.shown;
}

// Fixture that boots the game, brings up one screen after another and hands what was drawn to
// Judge. Tests call Boot first, then Check with their cases; EnterMachine2 may come between two
// Checks. The ad SDK is set up by the first AdSdk call, which ShowBanner makes in every Check.
class ScreenLayoutCheck : public CaptureTest
{
protected:
    // Saved preferences are wiped before the game starts, so what an earlier test stored cannot
    // change which screens or states appear.
    ScreenLayoutCheck() { Engine::PlayerPrefs::DeleteAll(); }
    // The offerwall goes before the loop, and the preferences are wiped last so that anything
    // written while those two are torn down is removed as well.
    ~ScreenLayoutCheck() override
    {
        offerwall.reset();
        loop.reset();
        Engine::PlayerPrefs::DeleteAll();
    }

    // One screen to judge. Check runs the same Case once per language and again with the banner,
    // so close has to leave the game in a state from which open works again.
    struct Case
    {
        // Not owned: the characters must outlive the Check call. It may be null only until Check
        // runs, which builds a std::string from it.
        const char* screen;
        std::function<void()> open;
        std::function<void()> close;
    };

    // Puts the shipped localization files into the fixture's sheet folder, enters machine 1,
    // starts drawing and waits for the texts. Call it once per test, before anything that needs an
    // instance() of the game.
    void Boot()
    {
        const auto shipped = std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets" / "sheets" / "Data";
        std::filesystem::create_directories(sheets / "Data");
        // copy_file without options throws when the target exists, so the sheet folder must not
        // hold these two files yet.
        for (const char* file : {"Localization.csv", "LocalizationBinary.bytes"})
            std::filesystem::copy_file(shipped / file, sheets / "Data" / file);
        ASSERT_TRUE(EnterMachine1());
        ASSERT_TRUE(StartDrawing());
        // Check changes the locale and reads localizationDb, so neither may happen before the
        // manager has its texts.
        ASSERT_TRUE(loop->RunUntil([] { return LocalizationManager::instance()->localizationManagerLoaded; }, 2.0));
        loop->RunFrames(2);
    }

    // Loads the second machine's scene in place of the current one. Pointers to objects of the
    // scene left behind must be fetched again afterwards.
    void EnterMachine2()
    {
        Engine::SceneManager::LoadScene(static_cast<int>(SceneIndex::Gameplay));
        // The scene name is tested first, so the slot of the machine being left is not taken for
        // the new one. The null test then guards ready() while the new scene has no slot yet.
        ASSERT_TRUE(loop->RunUntil(
            [] {
                return Engine::SceneManager::GetActiveSceneName() == "Gameplay" &&
                       Vantor::SlotController::CurrentSlot() && Vantor::SlotController::CurrentSlot()->ready();
            },
            5.0));
        loop->RunFrames(2);
    }

    // Returns the desktop ad SDK, or null when the manager holds another kind. The first
    // successful call sets it up; later calls only return it.
    Platform::DesktopAdMediationSdk* AdSdk()
    {
        auto* sdk = dynamic_cast<Platform::DesktopAdMediationSdk*>(AdsManager::instance()->adSdk());
        if (sdk && !adsReady) {
            adsReady = true;
            // The timings are set before Init. The 3.0 seconds of a rewarded video outlast the 1.2
            // seconds Check waits before judging, yet stay below the 5.0 seconds closeAd allows
            // for completion.
            sdk->settings().loadSeconds = 0.1;
            sdk->settings().rewardedSeconds = 3.0;
            sdk->Init("test-key1", [] { TrackingManager::instance()->ironsourceInitialized = true; });
            loop->RunFor(0.5);
        }
        return sdk;
    }

    // Shows or hides the banner through AdsManager, the game's own route. Showing is waited for,
    // up to 2 seconds, because the SDK reports it later; hiding gets two frames. Asking to hide a
    // banner that is not up is normal: each Check starts with that.
    void ShowBanner(bool i_show)
    {
        Platform::DesktopAdMediationSdk* sdk = AdSdk();
        ASSERT_NE(sdk, nullptr);
        if (i_show) {
            AdsManager::instance()->ShowBanner();
            ASSERT_TRUE(loop->RunUntil([sdk] { return sdk->bannerShown(); }, 2.0));
        } else {
            AdsManager::instance()->HideBanner();
        }
        loop->RunFrames(2);
    }

    // The banner's area in canvas units, or nothing when the banner is missing, inactive or has no
    // rect below full height.
    static std::optional<Engine::RectF> BannerRect()
    {
        Engine::GameObject* banner = Engine::GameObject::Find(Platform::DesktopBannerView::objectName);
        if (!banner || !banner->activeInHierarchy()) return std::nullopt;
        std::optional<Engine::RectF> area;
        // The strip itself: the banner's topmost-level rect below its canvas.
        for (auto* rect : banner->GetComponentsInChildren<Engine::RectTransform>()) {
            const Engine::RectF bounds = rect->CanvasRect();
            // Keeps the largest rect that is less than 1919 high, which leaves out rects spanning
            // the 1920 canvas. With a 1080 x 1920 root, a 1080 x 150 strip and a 100 x 50 label,
            // the root is skipped and the strip wins with 162000 against 5000.
            if (bounds.h < 1919 && (!area || bounds.w * bounds.h > area->w * area->h)) area = bounds;
        }
        return area;
    }

    // Null both when no such object is found and when the object has no Button.
    static Engine::Button* ButtonNamed(const char* i_name)
    {
        Engine::GameObject* found = Engine::GameObject::Find(i_name);
        return found ? found->GetComponent<Engine::Button>() : nullptr;
    }
    // Invokes the click handler directly, without a pointer position, so a covered button responds
    // too; overlaps are left to Judge. A missing button is a fatal failure, which ends this
    // function only; Check notices it after open returns.
    static void Press(const char* i_name)
    {
        Engine::Button* button = ButtonNamed(i_name);
        ASSERT_NE(button, nullptr) << i_name;
        button->onClick.Invoke();
    }
    // Opens nothing: it looks through the root objects and returns the first component of the
    // kind, or null when there is none.
    template <class Kind> static Kind* Open()
    {
        for (Engine::GameObject* root : Engine::Runtime::Current()->RootObjects())
            if (auto* found = root->GetComponentInChildren<Kind>()) return found;
        return nullptr;
    }
    // Disables every popup of the kind under every root, so a case needs no pointer to the popup
    // it opened.
    template <class Kind> static void CloseAll()
    {
        for (Engine::GameObject* root : Engine::Runtime::Current()->RootObjects())
            for (auto* popup : root->GetComponentsInChildren<Kind>()) popup->DisableObject();
    }

    // Opens each case in each language, judges it with and without the banner where asked, closes it;
    // then fails on every finding that is not awaited, and on every awaited entry of these screens that
    // found nothing.
    void Check(const std::vector<Case>& i_cases, bool i_withBanner)
    {
        // Collected over all passes and reported at the end, so one bad screen does not keep the
        // others from being judged.
        std::vector<Finding> findings;
        const auto& sheet = LocalizationManager::instance()->localizationDb;
        // The last language stays active when Check returns. A following Check starts again from
        // the first, but code between two Checks runs in DE.
        for (const char* language : {"EN-US", "ES", "DE"}) {
            LocalizationManager::instance()->ChangeLocale(language);
            loop->RunFrames(2);
            // The pass without the banner comes first. Three cases with i_withBanner set make 3 x
            // 3 x 2 = 18 openings; without it they make 9.
            for (bool banner : {false, true}) {
                if (banner && !i_withBanner) continue;
                ShowBanner(banner);
                for (const Case& screenCase : i_cases) {
                    screenCase.open();
                    // Ends the whole run when open failed fatally, for instance because Press
                    // found no button. It also sees fatal failures from earlier in the test, such
                    // as one in Boot, and then stops at the first case.
                    if (::testing::Test::HasFatalFailure()) return;
                    // Gives the screen time to open and settle, so the layout is judged at rest
                    // and not halfway through an animation.
                    loop->RunFor(1.2);
                    // The probe reads from the render device, so the current state must have been
                    // drawn before it is taken.
                    screen->DrawIfNotDrawn();
                    // The sheet goes in whole, as a pointer into the manager's database. The
                    // banner rect is filled only in banner passes; without it there is nothing for
                    // a tappable to lie under.
                    Context context{std::string(screenCase.screen) + (banner ? " +banner" : ""), language, &sheet,
                                    banner ? BannerRect() : std::nullopt};
                    // Scales the limit with the output: at 540 pixels for 1080 canvas units the
                    // scale is 0.5, giving 12 / 0.5 * 0.5 = 12 pixels; at scale 1 it would be 24.
                    context.minimumPixels = 12 / 0.5f * display->renderDevice()->viewport().scale;
                    const Engine::UiLayoutProbe probe = Engine::UiLayoutProbe::Take(*display->renderDevice());
                    for (Finding& finding : Judge(probe, context)) findings.push_back(std::move(finding));
                    screenCase.close();
                    // Lets the closing finish, so the next case does not open on top of a screen
                    // that is still leaving.
                    loop->RunFor(0.6);
                }
            }
        }
        // What follows in the same test, such as EnterMachine2, starts without the banner.
        ShowBanner(false);
        // One non-fatal failure per finding, so a text that breaks a rule in three languages is
        // listed three times.
        for (const Finding& finding : findings) ADD_FAILURE() << Describe(finding);
    }

    // Held by the fixture and not by the test body, so the destructor can release it before the
    // loop.
    std::unique_ptr<Platform::DesktopOfferwallSdk> offerwall;
    // Keeps Init to one call per test; each test gets a new fixture and therefore starts with
    // false.
    bool adsReady = false;
};

// Serves as open and close for a screen that is already showing, such as a machine at rest.
const auto kNothing = [] {};

// Both machines at rest, and machine 1 also while it spins by itself, each with the boost icon and
// the payout button in view. These are brought up by hand and again after the scene change.
TEST_F(ScreenLayoutCheck, Machines)
{
    Boot();
    // The boost's icon beside SPIN shows, as it does a minute after the last boost.
    const auto showBoost = [] {
        Engine::Runtime::Current()->FindObject("TimedBonus")->GetComponent<TimedBonusController>()->ChangeState(
            ETimedBonusState::Waiting);
    };
    showBoost();
    // The payout bar and its button, as a wallet past the $10 tier of $5, $10 and $20 shows them.
    OnlineManager* online = OnlineManager::instance();
    ASSERT_NE(online, nullptr);
    // Stops the manager's running coroutines before its SDK is replaced on the next line, so none
    // carries on with the old one or overwrites the wallet set below.
    online->StopAllCoroutines();
    online->onlineSdk = std::make_unique<Online::OnlineSdk>("player-1", "", Online::ApiKeys{});
    Online::PayoutProvider payPal;
    for (double amount : {5.0, 10.0, 20.0}) payPal.options.emplace_back().payout.amount = amount;
    PayoutTiersHolder::instance()->OptionsFunc({payPal});
    Online::Balance wallet;
    // The wallet counts 100000 units to the dollar, so this is $10.50: past the $10 tier and short
    // of the $20 one.
    wallet.amount = 1050000;
    online->onlineSdk->SetWalletBalance(wallet);
    // True once the button shows and the bar's animation has ended; judging earlier would catch
    // the bar in motion. A band that is not there yet counts as not shown, so the wait goes on.
    const auto payoutButtonShown = [] {
        Engine::GameObject* band = Engine::GameObject::Find("PayoutProgress");
        return band && band->GetComponent<PayoutProgressView>()->PPButton->shown() &&
               !band->GetComponent<PayoutProgressView>()->isPayoutAnimPlaying;
    };
    ASSERT_TRUE(loop->RunUntil(payoutButtonShown, 10.0));
    // Looks up the current slot on each call, so no pointer is kept to a slot that a scene change
    // replaces.
    const auto controls = [] { return &Vantor::SlotController::CurrentSlot()->controls; };
    // Waits up to 10 seconds for the slot to take input again, so a spin still running does not
    // reach into the next case.
    const auto settle = [this] {
        loop->RunUntil([] { return Vantor::SlotController::CurrentSlot()->inputActive(); }, 10.0);
    };
    // Its words while it plays by itself: STOP and AUTO SPINS, FREE and FREE SPINS.
    const std::vector<Case> states{
        {"automatic spins",
         [=] {
             controls()->AutoSpin_Click();
             EXPECT_TRUE(controls()->Auto());
         },
         [=] {
             controls()->ResetAutoSpinsMode();
             settle();
         }},
        {"free spins",
         [=] {
             // Each opening adds to the count, and close sets it back to 0, so every pass shows
             // five.
             controls()->AddFreeSpins(5);
             EXPECT_TRUE(controls()->HasFreeSpin());
         },
         [=] { controls()->SetFreeSpinsCount(0); }},
    };
    Check({{"machine 1", kNothing, kNothing}, states[0], states[1]}, true);
    EnterMachine2();
    showBoost();
    // The scene was loaded anew, so the bar has to reach its end state once more.
    ASSERT_TRUE(loop->RunUntil(payoutButtonShown, 10.0));
    Check({{"machine 2", kNothing, kNothing}}, true);
}

// The slot kit's stock windows on machine 1: the chest opened with its coins, the seven-day list.
TEST_F(ScreenLayoutCheck, StockScreens)
{
    Boot();
    // Closes every window of the slot kit under any root. The kit's windows are reached as
    // PopUpsController, apart from the game's BasePopup family.
    const auto closeKitPopups = [] {
        for (Engine::GameObject* root : Engine::Runtime::Current()->RootObjects())
            for (auto* popup : root->GetComponentsInChildren<Vantor::PopUpsController>()) popup->CloseWindow(false);
    };
    Check({{"chest",
            [this] {
                // Filled before each opening, so every pass shows the same seven-digit amount,
                // wide enough to test the fit.
                Engine::Runtime::Current()->FindObject("ChestButton")->GetComponent<Vantor::ChestOffer>()->Fill(1234500);
                Press("ChestButton");
                // The chest to press belongs to the window the first press brings up, so that
                // window gets a second to appear.
                loop->RunFor(1.0);
                Press("Chest");
            },
            closeKitPopups},
           {"daily reward list", [] { Press("DailyRewardButton"); }, closeKitPopups}},
          true);
}

// Popups the factory builds on request, closed through their common base. Long amounts stand in
// for the widest texts, and the two victory cases hold both currencies in swapped order. No banner
// pass is made, so each case opens three times.
TEST_F(ScreenLayoutCheck, TemplatePopups)
{
    Boot();
    PopupFactory* factory = PopupFactory::instance();
    const auto closeAll = [] { CloseAll<BasePopup>(); };
    Check({
              {"message popup",
               [=] { factory->ShowSimplePopup("Success", PayoutAcceptedText()); },
               closeAll},
              {"question popup",
               [=] { factory->ShowGenericPopup("", "Do you want to watch a video to get a pack of cards?", {}, {}); },
               closeAll},
              {"blocking popup", [=] { factory->ShowBlockingPopup("Please Wait..."); }, closeAll},
              {"develop popup", [=] { factory->ShowDevelopPopup("This feature is in development."); }, closeAll},
              {"pre-video popup", [=] { factory->ShowPreVideoPopup("Watch a video to get more coins?", {}, {}); }, closeAll},
              {"ad placeholder", [=] { factory->ShowAdPlaceholder([] {}, {}); }, closeAll},
              {"wait timer popup",
               [=] { factory->ShowWaitTimerPopup(std::chrono::system_clock::now() + std::chrono::minutes(90)); }, closeAll},
              {"not enough dollars popup", [=] { factory->ShowNotEnoughDollars([] {}, {}); }, closeAll},
              {"unlock last row popup", [=] { factory->ShowUnlockLastRowPopup([] {}, [] {}); }, closeAll},
              {"face check popup", [=] { factory->ShowFaceMainPopup([] {}, [] {}); }, closeAll},
              {"face success popup", [=] { factory->ShowFaceSuccessPopup([] {}); }, closeAll},
              {"face error popup", [=] { factory->ShowFaceErrorPopup(); }, closeAll},
              {"face try later popup", [=] { factory->ShowFaceTryAgainLaterPopup([] {}); }, closeAll},
              {"age popup", [=] { factory->ShowAgeVerificationPopup(); }, closeAll},
              {"victory popup, vouchers",
               [=] { factory->ShowVictoryPopup({{Currency::Dollar, 150000}, {Currency::Coin, 2500}}); }, closeAll},
              {"victory popup, coins",
               [=] { factory->ShowVictoryPopup({{Currency::Coin, 1250000}, {Currency::Dollar, 150000}}); }, closeAll},
              {"victory coins popup", [=] { factory->ShowVictoryCoinsPopup(1250000); }, closeAll},
              {"offerwall reward popup", [] { AdjoeRewardPopup::Open(1234567); }, closeAll},
          },
          false);
}

// Popups the factory keeps as members: each is closed through its own pointer, not searched for as
// the template popups are.
TEST_F(ScreenLayoutCheck, ResidentPopups)
{
    Boot();
    SaveManager::instance()->LoadSaveFromServer(std::make_unique<SaveObject>()); // the piggy's popups need a profile
    PopupFactory* factory = PopupFactory::instance();
    // Takes the pointer while the case list is being built, before any open has run, so the
    // factory's members must already be set at that point.
    const auto resident = [](ResidentPopup* i_popup) { return [i_popup] { i_popup->Close(); }; };
    Check({
              {"piggy first popup", [=] { factory->ShowFirstMenu(); }, resident(factory->piggyBankFirstPopup)},
              {"piggy main popup", [=] { factory->ShowPiggyBankMainMenu(); }, resident(factory->piggybankMain)},
              {"piggy break popup", [=] { factory->ShowPiggyBreakBank(); }, resident(factory->piggyBreakMenu)},
              {"piggy info popup", [=] { factory->ShowPiggyInfo(); }, resident(factory->piggyInfoMenu)},
              {"piggy onboarding popup", [=] { factory->ShowPiggyOnboarding(); }, resident(factory->piggyOnboarding)},
              {"coins for a video popup", [=] { factory->LaunchAdsForCashPopup(); }, resident(factory->cashAdsPopup)},
              {"no video popup", [=] { factory->LaunchAdDenialPopup(); }, resident(factory->adDenialPopup)},
              {"video reward popup", [=] { factory->LaunchAdIncomeReceivedPopup(); }, resident(factory->adRewardsCoinPopup)},
              {"cash out popup", [=] { factory->LaunchPayoutPopup(); }, resident(factory->payoutPopup)},
              {"not enough to cash out popup", [=] { factory->LaunchPayoutNotEnoughDough(); },
               resident(factory->notEnoughMoneyPayoutPopup)},
              {"rate popup", [=] { factory->ShowRatePopup(); }, resident(factory->ratePopup)},
          },
          true);
}

TEST_F(ScreenLayoutCheck, SettingsMenuAndLists)
{
    Boot();
    // Does nothing when no menu is found, so a case whose open failed can still be closed.
    const auto closeMenu = [] {
        if (auto* menu = Open<SettingsSubMenu>()) menu->DisableObject();
    };
    Check({
              {"settings menu", [] { Press("SettingsButton"); }, closeMenu},
              {"payout list", [] { Press("PayoutsStatusButton"); }, [] { CloseAll<TransactionsStatusPopupBehaviour>(); }},
              {"payout list with payouts",
               [] {
                   Press("PayoutsStatusButton");
                   // Builds a payout as the wallet log holds it: the value is negative and in
                   // wallet units, the extra amount positive and in dollars. For 7.5 dollars the
                   // value is -750000.
                   const auto entry = [](const char* i_at, double i_dollars, const char* i_status) {
                       Online::WalletLog::Entry made;
                       made.type = "paypalDynamic";
                       made.value.amount = -static_cast<int32_t>(i_dollars * 100000);
                       made.extra.categoryId = 1;
                       made.extra.status = i_status;
                       made.extra.amount = i_dollars;
                       made.created_at = i_at;
                       return made;
                   };
                   // Follows the press because the list must be open before its rows are given.
                   // The three entries differ in status, so each status text is laid out.
                   Open<DebugTransactions>()->ShowPayoutStatuses({entry("2026-12-01T10:00:00Z", 5, "completed"),
                                                                  entry("2026-12-20T12:00:00Z", 7.5, "pending"),
                                                                  entry("2026-12-24T09:30:00Z", 10, "rejected")});
               },
               [] { CloseAll<TransactionsStatusPopupBehaviour>(); }},
              {"spin history", [] { Press("HistoryButton"); },
               [] {
                   if (auto* panel = Open<Vantor::SpinHistoryPanel>()) panel->Close();
               }},
              {"spin history with spins",
               [this] {
                   // Runs on every opening, so the six passes press SPIN 18 times. Each turn waits
                   // up to 8 seconds for the slot to be ready and take input before the next
                   // press.
                   for (int spin = 0; spin < 3; ++spin) {
                       Press("SpinButton");
                       loop->RunUntil([] { return Vantor::SlotController::CurrentSlot()->ready() &&
                                                  Vantor::SlotController::CurrentSlot()->inputActive(); },
                                      8.0);
                   }
                   Press("HistoryButton");
               },
               [] {
                   if (auto* panel = Open<Vantor::SpinHistoryPanel>()) panel->Close();
               }},
          },
          true);
    // Machine 2's menu holds the pay table link; the page opens over the menu.
    EnterMachine2();
    Check({{"settings menu on machine 2", [] { Press("SettingsButton"); }, closeMenu},
           {"pay table",
            [] {
                Press("SettingsButton");
                Open<SettingsSubMenu>()->payTableButton->GetComponent<Engine::Button>()->onClick.Invoke();
                // Without this, a page that failed to open would go unnoticed and the menu alone
                // would be judged under the pay table's name.
                EXPECT_TRUE(Vantor::PayTable_System::instance()->IsShown());
            },
            [=] {
                // Closed in reverse order of opening: the page lies over the menu.
                Vantor::PayTable_System::instance()->HidePayTable();
                closeMenu();
            }}},
          true);
}

// Every page of both machines' pay tables, opened by the info button beside the machine's title.
TEST_F(ScreenLayoutCheck, PayTablePages)
{
    Boot();
    // Builds one case per page of the machine now entered, so it has to be called again after
    // EnterMachine2. The names stay null until named fills them in.
    const auto pages = [] {
        std::vector<Case> cases;
        const auto* system = Vantor::PayTable_System::instance();
        const std::string machine = Vantor::SlotController::CurrentSlot()->machine->key;
        for (size_t page = 0; page < system->pages.size(); ++page) {
            cases.push_back({nullptr,
                             [page] {
                                 Press("PayTableInfoButton");
                                 // Set after the press, so the wanted page replaces whichever one
                                 // the table opened on.
                                 Vantor::PayTable_System::instance()->currentPage = static_cast<int>(page);
                             },
                             [] { Vantor::PayTable_System::instance()->HidePayTable(); }});
        }
        return cases;
    };
    std::vector<std::string> names;
    // Gives each case its name and keeps the string in names, since a Case holds only a pointer.
    // The first page of machine 1 becomes "pay table 1 page 1".
    const auto named = [&names](std::vector<Case> i_cases, const char* i_machine) {
        for (size_t page = 0; page < i_cases.size(); ++page) {
            names.push_back(std::string("pay table ") + i_machine + " page " + std::to_string(page + 1));
            i_cases[page].screen = names.back().c_str();
        }
        return i_cases;
    };
    // Growing the vector would move the strings and could leave earlier c_str() pointers dangling.
    // The pages of both machines together must therefore stay within 16; raise this number when
    // pages are added beyond that.
    names.reserve(16);
    Check(named(pages(), "1"), true);
    EnterMachine2();
    Check(named(pages(), "2"), true);
}

// Layers that ads and the offerwall put over the game, plus the timed boost panel. The ad cases
// work on the SDK directly and wait for it to be ready, since loading takes time.
TEST_F(ScreenLayoutCheck, AdLayers)
{
    Boot();
    Platform::DesktopAdMediationSdk* sdk = AdSdk();
    ASSERT_NE(sdk, nullptr);
    Platform::DesktopOfferwallSettings settings;
    // An address on the local machine, so requests made to it do not leave this computer.
    settings.serviceRootUrl = "http://127.0.0.1:1";
    settings.partnerSecret = "s";
    offerwall = std::make_unique<Platform::DesktopOfferwallSdk>(settings);
    offerwall->Init("0123456789abcdef0123456789abcdef", {"player-1"}, {}, {});
    loop->RunFrames(2);
    // Waits for the ad to report completion before pressing its close button, then closes the
    // video reward popup so that it cannot cover the next case. With no overlay up there is
    // nothing to do.
    const auto closeAd = [sdk, this] {
        if (!sdk->overlay()) return;
        loop->RunUntil([sdk] { return sdk->overlay()->completed(); }, 5.0);
        sdk->overlay()->closeButton()->onClick.Invoke();
        for (auto* popup : {PopupFactory::instance()->adRewardsCoinPopup}) popup->Close();
    };
    // Asks for the overlay at closing time, since it may be null or a different one on each pass.
    const auto closeOfferwall = [this] {
        if (auto* overlay = offerwall->overlay()) overlay->closeButton->onClick.Invoke();
    };
    auto* bonus = Engine::Runtime::Current()->FindObject("TimedBonus")->GetComponent<TimedBonusController>();
    Check({
              {"interstitial",
               [sdk, this] {
                   // Loaded anew for each opening, then waited for up to 2 seconds; a rewarded
                   // video is only waited for.
                   sdk->loadInterstitial();
                   loop->RunUntil([sdk] { return sdk->isInterstitialReady(); }, 2.0);
                   sdk->showInterstitial();
               },
               closeAd},
              {"rewarded video",
               [sdk, this] {
                   loop->RunUntil([sdk] { return sdk->isRewardedVideoAvailable(); }, 2.0);
                   sdk->showRewardedVideo("DefaultRewardedVideo");
               },
               closeAd},
              {"offerwall terms", [this] { offerwall->ShowOfferwall(); }, closeOfferwall},
              {"offerwall",
               [this] {
                   offerwall->AcceptTerms();
                   offerwall->ShowOfferwall();
               },
               closeOfferwall},
              {"timed boost panel",
               [bonus] {
                   // Puts the bonus in its waiting state before each opening, whatever state the
                   // previous pass left it in.
                   bonus->ChangeState(ETimedBonusState::Waiting);
                   bonus->OpenPanel();
               },
               [bonus] { bonus->timedBonusPanel->ClosePanel(); }},
          },
          true);
}

} // namespace LayoutCheck

namespace LayoutCheck {

// The extra-spin offer, the no-ad panel and machine 1 with its bonus reel holding the controls.
TEST_F(ScreenLayoutCheck, SlotScreenPanels)
{
    Boot();
    // These pointers are taken once after Boot and used in every pass, which holds because this
    // test never leaves machine 1.
    Vantor::ExtraSpinWindow* window = Vantor::ExtraSpinWindow::instance();
    Vantor::SlotMachineToggle* toggle = Vantor::SlotMachineToggle::instance();
    SimplePopup* noAd = Vantor::SlotUIController::instance()->noAdPanel;
    Check({
              {"extra spin window",
               [this, window] {
                   window->ShowWindow();
                   // The window is expected open only after the victory effect's duration, so that
                   // time plus 0.2 seconds passes before the check below. Check's own 1.2 seconds
                   // come on top.
                   loop->RunFor(Vantor::VictoryEffectController::instance()->displayEffectDuration + 0.2);
                   EXPECT_TRUE(window->IsOpen());
               },
               [window] { window->CloseWindow(); }},
              {"no-ad panel", [noAd] { noAd->OpenPanel(); }, [noAd] { noAd->ClosePanel(); }},
              {"bonus reel active", [toggle] { toggle->ToggleBonusSlotMachine(); },
               [toggle] { toggle->ToggleMainSlotMachine(); }},
          },
          true);
}

} // namespace LayoutCheck

// Machine 1's money as the player meets it: the pills that say what each unit is, a bet the purse cannot
// pay, and the top bar in German; drawn headless and written to docs/screens/ to look at.
#include "../core/capture_fixture.h"

#include "ads/ad_popups.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "slot/controls/gui_controller.h"
#include "slot/slot_player.h"
#include "ui/localization_manager.h"
#include "ui/popup_factory.h"
#include "ui/popup_kinds.h"
#include "ui/resident_popups.h"

namespace {

using Engine::GameObject;

class MoneyScreens : public CaptureTest
{
protected:
    MoneyScreens() { Engine::PlayerPrefs::DeleteAll(); }
    ~MoneyScreens() override
    {
        loop.reset();
        Engine::PlayerPrefs::DeleteAll();
    }

    void OpenMachine1()
    {
        ASSERT_TRUE(EnterMachine1());
        ASSERT_TRUE(StartDrawing());
        loop->RunFrames(2);
        slot = Vantor::SlotController::CurrentSlot();
        purse = Vantor::SlotPlayer::Instance();
        ASSERT_NE(purse, nullptr);
    }

    static Engine::Button* ButtonOf(const char* i_object)
    {
        GameObject* object = GameObject::Find(i_object);
        return object ? object->GetComponent<Engine::Button>() : nullptr;
    }

    // The title and text of the topmost simple popup.
    static std::pair<std::string, std::string> TopSimplePopup()
    {
        SimplePopupBehaviour* top = nullptr;
        for (auto* popup :
             PopupFactory::instance()->canvas->gameObject()->GetComponentsInChildren<SimplePopupBehaviour>())
            top = popup;
        if (!top) return {};
        std::string title;
        for (Engine::Label* label : top->gameObject()->GetComponentsInChildren<Engine::Label>())
            if (label->gameObject()->name() == "Title") title = label->text;
        return {title, top->description ? top->description->text : ""};
    }

    static std::string Title(ResidentPopup* i_popup) { return i_popup->title ? i_popup->title->text : ""; }

    Vantor::SlotController* slot = nullptr;
    Vantor::SlotPlayer* purse = nullptr;
};

TEST_F(MoneyScreens, ATapOnEachPillSaysWhatTheUnitIsAndHowItBecomesMoney)
{
    OpenMachine1();
    struct Pill
    {
        const char* object;
        const char* title;
        const char* says;
        const char* capture;
    };
    for (const Pill& pill : {Pill{"CoinsLabel", "COINS", "never cashed out", "money-coins-info.png"},
                             Pill{"CashBalance", "GEMS", "not money", "money-gems-info.png"}}) {
        Engine::Button* button = ButtonOf(pill.object);
        ASSERT_NE(button, nullptr) << pill.object;
        button->onClick.Invoke();
        loop->RunFor(0.9);
        const auto [title, text] = TopSimplePopup();
        EXPECT_EQ(title, pill.title) << pill.object;
        EXPECT_NE(text.find(pill.says), std::string::npos) << pill.object << ": " << text;
        EXPECT_TRUE(Capture(pill.capture));
        for (auto* popup :
             PopupFactory::instance()->canvas->gameObject()->GetComponentsInChildren<SimplePopupBehaviour>())
            popup->DisableObject();
        loop->RunFor(0.5);
    }
    // The wallet's tap stays the cash-out: without the minimum it says how far the wallet is.
    ButtonOf("WalletBalance")->onClick.Invoke();
    loop->RunFrames(2);
    NotEnoughMoneyPayoutPopup* notEnough = PopupFactory::instance()->notEnoughMoneyPayoutPopup;
    ASSERT_TRUE(notEnough->gameObject()->activeSelf());
    EXPECT_NE(notEnough->description->text.find("You need at least : $5.00 to withdraw funds."),
              std::string::npos)
        << notEnough->description->text;
    EXPECT_FALSE(notEnough->noAction->gameObject()->activeInHierarchy()) << "one answer: OK";
}

TEST_F(MoneyScreens, ABetThePurseCannotPayIsLoweredAndOnlyAnEmptyPurseIsOutOfCoins)
{
    OpenMachine1();
    Vantor::SlotControls& controls = slot->controls;
    Engine::Button* spin = ButtonOf("SpinButton");
    ASSERT_NE(spin, nullptr);
    CashAdsPopup* offer = PopupFactory::instance()->cashAdsPopup;

    // 1,600 coins at the 10,000 bet: the bet drops to 1,000, nothing is taken, no offer of coins.
    controls.SetMaxLineBet();
    purse->SetCoinsCount(1600);
    slot->SpinPress();
    loop->RunFor(0.5);
    EXPECT_EQ(controls.TotalBet(), 1000);
    EXPECT_EQ(purse->Coins(), 1600);
    EXPECT_FALSE(slot->slotsRunned());
    EXPECT_FALSE(offer->gameObject()->activeSelf());
    EXPECT_FALSE(Vantor::SlotGuiController::NoPopUp()) << "the lowered bet is said";
    EXPECT_TRUE(Capture("out-of-coins-lower-bet.png"));
    loop->RunFor(3.0);
    EXPECT_TRUE(Vantor::SlotGuiController::NoPopUp()) << "the message goes by itself";
    EXPECT_TRUE(spin->interactable);

    // 50 coins, below the smallest bet: out of coins; after NO the SPIN button stays dim until coins come.
    purse->SetCoinsCount(50);
    slot->SpinPress();
    loop->RunFor(0.9);
    ASSERT_TRUE(offer->gameObject()->activeSelf());
    EXPECT_EQ(Title(offer), "OUT OF COINS");
    EXPECT_EQ(purse->Coins(), 50);
    EXPECT_TRUE(Capture("out-of-coins.png"));
    offer->noAction->onClick.Invoke();
    loop->RunFor(0.5);
    EXPECT_FALSE(offer->gameObject()->activeSelf());
    EXPECT_FALSE(spin->interactable);
    EXPECT_TRUE(Capture("out-of-coins-after-no.png"));
    purse->SetCoinsCount(5000);
    loop->RunFrames(2);
    EXPECT_TRUE(spin->interactable);

    // The coin button's offer with coins enough for the bet is not "out of coins".
    PopupFactory::instance()->LaunchAdsForCashPopup();
    loop->RunFrames(2);
    EXPECT_EQ(Title(offer), "FREE COINS");
    EXPECT_FALSE(offer->lowCoinsVisual->activeSelf());
}

TEST_F(MoneyScreens, TheTopBarWritesAmountsInTheChosenLanguage)
{
    Engine::PlayerPrefs::SetString(LocalizationManager::kPreferenceKey, "DE");
    const auto shipped = std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets" / "sheets" / "Data";
    std::filesystem::create_directories(sheets / "Data");
    for (const char* file : {"Localization.csv", "LocalizationBinary.bytes"})
        std::filesystem::copy_file(shipped / file, sheets / "Data" / file);
    OpenMachine1();
    purse->SetCoinsCount(1234567);
    purse->SetDollarCount(0.14f);
    // The purse's label counts up to a new balance as it does with a win.
    const Engine::Label* coins = GameObject::Find("CoinsLabel")->GetComponent<Engine::Label>();
    loop->RunUntil([coins] { return coins->text == "1\u00a0234\u00a0567"; }, 10.0);
    EXPECT_EQ(coins->text, "1\u00a0234\u00a0567") << "coins group by spaces in every language";
    EXPECT_EQ(GameObject::Find("CashBalance")->GetComponentInChildren<Engine::Label>()->text, "0,14");
    EXPECT_TRUE(Capture("top-bar-de.png"));

    ButtonOf("CoinsLabel")->onClick.Invoke();
    loop->RunFor(0.9);
    EXPECT_EQ(TopSimplePopup().first, "MÜNZEN");
}

} // namespace

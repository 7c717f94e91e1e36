// Wins on machine 1 drawn headless to docs/screens: a many-line win mid-count, the same in automatic mode,
// a big win, the free spins' start and end, and the bonus reel's win.
#include "../core/capture_fixture.h"
#include "pinned_stops.h"

#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "slot/controls/bonus_spin_offer.h"
#include "slot/win/free_spins_notice.h"
#include "slot/win/victory_effect.h"
#include "ui/localization_manager.h"

#include "engine/player_prefs.h"
#include "engine/random.h"
#include "slot/slot_controller.h"
#include "slot/slot_player.h"

#include <functional>

namespace {

// Each test readies the machine, pins the reels on a fitting result, spins, waits a set time and
// saves a picture. The pin must come before the spin that is to show it.
class WinCapture : public CaptureTest
{
protected:
    // Stored preferences outlast a test, so they are wiped before and after to give each picture
    // the same starting state.
    WinCapture() { Engine::PlayerPrefs::DeleteAll(); }
    ~WinCapture() override { Engine::PlayerPrefs::DeleteAll(); }

    // Returns null when the machine cannot be entered or drawing cannot start, so callers assert
    // on it before use.
    Vantor::SlotController* Machine()
    {
        if (!EnterMachine1() || !StartDrawing()) return nullptr;
        loop->RunFrames(2);
        Vantor::SlotController* slot = Vantor::SlotController::CurrentSlot();
        // Off by default here. The tests that show free spins turn it on themselves before they
        // spin.
        slot->controls.autoPlayFreeSpins = false;
        slot->rotation.mainRotTime = 0.9f;
        // The extra time grows with the reel's number, for example 0.3 s for slotID 3, so the
        // reels differ by a steady 0.1 s.
        for (Vantor::SlotGroupBehavior* reel : slot->slotGroupsBeh)
            reel->addRotateTime = 0.1f * static_cast<float>(reel->slotID);
        return slot;
    }

    // Pins the reels on the first window (of a fixed draw) whose result the test wants.
    static bool Pin(Vantor::SlotController* i_slot,
                    const std::function<bool(const Vantor::SpinResult&, int64_t)>& i_wanted)
    {
        return PinStops(i_slot, 5, i_wanted);
    }

    bool SpinUntilStopped(Vantor::SlotController* i_slot)
    {
        // A machine that has not spun yet is not running either, so the stops must exist as well.
        // Gives false if 15 s pass first.
        return loop->RunUntil([i_slot] { return i_slot->lastStops().size() > 0 && !i_slot->slotsRunned(); },
                              15.0);
    }
};

TEST_F(WinCapture, AManyLineWinMidCount)
{
    Vantor::SlotController* slot = Machine();
    ASSERT_TRUE(slot);
    // Free spins are ruled out so that no notice covers the win, and the coin limit keeps it well
    // below the range the big win test asks for.
    ASSERT_TRUE(Pin(slot, [](const Vantor::SpinResult& i_result, int64_t i_coins) {
        return i_result.winLinesCount >= 3 && i_result.freeSpins == 0 && i_coins < 1000;
    }));
    slot->SpinPress();
    ASSERT_TRUE(SpinUntilStopped(slot));
    loop->RunFor(0.7);
    EXPECT_TRUE(Capture("machine1-win.png"));
}

TEST_F(WinCapture, AManyLineWinInAutomaticMode)
{
    Vantor::SlotController* slot = Machine();
    ASSERT_TRUE(slot);
    // Asks for four lines where the manual spin asks for three, with the same limits otherwise.
    ASSERT_TRUE(Pin(slot, [](const Vantor::SpinResult& i_result, int64_t i_coins) {
        return i_result.winLinesCount >= 4 && i_result.freeSpins == 0 && i_coins < 1000;
    }));
    slot->controls.AutoSpin_Click();
    ASSERT_TRUE(SpinUntilStopped(slot));
    loop->RunFor(0.7);
    EXPECT_TRUE(Capture("machine1-win-auto.png"));
    slot->controls.ResetAutoSpinsMode();
}

TEST_F(WinCapture, ABigWinMidCount)
{
    Vantor::SlotController* slot = Machine();
    ASSERT_TRUE(slot);
    // The bet is set before the pin, so the search and the spin work with the same bet.
    slot->controls.SetLineBet(2);
    // Takes wins from 3000 up to 19999 coins, the upper limit being excluded.
    ASSERT_TRUE(Pin(slot, [](const Vantor::SpinResult& i_result, int64_t i_coins) {
        return i_result.freeSpins == 0 && i_coins >= 3000 && i_coins < 20000;
    }));
    slot->SpinPress();
    ASSERT_TRUE(SpinUntilStopped(slot));
    loop->RunFor(1.6);
    EXPECT_TRUE(Capture("big-win.png"));
}

TEST_F(WinCapture, FreeSpinsStartAndEnd)
{
    Vantor::SlotController* slot = Machine();
    ASSERT_TRUE(slot);
    slot->controls.autoPlayFreeSpins = true;
    // The pinned result gives no free spins of its own, so it adds none to the three granted by
    // hand below.
    ASSERT_TRUE(Pin(slot, [](const Vantor::SpinResult& i_result, int64_t i_coins) {
        return i_result.winLinesCount >= 1 && i_result.freeSpins == 0 && i_coins < 1000;
    }));
    auto* notice = Engine::GameObject::Find("VictoryCanvas")->GetComponent<Vantor::FreeSpinsNotice>();
    ASSERT_TRUE(notice);
    // The spins are granted before the press, and the notice is expected half a second after it.
    slot->controls.AddFreeSpins(3);
    slot->SpinPress();
    loop->RunFor(0.5);
    ASSERT_TRUE(notice->showing());
    EXPECT_TRUE(Capture("free-spins-start.png"));
    // The amount text is empty while the start notice shows and is filled for the end notice, so
    // it serves as the signal that the free spins are over.
    ASSERT_TRUE(loop->RunUntil([notice] { return !notice->amountText().empty(); }, 60.0));
    loop->RunFor(0.3);
    EXPECT_TRUE(Capture("free-spins-end.png"));
}

TEST_F(WinCapture, TheBonusReelsWin)
{
    Vantor::SlotController* slot = Machine();
    ASSERT_TRUE(slot);
    auto* offer = Engine::GameObject::Find("SlotScreen")->GetComponent<Vantor::BonusSpinOffer>();
    ASSERT_TRUE(offer && offer->bonusSlot);
    ASSERT_TRUE(Pin(slot, [](const Vantor::SpinResult& i_result, int64_t i_coins) {
        return i_result.winLinesCount >= 2 && i_result.freeSpins == 0 && i_coins < 1000;
    }));
    // The bonus reel is a machine of its own and needs its own pin. It has to pay something,
    // because the wait below looks for a payment above zero.
    ASSERT_TRUE(
        Pin(offer->bonusSlot, [](const Vantor::SpinResult&, int64_t i_coins) { return i_coins > 0; }));
    slot->SpinPress();
    ASSERT_TRUE(SpinUntilStopped(slot));
    loop->RunFor(2.5);
    // A bonus spin has to be earned before SpinBonusSlot can report that it started one.
    offer->Earn(1);
    ASSERT_TRUE(offer->SpinBonusSlot());
    ASSERT_TRUE(loop->RunUntil(
        [offer] { return offer->bonusSlot->lastCoinsPaid() > 0 && !offer->bonusSlot->slotsRunned(); }, 15.0));
    loop->RunFor(1.0);
    EXPECT_TRUE(Capture("bonus-reel-win.png"));
}

// The notices and the big win in German, the longest of the shipped languages, at a readable size.
TEST_F(WinCapture, TheNoticesAndTheBigWinInGerman)
{
    // Set after the fixture has wiped the preferences and before the machine is entered, so the
    // texts load in German from the start.
    Engine::PlayerPrefs::SetString("preferredLocale", "DE");
    const auto shipped = std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets" / "sheets" / "Data";
    // The localization data must be in place before Machine runs. copy_file throws if a source is
    // absent or a target already exists, which ends the test early.
    std::filesystem::create_directories(sheets / "Data");
    for (const char* file : {"Localization.csv", "LocalizationBinary.bytes"})
        std::filesystem::copy_file(shipped / file, sheets / "Data" / file);
    Vantor::SlotController* slot = Machine();
    ASSERT_TRUE(slot);
    ASSERT_TRUE(LocalizationManager::exists() && LocalizationManager::instance()->localizationManagerLoaded);
    slot->controls.autoPlayFreeSpins = true;
    ASSERT_TRUE(Pin(slot, [](const Vantor::SpinResult& i_result, int64_t i_coins) {
        return i_result.winLinesCount >= 1 && i_result.freeSpins == 0 && i_coins < 1000;
    }));
    auto* notice = Engine::GameObject::Find("VictoryCanvas")->GetComponent<Vantor::FreeSpinsNotice>();
    ASSERT_TRUE(notice);
    // A frame is drawn first, so the drawn size belongs to the current text. A label set to size
    // 50 may shrink to 30 to fit, but no further.
    const auto readable = [this](const Engine::Label* i_label) {
        Frame();
        EXPECT_GE(i_label->drawnFontSize(), 0.6f * i_label->fontSize) << i_label->text;
    };
    slot->controls.AddFreeSpins(10);
    slot->SpinPress();
    loop->RunFor(0.5);
    EXPECT_EQ(notice->titleText(), "10 FREISPIELE");
    readable(notice->title);
    // Ten free spins have to play out here, against three in the other test, hence the longer
    // limit.
    ASSERT_TRUE(loop->RunUntil([notice] { return !notice->amountText().empty(); }, 120.0));
    EXPECT_EQ(notice->titleText(), "FREISPIEL-GEWINN");
    readable(notice->title);
    EXPECT_TRUE(Capture("free-spins-end-de.png"));
    // Lets the end notice pass before the big win is shown.
    loop->RunFor(3.0);

    Vantor::VictoryEffectController* victory = Vantor::VictoryEffectController::instance();
    // The effect is started directly, so this part needs no pinned win of big win size.
    victory->ShowVictoryEffectAnimation();
    loop->RunFor(0.5);
    const auto* title = Engine::GameObject::Find("BigWinTitle")->GetComponent<Engine::Label>();
    EXPECT_EQ(title->text, "GROSSGEWINN");
    readable(title);
    // Searches the whole captured log, so a localization message from any earlier step of this
    // test fails it too.
    for (const auto& line : Engine::Debug::CapturedLines())
        EXPECT_EQ(line.text.find("[Localization]"), std::string::npos) << line.text;
    Engine::PlayerPrefs::DeleteKey("preferredLocale");
}

} // namespace

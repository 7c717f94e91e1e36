// The spin-history panel on the game scene: its rows and their symbols, the overlay that takes presses,
// the close button and the back key, and a capture of it to look at.
#include "../core/boot_fixture.h"

#include "engine/game_object.h"
#include "engine/headless/headless_display.h"
#include "engine/player_prefs.h"
#include "engine/render/assets.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "slot/history/spin_history_panel.h"
#include "slot/history/spin_history_store.h"
#include "slot/math/machine_definition.h"
#include "slot/slot_controller.h"

#include <cstdlib>

namespace {

using Vantor::SpinHistoryPanel;
using Vantor::SpinHistoryStore;
using Vantor::SpinRecord;

// Boots the machine scene and builds the panel onto its screen. The spin history is one store
// shared by the whole process, so it is closed before and after each test.
class SpinHistoryPanelTest : public BootTest
{
protected:
    SpinHistoryPanelTest()
    {
        Engine::PlayerPrefs::DeleteAll();
        SpinHistoryStore::Shared().Close(); // other tests' spins stay out of this one
    }
    ~SpinHistoryPanelTest() override
    {
        // The loop goes first, so that no further frame can run while the rest is taken down. The
        // screen draws through the display's render device and must go before the display does.
        loop.reset();
        screen.reset();
        SpinHistoryStore::Shared().Close();
        Engine::PlayerPrefs::DeleteAll();
    }

    SpinHistoryPanel* EnterMachineWithPanel()
    {
        WriteShippedSheets();
        StartBoot();
        loop->RunUntil(
            [] {
                return Vantor::SlotController::CurrentSlot() &&
                       Vantor::SlotController::CurrentSlot()->ready();
            },
            5.0);
        slot = Vantor::SlotController::CurrentSlot();
        // A handle on the scene that is already running, through which the panel is added to it
        // after the boot.
        Engine::Scene scene(runtime(), runtime().activeSceneIndex(), runtime().activeSceneName());
        Engine::GameObject* root = Engine::GameObject::Find("SlotScreen");
        EXPECT_NE(root, nullptr);
        return root ? SpinHistoryPanel::Build(scene, root) : nullptr;
    }

    void Spin()
    {
        slot->SpinPress();
        // A failed assertion leaves only this helper and the calling test goes on, with the
        // failure recorded.
        ASSERT_TRUE(loop->RunUntil([this] { return !slot->slotsRunned(); }, 30.0));
        // One more frame lets an open panel take in the finished spin.
        loop->RunFrames(1);
    }

    void Tap(const char* i_object)
    {
        Engine::GameObject* object = Engine::GameObject::Find(i_object);
        ASSERT_NE(object, nullptr) << i_object;
        const Engine::RectF r = object->GetComponent<Engine::RectTransform>()->CanvasRect();
        const Engine::Vec2 center{r.x + r.w / 2, r.y + r.h / 2};
        // Down and up are given a frame each, as a real press would be spread over time.
        Engine::UiInput::PushPointer(Engine::PointerPhase::Down, center);
        loop->RunFrames(1);
        Engine::UiInput::PushPointer(Engine::PointerPhase::Up, center);
        loop->RunFrames(1);
    }

    // Gives "(none)" for a missing row, part or label, so the comparison fails with a readable
    // text instead of following a null pointer.
    static std::string RowText(Engine::GameObject* i_row, const char* i_part)
    {
        Engine::GameObject* part = i_row ? i_row->FindChild(i_part) : nullptr;
        const auto* label = part ? part->GetComponent<Engine::Label>() : nullptr;
        return label ? label->text : "(none)";
    }

    // Every window cell of a row shows the picture of the symbol the record says it stopped on.
    static void ExpectSymbolsOf(Engine::GameObject* i_row, const SpinRecord& i_record)
    {
        ASSERT_NE(i_row, nullptr);
        // One list per reel, read from the first row down; the panel must have a cell for each
        // entry.
        const auto window = SpinHistoryPanel::WindowSymbols(i_record);
        ASSERT_EQ(window.size(), i_record.stops.size());
        for (std::size_t reel = 0; reel < window.size(); ++reel)
            for (std::size_t row = 0; row < window[reel].size(); ++row) {
                // Reel first, then row, both from 0: Symbol2_0 is the first row of the third reel.
                const std::string name = "Symbol" + std::to_string(reel) + "_" + std::to_string(row);
                Engine::GameObject* cell = i_row->FindChild(name);
                Engine::GameObject* icon = cell ? cell->FindChild("Icon") : nullptr;
                const auto* image = icon ? icon->GetComponent<Engine::Image>() : nullptr;
                ASSERT_NE(image, nullptr) << name;
                // The name alone could be wrong on both sides alike, so the picture is also looked
                // for among the assets.
                EXPECT_EQ(image->sprite.name, SpinHistoryPanel::SymbolSprite(i_record, window[reel][row])) << name;
                EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets" /
                                                    (image->sprite.name + ".png")))
                    << image->sprite.name;
            }
    }

    Vantor::SlotController* slot = nullptr;
    // Declared before the screen, which uses its render device; members are destroyed in reverse
    // order, so the screen would go first in any case.
    std::unique_ptr<Engine::HeadlessDisplay> display;
    std::unique_ptr<Engine::Screen> screen;
};

TEST_F(SpinHistoryPanelTest, ListsTheKeptSpinsNewestFirstOverAnOverlayThatTakesPresses)
{
    SpinHistoryPanel* panel = EnterMachineWithPanel();
    ASSERT_TRUE(panel && slot);
    EXPECT_FALSE(panel->isOpen()) << "built closed";
    for (int spin = 0; spin < 12; ++spin)
        Spin();
    // A reference to the live list: after a later spin kept.size() and kept.back() already include
    // it.
    const auto& kept = SpinHistoryStore::Shared().history().spins();
    ASSERT_GE(kept.size(), 12u);

    panel->Open();
    loop->RunFrames(1);
    ASSERT_TRUE(panel->isOpen());
    EXPECT_EQ(panel->rowCount(), static_cast<int>(kept.size()));
    Engine::GameObject* rows = Engine::GameObject::Find("SpinHistoryRows");
    ASSERT_NE(rows, nullptr);
    // Rows run from the newest down, while their numbers count from the oldest. With 12 spins
    // kept, child 0 reads #12 and child 11 reads #1.
    Engine::GameObject* first = rows->GetChild(0);
    // Used only up to the next spin, after which kept.back() is a different record and is asked
    // for again.
    const SpinRecord& newest = kept.back();
    EXPECT_EQ(RowText(first, "Machine"), "#" + std::to_string(kept.size()) + "  Classic Fruit");
    EXPECT_EQ(RowText(first, "Bet"), SpinHistoryPanel::BetText(newest));
    ExpectSymbolsOf(first, newest);
    EXPECT_EQ(RowText(first, "Paid"), SpinHistoryPanel::PaidText(newest));
    EXPECT_EQ(RowText(rows->GetChild(kept.size() - 1), "Machine"), "#1  Classic Fruit");

    // A tap where the spin button lies lands on the overlay: no spin.
    Tap("SpinButton");
    EXPECT_FALSE(slot->slotsRunned());

    // A spin finished while the panel is open shows up at the top.
    Spin();
    // The panel has not been reopened, so the new row must come from the open panel following the
    // store.
    EXPECT_EQ(panel->rowCount(), static_cast<int>(kept.size()));
    ExpectSymbolsOf(rows->GetChild(0), kept.back());

    Engine::UiInput::PushKey(Engine::UiKey::Escape);
    loop->RunFrames(1);
    EXPECT_FALSE(panel->isOpen()) << "the back key closes it";
    panel->Open();
    Tap(SpinHistoryPanel::closeButtonName);
    EXPECT_FALSE(panel->isOpen());
    panel->Close(); // closing a closed panel does nothing
    EXPECT_FALSE(panel->isOpen());
    // The same tap that did nothing above now spins, which shows that it was the open overlay that
    // held it back.
    Tap("SpinButton");
    EXPECT_TRUE(slot->slotsRunned()) << "the game takes presses again";
}

// The texts are made from a record alone, so no scene is booted here.
TEST(SpinHistoryPanelText, SaysWhatWasPlayedAndPaid)
{
    SpinRecord record;
    record.machine = "2";
    record.bet = 5000;
    record.stops = {12, 3, 30, 7, 19};
    record.lines = {1, 2, 3};
    struct Case
    {
        SpinRecord::Paid paid;
        bool freeSpin;
        const char* bet;
        const char* paidText;
    };
    const Case cases[] = {
        {{}, false, "BET 5\u00a0000 \u00b7 3 lines", "no win"},
        {{12500, 0.05, 0, Vantor::JackPotType::None},
         false,
         "BET 5\u00a0000 \u00b7 3 lines",
         "WIN 12\u00a0500 + $0.05"},
        {{300, 0, 1, Vantor::JackPotType::None}, true, "FREE SPIN \u00b7 3 lines", "WIN 300 + 1 FREE SPIN"},
        {{0, 0, 6, Vantor::JackPotType::None}, false, "BET 5\u00a0000 \u00b7 3 lines", "6 FREE SPINS"},
    };
    for (const Case& c : cases) {
        record.paid = c.paid;
        record.freeSpin = c.freeSpin;
        EXPECT_EQ(SpinHistoryPanel::BetText(record), c.bet);
        EXPECT_EQ(SpinHistoryPanel::PaidText(record), c.paidText);
    }
    EXPECT_EQ(SpinHistoryPanel::MachineText(record), "Jewel Treasure");
    EXPECT_EQ(SpinHistoryPanel::StopsText(record), "stops 12 3 30 7 19");
}

TEST(SpinHistoryPanelText, ShowsTheWindowTheStopsMadeAndNothingForWhatARecordCannotTell)
{
    SpinRecord record;
    record.machine = "1";
    struct Case
    {
        const char* name;
        std::vector<std::vector<int>> strips;
        std::vector<int> stops;
        std::vector<std::vector<int>> window;
        // Empty by default, so the cases that place no wilds can leave it out.
        std::vector<Vantor::PlacedSymbol> wilds = {};
    };
    // First case: stop 3 on a strip of four gives 3, then wraps to 0 and 1. A stop of 3 on a strip
    // of three, a stop of -1, an empty strip and a missing stop each fill their reel with -1. In
    // the last case {0, 1, 6} puts symbol 6 on reel 0, row 1, turning 0 1 2 into 0 6 2; the others
    // name an unknown reel, a row below the window and a reel that is not there, and are ignored.
    const Case cases[] = {
        {"rows read down the strip from the stop, wrapping",
         {{0, 1, 2, 3}, {4, 5, 6}},
         {3, 1},
         {{3, 0, 1}, {5, 6, 4}}},
        {"a stop off its strip", {{0, 1, 2}, {4, 5, 6}}, {3, -1}, {{-1, -1, -1}, {-1, -1, -1}}},
        {"an empty strip, a missing stop", {{}, {1, 2}}, {0}, {{-1, -1, -1}, {-1, -1, -1}}},
        {"the boost's wilds in their cells, none off the window or on a reel it cannot tell",
         {{0, 1, 2, 3}, {4, 5, 6}},
         {0, -1},
         {{0, 6, 2}, {-1, -1, -1}},
         {{0, 1, 6}, {1, 0, 6}, {0, 3, 6}, {2, 0, 6}}},
    };
    for (const Case& c : cases) {
        record.strips = c.strips;
        record.stops = c.stops;
        record.wilds = c.wilds;
        EXPECT_EQ(SpinHistoryPanel::WindowSymbols(record), c.window) << c.name;
    }

    const auto& machine1 = Vantor::MachineDefinition::Machine1();
    EXPECT_EQ(SpinHistoryPanel::SymbolSprite(record, 0), "art/symbols/machine1/" + machine1.iconNames[0]);
    // -1 is what WindowSymbols gives for an unknown cell, and SymbolCount() is the first index
    // past the end; both yield no picture, as does a machine id that is not known.
    EXPECT_EQ(SpinHistoryPanel::SymbolSprite(record, -1), "");
    EXPECT_EQ(SpinHistoryPanel::SymbolSprite(record, machine1.SymbolCount()), "");
    record.machine = "2";
    EXPECT_EQ(SpinHistoryPanel::SymbolSprite(record, 1),
              "art/symbols/machine2/" + Vantor::MachineDefinition::Machine2().iconNames[1]);
    record.machine = "bonus";
    EXPECT_EQ(SpinHistoryPanel::SymbolSprite(record, 0),
              "art/symbols/bonus/" + Vantor::MachineDefinition::BonusMachine().iconNames[0]);
    record.machine = "9";
    EXPECT_EQ(SpinHistoryPanel::SymbolSprite(record, 0), "");
}

TEST_F(SpinHistoryPanelTest, CapturedOpenOverTheMachine)
{
    SpinHistoryPanel* panel = EnterMachineWithPanel();
    ASSERT_TRUE(panel && slot);
    panel->Open();
    loop->RunFrames(1);
    EXPECT_TRUE(Engine::GameObject::Find("SpinHistoryEmpty")) << "an empty history says so";
    // The panel stays open during these spins, so the notice for an empty history has to disappear
    // without a reopening.
    for (int spin = 0; spin < 14; ++spin)
        Spin();
    EXPECT_FALSE(Engine::GameObject::Find("SpinHistoryEmpty"));

    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    Engine::Assets::SetRoot(std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets");
    display = std::make_unique<Engine::HeadlessDisplay>(Engine::Vec2{540, 960});
    ASSERT_TRUE(display->ready());
    screen = std::make_unique<Engine::Screen>(runtime(), *display->renderDevice());
    // Frames now pass without drawing, and the picture is made by the explicit call below, just
    // before it is read.
    screen->drawEveryFrame = false;
    loop->RunFrames(2);
    screen->DrawIfNotDrawn();
    const std::optional<Engine::FramePixels> frame = display->renderDevice()->ReadFrame();
    ASSERT_TRUE(frame);
    // The overlay dims the machine beside the panel; the panel's rows are lit.
    const Engine::Color beside = frame->At(4, 480);
    EXPECT_LT((beside.r + beside.g + beside.b) / 3, 0.25f);
    screen->DrawIfNotDrawn();
    // Writes into the source tree, so each run replaces the picture kept with the docs.
    EXPECT_TRUE(display->renderDevice()->CapturePng(std::filesystem::path(REELVAULT_SOURCE_DIR) / "docs" /
                                                    "screens" / "spin-history.png"));
}

} // namespace

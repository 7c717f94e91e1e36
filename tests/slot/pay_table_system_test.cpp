// The pay table: one page at a time with wrapping both ways, the buttons that open it on both machines,
// the pays at the player's bet, and the return to player as slotmath gives it.
#include "../core/capture_fixture.h"
#include "run_command.h"
#include "slot_fixture.h"

#include "core/scene_index.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "slot/paytable/machine_return.h"
#include "slot/paytable/pay_table_pages.h"
#include "slot/paytable/pay_table_system.h"
#include "ui/localization_manager.h"
#include "ui/money_text.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <limits>

using Vantor::PayTable_System;

namespace {

// Checks the pay table at three depths. The paging tests build a bare system over empty pages and
// watch how the pages follow currentPage from frame to frame. The return tests call the exact
// count directly, with functions that hand it shipped, edited or absent sheets. The screen tests
// open the table inside the real machine scenes through its buttons, then compare the label texts
// with pay units worked out here and with figures from a separate slotmath process. In the scene
// tests frames have to run between most actions and their checks, since pages, scenes and popups
// change over time.
class PayTablePaging : public BootTest
{
protected:
    // A pay table of i_pages empty pages in a scene of its own; its window has no popup behind it.
    PayTable_System* Build(int i_pages)
    {
        ResetWorld();
        // The scene builder captures nothing, so these statics carry the page count in and the
        // component out. The returned pointer belongs to the newest build; a pointer from an
        // earlier call must not be used after the next one.
        static PayTable_System* built = nullptr;
        static int pageCount = 0;
        pageCount = i_pages;
        runtime().RegisterScene(7, "PayTablePaging", [](Engine::Scene& i_scene) {
            Engine::GameObject* canvas = i_scene.CreateObject("PopupCanvas");
            canvas->AddComponent<Engine::RectTransform>()->Stretch();
            canvas->AddComponent<Engine::Canvas>();
            Engine::GameObject* system = i_scene.CreateObject("PayTable", canvas);
            Engine::GameObject* window = i_scene.CreateObject("Window", system);
            // The table starts closed. Page checks still work under a hidden window because they
            // read each page's own active flag, not whether it is visible on screen.
            window->SetActive(false);
            built = system->AddComponent<PayTable_System>();
            for (int page = 0; page < pageCount; ++page)
                built->pages.push_back(i_scene.CreateObject("Page" + std::to_string(page), window));
        });
        loop->Start(7);
        loop->RunFrames(1);
        return built;
    }
    static std::vector<int> ActivePages(const PayTable_System* i_system)
    {
        std::vector<int> active;
        for (size_t page = 0; page < i_system->pages.size(); ++page)
            if (i_system->pages[page]->activeSelf()) active.push_back(static_cast<int>(page));
        return active;
    }
};

TEST_F(PayTablePaging, NextAndPrevWrapBothWaysAndOnlyTheCurrentPageIsActive)
{
    // With 4 pages, next from 3 gives 0 and prev from 0 gives 3. A single page turns to itself in
    // both directions, so 0 stays 0.
    struct Case
    {
        int pages, from;
        bool next;
        int to;
    } cases[] = {
        {4, 3, true, 0},  {4, 0, false, 3}, // the wraps
        {4, 1, true, 2},  {4, 2, false, 1}, {1, 0, true, 0}, {1, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, from " + std::to_string(c.from) +
                     (c.next ? " next" : " prev"));
        PayTable_System* system = Build(c.pages);
        // The page is set directly, without NextPage or PrevPage, and one frame later the active
        // flags must match. This shows that the flags are derived from currentPage and need a
        // frame to catch up.
        system->currentPage = c.from;
        loop->RunFrames(1);
        EXPECT_EQ(ActivePages(system), std::vector<int>{c.from});
        c.next ? system->NextPage() : system->PrevPage();
        loop->RunFrames(1);
        EXPECT_EQ(system->currentPage, c.to);
        EXPECT_EQ(ActivePages(system), std::vector<int>{c.to});
    }
    // A page switched on by other code is switched off again by the next frame.
    PayTable_System* system = Build(3);
    system->pages[2]->SetActive(true);
    loop->RunFrames(1);
    EXPECT_EQ(ActivePages(system), std::vector<int>{0});
    // Without pages there is nothing to turn to.
    system = Build(0);
    // A wrap over a count of 0 has no valid index, so both calls have to leave currentPage at 0
    // rather than compute one.
    system->NextPage();
    system->PrevPage();
    EXPECT_EQ(system->currentPage, 0);
}

TEST_F(PayTablePaging, ShowAndHideTheFirstChild)
{
    PayTable_System* system = Build(2);
    // Showing works on the first child of the system's object, so the window must stay child 0 in
    // any scene that holds a pay table. No frame runs between the calls and the checks: here both
    // take effect at once.
    Engine::GameObject* window = system->gameObject()->GetChild(0);
    system->ShowPayTable();
    EXPECT_TRUE(window->activeSelf());
    EXPECT_TRUE(system->IsShown());
    system->HidePayTable();
    EXPECT_FALSE(window->activeSelf());
}

TEST(MachineReturn, IsCountedAgainForEditedSheetsAndRefusedWithoutThem)
{
    // The bonus reel: 24 stops, so its count is instant. Shipped, a spin pays 250 coins on average.
    const Vantor::MachineDefinition& bonus = Vantor::MachineDefinition::BonusMachine();
    std::optional<Vantor::ReturnFigures> figures =
        Vantor::ExactMachineReturn(bonus, SlotTest::ShippedSheet, Vantor::SheetSet::Regular);
    ASSERT_TRUE(figures);
    // An average of 250 over 24 stops means that the stops together pay 6,000 coins.
    EXPECT_DOUBLE_EQ(figures->coinsPerSpin, 250.0);
    // Star (2 of the 24 stops) paying 2,000 instead of 1,000 adds 1,000 x 2 / 24 a spin.
    const Vantor::SheetSource edited = [](const std::string& i_name) {
        // The edit is made on the rows this call received, and other sheets pass through
        // unchanged, so a difference in the result can come only from the Star pay.
        std::optional<std::vector<CSVData>> rows = SlotTest::ShippedSheet(i_name);
        if (rows && i_name == "Bonus")
            for (CSVData& row : *rows)
                if (row.GetData("Symbol 1") == std::optional<std::string>("Star")) row.Set("Pay Coins", "2000");
        return rows;
    };
    figures = Vantor::ExactMachineReturn(bonus, edited, Vantor::SheetSet::Regular);
    ASSERT_TRUE(figures);
    // The stops now pay 6,000 + 2 x 1,000 = 8,000 coins, and 8,000 / 24 is about 333.33. That has
    // no exact binary form, hence the tolerance.
    EXPECT_NEAR(figures->coinsPerSpin, 250.0 + 2000.0 / 24, 1e-9);

    std::string error;
    // This source has no sheet under any name. The count must then come back empty with a reason
    // in the error text, not as a return of zero.
    const Vantor::SheetSource none = [](const std::string&) { return std::optional<std::vector<CSVData>>(); };
    EXPECT_FALSE(Vantor::ExactMachineReturn(bonus, none, Vantor::SheetSet::Regular, &error));
    EXPECT_FALSE(error.empty());
}

TEST(MachineReturn, ShowsTwoDecimalsInTheLanguagesMark)
{
    // The ratio is shown as a percentage rounded to two decimals: 1.079085 is 107.9085 %, shown as
    // 107,91% in Spanish. Trailing zeros stay, and an infinite ratio becomes two dashes instead of
    // a number.
    const struct
    {
        double rtp;
        const char* language;
        const char* shown;
    } cases[] = {
        {0.952424, "EN-US", "95.24%"}, {0.952424, "DE", "95,24%"}, {1.079085, "ES", "107,91%"},
        {0.95, "EN-US", "95.00%"},     {std::numeric_limits<double>::infinity(), "EN-US", "--"},
    };
    for (const auto& c : cases) EXPECT_EQ(Vantor::ReturnText(c.rtp, c.language), c.shown) << c.rtp << " " << c.language;
}

class PayTableScreens : public CaptureTest
{
protected:
    // The localization files must be in the test's sheets folder before the machine is entered.
    // The last wait is needed because the tests compare label texts. A fatal failure here makes
    // GoogleTest skip the test body.
    void SetUp() override
    {
        const auto shipped = std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets" / "sheets" / "Data";
        std::filesystem::create_directories(sheets / "Data");
        // Without a copy option, copy_file throws if the target exists, so this relies on a sheets
        // folder that does not hold these files yet.
        for (const char* file : {"Localization.csv", "LocalizationBinary.bytes"})
            std::filesystem::copy_file(shipped / file, sheets / "Data" / file);
        ASSERT_TRUE(EnterMachine1());
        ASSERT_TRUE(StartDrawing());
        ASSERT_TRUE(loop->RunUntil([] { return LocalizationManager::instance()->localizationManagerLoaded; }, 2.0));
    }
    void EnterMachine2()
    {
        Engine::SceneManager::LoadScene(static_cast<int>(SceneIndex::Gameplay));
        // The scene name is tested along with the controller, because machine 1's controller may
        // still be the current one, and ready, just after the load is requested.
        ASSERT_TRUE(loop->RunUntil(
            [] {
                return Engine::SceneManager::GetActiveSceneName() == "Gameplay" &&
                       Vantor::SlotController::CurrentSlot() && Vantor::SlotController::CurrentSlot()->ready();
            },
            5.0));
        loop->RunFrames(2);
    }
    // Invokes the click handler directly, without a pointer, so it does not prove that the button
    // is visible or can be hit. A missing button ends only this helper; the calling test carries
    // on with its own checks.
    static void Press(const char* i_name)
    {
        Engine::GameObject* found = Engine::GameObject::Find(i_name);
        ASSERT_NE(found, nullptr) << i_name;
        found->GetComponent<Engine::Button>()->onClick.Invoke();
    }
    // Looked up afresh on each call, because the pages belong to the current scene's pay table and
    // a stored pointer would not follow a change of machine.
    static Vantor::PayTablePages* Pages()
    {
        return PayTable_System::instance()->gameObject()->GetComponent<Vantor::PayTablePages>();
    }
    // Follows the names from parent to child, so {"Row0", "Pays5"} means Pays5 inside Row0. Once a
    // step is missing, null is carried to the end and "(none)" comes back, so the caller sees a
    // text mismatch instead of a crash.
    static std::string TextOf(Engine::GameObject* i_page, std::initializer_list<const char*> i_path)
    {
        Engine::GameObject* at = i_page;
        for (const char* name : i_path)
            at = at ? at->FindChild(name) : nullptr;
        const Engine::Label* label = at ? at->GetComponent<Engine::Label>() : nullptr;
        return label ? label->text : "(none)";
    }
    // A figure of slotmath's exact count of the shipped sheets, as a designer asks for it.
    static double SlotmathFigure(const char* i_machine, bool i_ftue, const char* i_figure)
    {
        const std::string command = std::string(REELVAULT_BINARY_DIR) + "/slotmath --sheets '" + REELVAULT_SOURCE_DIR +
                                    "/assets/sheets' --machine " + i_machine + (i_ftue ? " --ftue" : "") +
                                    " --exact --json";
        int status = 0;
        const std::string output = RunCommand(command, status);
        EXPECT_EQ(status, 0) << output;
        // The last argument turns parse exceptions off; bad output gives a discarded value, which
        // is tested before any field is read.
        const nlohmann::json figures = nlohmann::json::parse(output, nullptr, false);
        if (figures.is_discarded() || !figures.contains("exactFigures")) {
            // ASSERT macros need a function returning void, so the failure is recorded here and -1
            // is returned to let the test go on.
            ADD_FAILURE() << output;
            return -1;
        }
        return figures["exactFigures"][i_figure].get<double>();
    }

    // Opens the pay table with i_button, captures every page, turns past the last back to the first, and
    // checks the return page against slotmath.
    void CheckMachine(const char* i_key, const char* i_button)
    {
        SCOPED_TRACE(std::string("machine ") + i_key);
        Press(i_button);
        loop->RunFor(0.6);
        PayTable_System* system = PayTable_System::instance();
        ASSERT_TRUE(system->IsShown());
        EXPECT_EQ(system->currentPage, 0);
        for (size_t page = 0; page < system->pages.size(); ++page) {
            // NextPageButton is pressed once per page, also on the last, so n pages take n presses
            // and the final press is the wrap. Stopping at the first mismatch avoids saving a page
            // under another page's name.
            ASSERT_EQ(system->currentPage, static_cast<int>(page));
            loop->RunFor(0.2);
            const std::string name = std::string("pay-table-m") + i_key + "-p" + std::to_string(page + 1) + ".png";
            EXPECT_TRUE(Capture(name.c_str()));
            Press("NextPageButton");
        }
        loop->RunFrames(1);
        EXPECT_EQ(system->currentPage, 0) << "past the last page comes the first";
        for (Vantor::SheetSet set : {Vantor::SheetSet::Regular, Vantor::SheetSet::Ftue}) {
            const double rtp = SlotmathFigure(i_key, set == Vantor::SheetSet::Ftue, "rtp");
            // Both sides are compared as formatted text, so they have to agree to the two decimals
            // a player sees, not to the last bit.
            EXPECT_EQ(Pages()->ShownReturn(set), Vantor::ReturnText(rtp, "EN-US")) << Vantor::SheetSetName(set);
        }
        // A machine without a bonus page skips this check. The average is rounded to whole coins
        // before it is formatted, as the label shows no fraction.
        if (Vantor::PayTablePages* pages = Pages(); pages->bonusPage) {
            const double coins = SlotmathFigure("bonus", false, "coinsPerSpin");
            EXPECT_EQ(TextOf(pages->bonusPage, {"Average"}),
                      "A spin of the bonus reel pays " + MoneyText::Coins(std::llround(coins)) + " coins on average");
        }
        Press("CloseButton");
        loop->RunFor(0.6);
        EXPECT_FALSE(system->IsShown());
    }
};

TEST_F(PayTableScreens, EveryPageOfBothMachinesShowsAndTheReturnIsSlotmaths)
{
    CheckMachine("1", "PayTableInfoButton");
    EnterMachine2();
    CheckMachine("2", "PayTableButton");
    // The other ways to it on machine 2: the info button and the symbol in the corner.
    for (const char* button : {"PayTableInfoButton", "PayTableSymbol"}) {
        Press(button);
        loop->RunFor(0.6);
        EXPECT_TRUE(PayTable_System::instance()->IsShown()) << button;
        // Closed before the next button is tried; otherwise its check could pass on a table that
        // was still open.
        PayTable_System::instance()->HidePayTable();
        loop->RunFor(0.6);
    }
}

TEST_F(PayTableScreens, PaysAreCoinsAtThePlayersBet)
{
    Vantor::SlotControls& controls = Vantor::SlotController::CurrentSlot()->controls;
    for (const auto& [step, bet] : {std::pair{0, 100}, std::pair{1, 500}}) {
        controls.SetLineBet(step);
        ASSERT_EQ(controls.TotalBet(), bet);
        // The bet is set before the table opens, and the table is closed at the end of each pass,
        // so the second pass opens it anew at the new bet.
        PayTable_System::instance()->ShowPayTable();
        loop->RunFor(0.6);
        // Machine 1's pay units: five cherries 88, three bars 53, three scatters 20 (+ 5 free spins); 10 units
        // are the bet back.
        const int factor = bet / 10;
        Vantor::PayTablePages* pages = Pages();
        // At bet 100 the factor is 10 and five cherries pay 880 coins; at bet 500 it is 50 and
        // they pay 4,400.
        EXPECT_EQ(TextOf(pages->symbolsPage, {"Row0", "Pays5"}), "5x  " + MoneyText::Coins(88 * factor));
        EXPECT_EQ(TextOf(pages->symbolsPage, {"Row5", "Pays3"}), "3x  " + MoneyText::Coins(53 * factor));
        EXPECT_EQ(TextOf(pages->symbolsPage, {"Hint"}),
                  "Coins per line at BET " + MoneyText::Coins(bet) + ", counted from the left");
        // Only the coins grow with the bet, from 200 to 1,000; the 5 free spins stay the same.
        EXPECT_EQ(TextOf(pages->featuresPage, {"Scatter", "Text2"}),
                  "3 anywhere: " + MoneyText::Coins(20 * factor) + " coins + 5 free spins");
        PayTable_System::instance()->HidePayTable();
        loop->RunFor(0.6);
    }
}

} // namespace

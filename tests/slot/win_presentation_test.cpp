// How a win is shown: the symbol show line by line, then jackpot and scatter, repeating until cancelled;
// which effect a symbol plays; the effects' draw order and counts; the lines' flashing and burning.
#include "../engine/engine_test_fixture.h"
#include "slot_fixture.h"

#include "core/game_settings.h"
#include "engine/render/screen.h"
#include "engine/render/transform.h"
#include "engine/sprites/sprite_renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "slot/reels/slot_symbol.h"
#include "slot/slot_controller.h"
#include "slot/tween/tween_simple.h"
#include "slot/win/line_behavior.h"
#include "slot/win/win_controller.h"
#include "slot/win/win_symbol_behavior.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Vantor::EWinSymbolBehaviorKind;
using Vantor::LineBehavior;
using Vantor::SlotSymbol;
using Vantor::WinData;
using Vantor::WinSymbolBehavior;
using Vantor::WinSymbolBehaviorTemplate;

// These tests drive the win presentation by hand: they put wins on lines and cells, start a show
// and step a manual clock, then read what is visible at chosen moments. WinController runs the
// passes over the winning lines, the jackpot and the scatter; each LineBehavior owns a win and a
// renderer, and each SlotSymbol holds at most one win effect, picked by tag from templates. The
// WinShow fixture wires these together, so a test only sets the wins or templates it needs before
// it starts anything. Tweens and the draw order counter are static, so they are cleared or reset
// for the next test.
WinSymbolBehaviorTemplate Template(std::string i_tag, EWinSymbolBehaviorKind i_kind, int i_count = 1)
{
    WinSymbolBehaviorTemplate entry;
    entry.winTag = std::move(i_tag);
    entry.kind = i_kind;
    entry.count = i_count;
    return entry;
}

// A machine's presentation without its math: the window cells, the three lines of the small machine and
// their renderers, on the manual clock.
class WinShow : public EngineTest
{
protected:
    WinShow()
    {
        // The slot keeps the address of this member, so the definition has to live as long as the
        // fixture and can't be a local of the constructor.
        machine = SlotTest::SmallMachine();
        settings = Engine::GameObject::Create("GameSettings")->AddComponent<GameSettings>();
        Engine::GameObject* object = Engine::GameObject::Create("Slot");
        slot = object->AddComponent<Vantor::SlotController>();
        slot->machine = &machine;
        slot->winSymbolBehaviors = {Template("spritescale", EWinSymbolBehaviorKind::Scale)};
        win = object->AddComponent<Vantor::WinController>();
        win->slot = slot;
        // One second for each step of the show is what the tests' sampling times rest on: half a
        // second in is the middle of the first step, one and a half the middle of the second.
        win->lineWinShowTime = 1.0f;
        lines = object->AddComponent<Vantor::LinesController>();
        lines->slot = slot;
        lines->winController = win;
        lines->slotLineRendererTemplate = Vantor::SlotLineRendererTemplate{};
        // The controllers point at each other, so all three must exist and be linked before the
        // first frame runs.
        win->linesController = lines;
        slot->winController = win;
        // The components get two frames to start before a test uses the lines and their cells.
        loop->RunFrames(2);
    }
    // Tweens are held statically and not by the fixture. One left running could call back into
    // objects of a finished test.
    ~WinShow() override { Vantor::SimpleTween::ForceCancelAll(); }

    // Reels run from 0 to 4 from the left and rows from 0 to 2, row 2 being the lowest in the
    // window.
    SlotSymbol* Cell(int i_reel, int i_row) { return win->Symbol(i_reel, i_row); }
    LineBehavior& Line(int i_index) { return *lines->Lines[static_cast<size_t>(i_index)]; }

    // Gives line i_index a win on its first i_cells cells.
    void WinOnLine(int i_index, int i_cells, int64_t i_pay)
    {
        // The win is built afresh and replaces an earlier one on the line. i_cells may be at most
        // the number of the line's cells, five here, since the index isn't checked.
        WinData data;
        for (int reel = 0; reel < i_cells; ++reel)
            data.symbols.push_back(Line(i_index).rayCasters[static_cast<size_t>(reel)]);
        data.pay = i_pay;
        Line(i_index).win = data;
    }

    static bool Playing(const std::vector<SlotSymbol*>& i_cells)
    {
        for (const SlotSymbol* cell : i_cells)
            if (!cell->winObject()) return false;
        return true;
    }
    // Which of the named groups play at this moment, e.g. "line0 jackpot".
    std::string Showing()
    {
        std::string shown;
        // The space goes in only before a second or later name, so the result compares exactly
        // with a text such as "jackpot scatter". The order is that of the calls below, not the
        // order in which the groups started.
        const auto note = [&shown](bool i_on, const char* i_name) {
            if (i_on) shown += (shown.empty() ? "" : " ") + std::string(i_name);
        };
        note(Playing(Line(0).win->symbols), "line0");
        note(Playing(Line(2).win->symbols), "line2");
        note(Playing(win->jackPotWinSymbols), "jackpot");
        note(Playing(win->scatterWinSymbols), "scatter");
        return shown;
    }
    // Counts over the whole window of 15 cells, so it also finds an effect on a cell that belongs
    // to no win.
    int WinObjects()
    {
        int count = 0;
        for (int reel = 0; reel < 5; ++reel)
            for (int row = 0; row < 3; ++row)
                count += Cell(reel, row)->winObject() ? 1 : 0;
        return count;
    }

    Vantor::MachineDefinition machine;
    GameSettings* settings = nullptr;
    Vantor::SlotController* slot = nullptr;
    Vantor::WinController* win = nullptr;
    Vantor::LinesController* lines = nullptr;
};

TEST_F(WinShow, LinesPlayOneAfterTheOtherThenJackpotThenScatterAndTheShowRepeatsWithoutCallbacks)
{
    ASSERT_EQ(lines->LinesCount(), 3);
    WinOnLine(0, 3, 40);
    WinOnLine(2, 4, 90);
    win->jackPotWinSymbols = {Cell(3, 1)};
    // The scatter cells are on the last reel, which wins of three and four cells don't reach, so a
    // playing line can't be mistaken for the scatter.
    win->scatterWinSymbols = {Cell(4, 0), Cell(4, 2)};
    win->useScatter = true;
    std::vector<int64_t> linePays;
    int jackpots = 0, scatters = 0, completes = 0;
    win->WinEffectsShow(false, false);
    // The scatter callback is passed before the jackpot callback, although the jackpot plays
    // first. Swapping the two lambdas would still compile.
    win->WinSymbolShow(
        true, [&](const WinData& i_win) { linePays.push_back(i_win.pay); }, [&] { ++scatters; },
        [&] { ++jackpots; }, [&] { ++completes; });

    // The checks fall in the middle of the one-second steps, at 0.5, 1.5, 2.5, 3.5 and 4.5
    // seconds, so a frame more or less at a step's edge doesn't matter.
    loop->RunFor(0.5);
    EXPECT_EQ(Showing(), "line0");
    EXPECT_TRUE(Line(0).sLR->isFlashing()) << "the playing line flashes";
    EXPECT_TRUE(Line(0).sLR->lineVisible());
    loop->RunFor(1.0);
    EXPECT_EQ(Showing(), "line2");
    EXPECT_EQ(linePays, std::vector<int64_t>{40});
    EXPECT_FALSE(Line(0).sLR->lineVisible()) << "a line played is hidden again";
    EXPECT_FALSE(Line(0).sLR->isFlashing());
    EXPECT_TRUE(Line(0).IsWinTweenComplete);
    loop->RunFor(1.0);
    EXPECT_EQ(Showing(), "jackpot");
    EXPECT_EQ(linePays, (std::vector<int64_t>{40, 90}));
    loop->RunFor(1.0);
    EXPECT_EQ(Showing(), "jackpot scatter") << "the jackpot's effects stay until the pass starts over";
    EXPECT_EQ(jackpots, 1);
    EXPECT_EQ(completes, 0) << "the cycle goes on only after the whole pass";
    loop->RunFor(1.0);
    // At 4.5 seconds the fourth step has ended, so the scatter and the completion have both been
    // reported, and the second pass is already on its first line.
    EXPECT_EQ(scatters, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Showing(), "line0") << "the show starts over";

    // A pass has four steps and so takes about four seconds. Eight more seconds reach 12.5, enough
    // for the second and third pass to have started.
    loop->RunFor(8.0);
    EXPECT_EQ(linePays.size(), 2u) << "the repeats call nobody";
    // One call each from the first pass makes three; a repeat that called back would raise the
    // sum.
    EXPECT_EQ(jackpots + scatters + completes, 3);
    EXPECT_GE(win->passesStarted(), 3);

    win->WinShowCancel();
    EXPECT_EQ(WinObjects(), 0);
    // The count is taken after the cancel and compared after six seconds, longer than a whole
    // pass, so a timer left over from any step would have run out by then.
    const int passes = win->passesStarted();
    loop->RunFor(6.0);
    EXPECT_EQ(WinObjects(), 0) << "late timers of the cancelled show start nothing";
    EXPECT_EQ(win->passesStarted(), passes);
}

TEST_F(WinShow, AShowWithNothingToPlayEndsOnceInsteadOfCyclingForever)
{
    // The line does have a win, but one with no symbols, so the show must look at the cells and
    // not just at whether a win is set.
    Line(1).win = WinData{}; // a win without cells
    int completes = 0;
    win->WinSymbolShow(false, nullptr, nullptr, nullptr, [&] { ++completes; });
    // No frame has run yet: an empty show completes inside the call itself. The caller must be
    // ready for its callback before WinSymbolShow returns.
    EXPECT_EQ(completes, 1);
    loop->RunFor(1.0);
    EXPECT_EQ(win->passesStarted(), 1);
}

TEST_F(WinShow, WinEffectsShowLightsOnlyTheWinningLinesAndSparklesTheirSymbols)
{
    // The fixture leaves the particles template unset, so a test that looks for sparkles has to
    // supply one first.
    slot->particlesStars = Vantor::ParticlesTemplate{};
    WinOnLine(1, 3, 10);
    win->WinEffectsShow(true, true);
    EXPECT_TRUE(Line(1).sLR->lineVisible());
    EXPECT_TRUE(Line(1).sLR->isFlashing());
    EXPECT_FALSE(Line(0).sLR->lineVisible());
    for (SlotSymbol* cell : Line(1).win->symbols)
        EXPECT_NE(cell->particlesObject(), nullptr);
    EXPECT_EQ(Cell(4, 1)->particlesObject(), nullptr) << "the line's fourth cell is not part of the win";

    // Switching the effects off ends the flashing and removes the particles at once, with no frame
    // between. Hiding the line is a step of its own, done by HideAllLines().
    win->WinEffectsShow(false, false);
    EXPECT_FALSE(Line(1).sLR->isFlashing());
    for (SlotSymbol* cell : Line(1).win->symbols)
        EXPECT_EQ(cell->particlesObject(), nullptr);
    win->HideAllLines();
    EXPECT_FALSE(Line(1).sLR->lineVisible());
}

// The lookup goes through the symbol's own list and then the shared one, and takes the first entry
// whose tag contains the asked text. The own list may be null, and no match gives null.
TEST(WinSymbolTemplates, TheFirstTagContainingTheAskedOnePrivateTemplatesFirst)
{
    const auto tag = [](std::string i_tag) {
        return Template(std::move(i_tag), EWinSymbolBehaviorKind::Scale);
    };
    const std::vector<WinSymbolBehaviorTemplate> none;
    // The order matters: "big-spritescale" stands before the exact "spritescale", so a search that
    // preferred equal tags would choose differently and fail.
    const std::vector<WinSymbolBehaviorTemplate> shared{tag("spriteblink"), tag("big-spritescale"),
                                                        tag("spritescale")};
    const std::vector<WinSymbolBehaviorTemplate> own{tag("jump"), tag("spritescale-own")};
    const std::vector<WinSymbolBehaviorTemplate> ownOther{tag("jump")};
    struct Case
    {
        const std::vector<WinSymbolBehaviorTemplate>* own;
        const std::vector<WinSymbolBehaviorTemplate>* shared;
        std::string asked;
        std::string chosen; // empty: none
    };
    // The row asking for "blink" has an own list in which nothing fits, so the search must go on
    // to the shared list instead of stopping at the first list that exists.
    const Case cases[] = {
        {nullptr, &shared, "spritescale", "big-spritescale"}, // a longer tag that contains it, first in order
        {&own, &shared, "spritescale", "spritescale-own"},    // the symbol's own list first
        {&ownOther, &shared, "spritescale", "big-spritescale"},
        {&own, &shared, "blink", "spriteblink"},
        {&own, &none, "wiggle", ""},
        {nullptr, &shared, "SpriteScale", ""}, // tags are matched as written
    };
    for (const Case& c : cases) {
        const WinSymbolBehaviorTemplate* found = SlotSymbol::FindTemplate(c.own, *c.shared, c.asked);
        // A null result is read as the empty text, which lets the rows without a match share this
        // comparison.
        EXPECT_EQ(found ? found->winTag : "", c.chosen) << c.asked;
    }
}

TEST_F(WinShow, AShowWinObjectReplacesTheLastOneAndAnUnknownTagShowsNothing)
{
    SlotSymbol* cell = Cell(0, 0);
    cell->IconID = 3;
    // The own template is of another kind than the shared one, so the type of the effect shows
    // which list was used. The tag contains "spritescale" and so answers the same request.
    slot->iconWinBehaviors[3] = {Template("spritescale-own", EWinSymbolBehaviorKind::Blink)};
    cell->ShowWinObject("spritescale");
    ASSERT_NE(cell->winObject(), nullptr);
    EXPECT_NE(dynamic_cast<Vantor::WinSpriteBlinkBehavior*>(cell->winObject()), nullptr);
    EXPECT_EQ(cell->winObject()->gameObject()->parent(), cell->gameObject());

    // Icon 1 has no list of its own, so the same tag now leads to the shared Scale template. The
    // blink effect is still on the cell at this point and has to be replaced.
    cell->IconID = 1;
    cell->ShowWinObject("spritescale");
    EXPECT_NE(dynamic_cast<Vantor::WinSpriteScaleBehavior*>(cell->winObject()), nullptr);
    // The replaced effect may stay among the children until the frame ends, so frames run before
    // they are counted.
    loop->RunFrames(2);
    EXPECT_EQ(cell->gameObject()->GetComponentsInChildren<WinSymbolBehavior>().size(), 1u)
        << "the first effect went";

    // The symbol is hidden first to show that a request with no matching template still clears up:
    // it removes the old effect and brings the symbol back.
    cell->HideSymbol();
    cell->ShowWinObject("nothing-has-this");
    EXPECT_EQ(cell->winObject(), nullptr);
    EXPECT_FALSE(cell->symbolHidden()) << "removing the win object shows the symbol again";
}

TEST(WinSymbolBehaviorOrder, TheDrawOrderOffsetCyclesBackToZeroAfterAHundred)
{
    // The counter is raised first and then returned, so 98 gives 99. The values run from 0 to 100
    // inclusive, and the call after 100 gives 0.
    WinSymbolBehavior::AddSortingOrder = 98;
    EXPECT_EQ(WinSymbolBehavior::GetNextAddSortingOrder(), 99);
    EXPECT_EQ(WinSymbolBehavior::GetNextAddSortingOrder(), 100);
    EXPECT_EQ(WinSymbolBehavior::GetNextAddSortingOrder(), 0);
    EXPECT_EQ(WinSymbolBehavior::GetNextAddSortingOrder(), 1);
    // The counter is static and would carry its value into later tests.
    WinSymbolBehavior::AddSortingOrder = 0;
}

// Count 0 (or less) still plays one blink or one pulse, and the effect then rests.
TEST_F(WinShow, ABlinkOrPulseWithCountZeroPlaysOnce)
{
    for (EWinSymbolBehaviorKind kind : {EWinSymbolBehaviorKind::Blink, EWinSymbolBehaviorKind::Scale}) {
        SlotSymbol* cell = Cell(2, 1);
        // Both kinds answer to the same tag, so the loop changes only the template and keeps the
        // cell and the request.
        slot->winSymbolBehaviors = {Template("spritescale", kind, 0)};
        cell->ShowWinObject("spritescale");
        WinSymbolBehavior* effect = cell->winObject();
        ASSERT_NE(effect, nullptr);
        // A dip: the alpha down near 0 (blink) or the size up near 1.1 (pulse), counted as it is reached.
        int dips = 0;
        // Several frames in a row can lie beyond the threshold, and only the step into it counts.
        // Alphas of 0.2, 0.08, 0.02, 0.06 and 0.3 make one dip, not three.
        bool deep = false;
        float last = 0;
        // The loop runs on past the first dip, so that a second one would be counted too.
        for (int frame = 0; frame < 120; ++frame) {
            loop->RunFrames(1);
            bool now = false;
            if (kind == EWinSymbolBehaviorKind::Blink) {
                auto* renderer = effect->GetComponent<Engine::SpriteRenderer>();
                ASSERT_NE(renderer, nullptr);
                // A blink changes the alpha of the effect's own renderer, while a pulse changes
                // the scale of the symbol's face. Each kind is therefore read in a different
                // place.
                last = renderer->color.a;
                now = last < 0.1f;
            } else {
                last = cell->faceScale();
                now = last > 1.09f;
            }
            dips += now && !deep ? 1 : 0;
            deep = now;
        }
        EXPECT_EQ(dips, 1) << static_cast<int>(kind);
        // After the loop, last holds the value of the final frame. Full alpha and normal size are
        // both 1, so one check serves both kinds.
        EXPECT_FLOAT_EQ(last, 1.0f) << "it rests where it began";
        cell->DestroyWinObject();
        loop->RunFrames(1);
    }
}

TEST_F(WinShow, AScaleEffectCancelledMidPulseGivesTheSymbolItsSizeBack)
{
    SlotSymbol* cell = Cell(1, 1);
    // Five pulses make sure that the effect is still at work when it is removed after 0.2 seconds.
    slot->winSymbolBehaviors = {Template("spritescale", EWinSymbolBehaviorKind::Scale, 5)};
    cell->ShowWinObject("spritescale");
    loop->RunFor(0.2);
    EXPECT_GT(cell->faceScale(), 1.01f);
    // The scale belongs to the symbol and outlives the effect, so the effect must put it back as
    // it goes. Otherwise the symbol would stay enlarged.
    cell->DestroyWinObject();
    loop->RunFrames(2);
    EXPECT_FLOAT_EQ(cell->faceScale(), 1.0f);
}

TEST_F(WinShow, AJumpingCopyLeavesTheSymbolAndGoesWithTheEffect)
{
    SlotSymbol* cell = Cell(0, 1);
    slot->winSymbolBehaviors = {Template("spritescale", EWinSymbolBehaviorKind::Jump)};
    // The targets lie at different distances on either side of zero, so reaching the one can't
    // pass for reaching the other.
    slot->topJumpTarget = {0, 5, 0};
    slot->bottomJumpTarget = {0, -9, 0};
    cell->ShowWinObject("spritescale");
    loop->RunFrames(1);
    // A handle can be asked whether its object still exists, which a plain pointer can't. A failed
    // cast gives null, and the check below catches it.
    Engine::Handle<Vantor::WinJumpBehavior> jump = dynamic_cast<Vantor::WinJumpBehavior*>(cell->winObject());
    ASSERT_TRUE(jump.exists());
    ASSERT_TRUE(jump->tweenClone.exists());
    const auto* copy = jump->tweenClone->GetComponent<Engine::Transform>();
    // The copy is watched on every frame because the top target is only passed on the way. The
    // extremes start at values that the first frame will replace.
    float nearestTop = 100, largest = 0;
    for (int frame = 0; frame < 90; ++frame) {
        loop->RunFrames(1);
        nearestTop = std::min(nearestTop, std::abs(copy->localPosition.y - 5));
        largest = std::max(largest, copy->localScale.x);
    }
    EXPECT_FLOAT_EQ(largest, 2.0f) << "grown to twice the symbol";
    // Frames sample the path at intervals, so the highest point may fall between two of them;
    // hence the margin. The bottom is where the move ends and is compared exactly.
    EXPECT_LT(nearestTop, 0.15f) << "up at the top target";
    EXPECT_FLOAT_EQ(copy->localPosition.y, -9) << "and down at the bottom one";
    EXPECT_FLOAT_EQ(cell->GetComponent<Engine::Transform>()->localScale.x, 1.0f) << "the symbol stays";
    // The handle is copied out first, because the effect that holds it is about to be destroyed.
    Engine::Handle<Engine::GameObject> clone = jump->tweenClone;
    cell->DestroyWinObject();
    loop->RunFrames(1);
    EXPECT_FALSE(clone.exists()) << "the copy goes with the effect";
}

TEST_F(WinShow, ASequenceAnimationTakesTheSymbolsPlaceUntilItGoes)
{
    SlotSymbol* cell = Cell(3, 2);
    WinSymbolBehaviorTemplate anim = Template("spritescale", EWinSymbolBehaviorKind::SeqAnim);
    // The two sprites have different names, so the set below ends with two entries only if both
    // were shown.
    anim.frames = {Engine::Sprite::Named("art/ui/glow"), Engine::Sprite::Named("art/ui/star_particle")};
    slot->winSymbolBehaviors = {anim};
    cell->ShowWinObject("spritescale");
    loop->RunFrames(1);
    EXPECT_TRUE(cell->symbolHidden());
    auto* renderer = cell->winObject()->GetComponent<Engine::SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    std::set<std::string> shown;
    for (int frame = 0; frame < 30; ++frame) {
        loop->RunFrames(1);
        shown.insert(renderer->sprite.name);
    }
    EXPECT_EQ(shown.size(), 2u) << "the frames play";
    cell->DestroyWinObject();
    // No frame runs between the removal and this check: the symbol has to be back at once, or its
    // cell would be empty for a moment.
    EXPECT_FALSE(cell->symbolHidden());
}

TEST_F(WinShow, APlayingLineShowsItsWinAmountWhereItHidesNoSymbolOfTheWin)
{
    Engine::GameObject* texts = Engine::GameObject::Create("Texts");
    texts->AddComponent<Engine::RectTransform>()->Stretch();
    lines->winTextTemplate = Vantor::WinTextTemplate{};
    lines->winTextParent = texts;
    LineBehavior& line = Line(1);
    // The expected places are worked out with the current screen's view, or with a default one
    // when no screen exists, as in a test without drawing.
    const Engine::WorldView view =
        Engine::Screen::Current() ? Engine::Screen::Current()->world : Engine::WorldView{};
    const auto canvasAt = [&view](const SlotSymbol* i_cell) {
        const Engine::Vec3 p = i_cell->GetComponent<Engine::Transform>()->position();
        return view.WorldToCanvas({p.x, p.y});
    };
    // The plate is the parent of the text, and it is looked up on each call because the text is
    // only there after the line's first play.
    const auto plate = [&line] {
        return line.winText->gameObject()->parent()->GetComponent<Engine::RectTransform>()->CanvasRect();
    };
    // Three cells won: over the fourth, the nearest to the middle that did not win. All five won: under the
    // window, below the middle reel.
    const Engine::Vec2 fourth = canvasAt(line.rayCasters[3]);
    const Engine::Vec2 middle = canvasAt(line.rayCasters[2]);
    // The window ends half a cell below the centre of its lowest cell. With row centres at 400 and
    // 500 the spacing is 100, and the edge lies at 550.
    const float windowBottom = canvasAt(Cell(2, 2)).y + (canvasAt(Cell(2, 2)).y - canvasAt(Cell(2, 1)).y) / 2;
    const struct
    {
        int cells;
        float x;
        float top; // the plate's top is at least this low
        float centreY;
    } cases[] = {{3, fourth.x, 0, fourth.y}, {5, middle.x, windowBottom - 16, -1}};
    // A centreY of -1 means that the height isn't checked exactly. The five-cell case is held by
    // its lower limit instead, with 16 units of leeway.
    for (const auto& c : cases) {
        WinOnLine(1, c.cells, 1250);
        line.LineFlashing(true);
        // In the first round the text doesn't exist yet, and in the second it is left over from
        // the first play and must be hidden. Both count as showing no amount.
        EXPECT_FALSE(line.winText.exists() && line.winText->gameObject()->parent()->activeSelf())
            << "flashing alone shows no amount: all lines flash together";
        // The tag "none" fits no template here, so the line plays without symbol effects and only
        // the amount is looked at.
        line.LineWinPlay("none", 1.0f, nullptr);
        ASSERT_TRUE(line.winText.exists());
        EXPECT_TRUE(line.winText->gameObject()->parent()->activeSelf());
        EXPECT_EQ(line.winText->text, "1\u00a0250");
        EXPECT_NEAR(plate().x + plate().w / 2, c.x, 0.5f) << c.cells << " cells";
        if (c.centreY >= 0) {
            EXPECT_NEAR(plate().y + plate().h / 2, c.centreY, 0.5f) << c.cells << " cells";
        }
        EXPECT_GE(plate().y, c.top) << c.cells << " cells";
        // The play lasts 1.0 second, so 1.2 is just past its end.
        loop->RunFor(1.2);
        EXPECT_FALSE(line.winText->gameObject()->parent()->activeSelf()) << "it goes with the line's play";
        line.LineFlashing(false);
    }

    // The line still has its five-cell win of 1250, so only the switch can keep the amount away.
    lines->showWinText = false;
    line.LineWinPlay("none", 1.0f, nullptr);
    EXPECT_FALSE(line.winText->gameObject()->parent()->activeSelf()) << "amounts switched off";
    // The play is ended before the next one starts, so the last check sees a fresh play with the
    // switch on and a pay of zero.
    line.LineWinCancel();
    lines->showWinText = true;
    line.win->pay = 0;
    line.LineWinPlay("none", 1.0f, nullptr);
    EXPECT_FALSE(line.winText->gameObject()->parent()->activeSelf()) << "a win of no coins shows no amount";
}

TEST(GradientLineTextures, TheLineRunsTheGradientAlongItsLengthAndTheDotFromTheCentreOut)
{
    Vantor::ColorGradient gradient;
    gradient.keys = {{0.0f, Engine::Color(1, 0, 0, 1)}, {1.0f, Engine::Color(0, 0, 1, 1)}};
    using Vantor::GradientLineRenderer;
    const std::vector<uint8_t> line = GradientLineRenderer::LineTexturePixels(gradient);
    ASSERT_EQ(line.size(), 4096u * 16 * 4);
    const auto pixel = [](const std::vector<uint8_t>& i_rgba, int i_width, int i_x, int i_y) {
        // Rows follow each other with four bytes a pixel. For the last pixel of the line, (15 *
        // 4096 + 4095) * 4 = 262140, the start of the final four bytes.
        const size_t at =
            (static_cast<size_t>(i_y) * static_cast<size_t>(i_width) + static_cast<size_t>(i_x)) * 4;
        return std::array<int, 4>{i_rgba[at], i_rgba[at + 1], i_rgba[at + 2], i_rgba[at + 3]};
    };
    // The three samples come from rows 8, 15 and 0, so they also show that the colour depends on
    // the length and not on the height.
    EXPECT_EQ(pixel(line, 4096, 0, 8), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(line, 4096, 4095, 15), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_NEAR(pixel(line, 4096, 2048, 0)[0], 128, 1) << "half way along, half way between";

    const std::vector<uint8_t> dot = GradientLineRenderer::DotTexturePixels(gradient);
    ASSERT_EQ(dot.size(), 32u * 32 * 4);
    EXPECT_EQ(pixel(dot, 32, 16, 16), (std::array<int, 4>{255, 0, 0, 255})) << "the centre takes the start";
    // This pixel is 15 away from the centre of a square whose half width is 16. That is about 0.94
    // of the way, so blue comes to about 239.
    EXPECT_GT(pixel(dot, 32, 16, 1)[2], 200) << "the rim takes the end";
    // The corner is about 22.6 from the centre, well outside a circle of radius 16.
    EXPECT_EQ(pixel(dot, 32, 0, 0)[3], 0) << "the square's corners are clear";
}

TEST_F(WinShow, ALineFlashesOnlyWhileWinningLinesAreShown)
{
    Vantor::SlotLineRenderer& renderer = *Line(0).sLR;
    // With the setting off, a request to flash is dropped: the renderer doesn't count as flashing
    // and the alpha stays at 1.
    settings->showWinningLines = false;
    renderer.LineFlashing(true);
    loop->RunFor(0.5);
    EXPECT_FALSE(renderer.isFlashing());
    EXPECT_FLOAT_EQ(renderer.alphaFactor(), 1.0f);

    settings->showWinningLines = true;
    renderer.LineFlashing(true);
    float lowest = 1, highest = 0;
    // The lowest and highest factor are gathered over many frames, since no single frame is sure
    // to hit either end of the wave.
    for (int frame = 0; frame < 90; ++frame) {
        loop->RunFrames(1);
        lowest = std::min(lowest, renderer.alphaFactor());
        highest = std::max(highest, renderer.alphaFactor());
    }
    EXPECT_LT(lowest, 0.05f) << "(cos v + 1) / 2 reaches 0 half way round";
    EXPECT_GT(highest, 0.95f);
    renderer.LineFlashing(false);
    // The factor is given a moment to return, as the flashing may have been stopped anywhere in
    // its wave.
    loop->RunFor(0.3);
    EXPECT_FLOAT_EQ(renderer.alphaFactor(), 1.0f) << "stopped, the colours are whole again";
}

TEST_F(WinShow, ABurnShowsASelectedLineForFifteenFramesAfterItsDelay)
{
    LineBehavior& line = Line(2);
    bool burnt = false;
    // The flag is set directly, so that LineBurn() is tried with this delay and callback and not
    // through Select().
    line.IsSelected = true;
    line.LineBurn(true, 0.5f, [&burnt] { burnt = true; });
    EXPECT_FALSE(line.sLR->lineVisible());
    // The two checks stand on either side of the 0.5 second delay, at 0.45 and 0.55.
    loop->RunFor(0.45);
    EXPECT_FALSE(line.sLR->lineVisible()) << "waits its delay";
    loop->RunFor(0.1);
    EXPECT_TRUE(line.sLR->lineVisible());
    // One frame more than the burn lasts, so that its end and its callback have both come.
    loop->RunFrames(16);
    EXPECT_FALSE(line.sLR->lineVisible());
    EXPECT_TRUE(burnt);

    burnt = false;
    line.Select(true, 0);
    // Three frames are well short of the burn's fifteen, so the line that vanishes below was
    // hidden by DeSelect() and not by the burn running out.
    loop->RunFrames(3);
    EXPECT_TRUE(line.sLR->lineVisible());
    line.DeSelect();
    EXPECT_FALSE(line.sLR->lineVisible()) << "deselecting cancels the burn";
    EXPECT_FALSE(line.IsSelected);
}

} // namespace

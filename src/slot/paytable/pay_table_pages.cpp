/*
 * Fills the pay table's pages from a machine's maths and keeps their amounts in step with the bet.
 * Refresh builds the rows, grids and captions once, as soon as the maths exists, and then calls
 * WriteAmounts, as it does on each later call. The builders mostly leave labels empty and record
 * them in pays and texts with their unscaled values, from which WriteAmounts makes the final
 * wording. The return figures take a separate path: Update waits until their page is visible,
 * CountReturn works them out once, and WriteReturn formats them.
 */
#include "slot/paytable/pay_table_pages.h"

#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "slot/math/machine_definition.h"
#include "slot/paytable/machine_return.h"
#include "slot/settings_sub_menu_pay_table.h"
#include "slot/slot_controller.h"
#include "slot/win/pay_line_view.h"
#include "ui/localized_text.h"
#include "ui/money_text.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Vantor {

namespace {

using namespace Engine;
using Layout::Element;

const Color kPagesGold = Color::FromBytes(255, 214, 80);
const Color kPagesText = Color::FromBytes(245, 238, 255);
const Color kPagesDim = Color(1, 1, 1, 0.35f);
constexpr float kPagesTop = 290; // below the page's title and hint
constexpr float kPagesRowStep = 92;

Label* PageText(const std::string& i_name, GameObject* i_parent, Vec2 i_anchor, Vec2 i_position, Vec2 i_size,
            float i_fontSize, Color i_color, const std::string& i_text,
            HorizontalAlign i_alignment = HorizontalAlign::Center)
{
    Label* label = Layout::Text(i_name, i_parent, i_anchor, i_position, i_size,
                                {.fontSize = i_fontSize, .color = i_color, .alignment = i_alignment}, i_text);
    return label;
}

Image* PageIcon(GameObject* i_parent, Vec2 i_anchor, Vec2 i_position, float i_size, const std::string& i_sprite)
{
    RectTransform* rect = Element("Icon", i_parent, i_anchor, i_position, {i_size, i_size});
    auto* image = rect->gameObject()->AddComponent<Image>();
    image->sprite = Sprite::Named(i_sprite);
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

std::string SymbolArt(const std::string& i_folder, const MachineDefinition& i_machine, int i_symbol)
{
    // A symbol outside the machine's range gives an empty path, which the callers take as a sign
    // to leave the icon out.
    if (i_symbol < 0 || i_symbol >= i_machine.SymbolCount()) return {};
    return i_folder + "/" + i_machine.iconNames[static_cast<size_t>(i_symbol)];
}

// What a run of one symbol wins beside its coins: free spins and the spin's multiplier.
std::pair<std::string, std::string> ExtraOfRun(const PayLine& i_line)
{
    // Free spins are cut to maxFreeSpins, the limit that the free-spin rule on the same page
    // states. The returned text fixes the order of its arguments: count, then spins if any, then
    // the multiplier if above 1. BuildFeatures fills them in that order, and passes only runs that
    // have at least one of the two extras, which the last return relies on.
    const int spins = std::min(i_line.freeSpins, maxFreeSpins);
    if (spins > 0 && i_line.payMult > 1)
        return {"paytable.kind_free_spins_times", "%1 in a line: %2 free spins, the spin's win x%3"};
    if (spins > 0) return {"paytable.kind_free_spins", "%1 in a line: %2 free spins"};
    return {"paytable.kind_times", "%1 in a line: the spin's win x%2"};
}

} // namespace

void PayTablePages::Refresh()
{
    const MachineMath* math = controller ? controller->machineMath() : nullptr;
    // Leaves built false, so the next Refresh tries again.
    if (!math) return; // the reels are not built yet
    if (!built) {
        built = true;
        BuildSymbols(*math);
        BuildLines(*math);
        BuildFeatures(*math);
        BuildReturn(*math);
    }
    // The bonus reel has its own flag because its maths may be ready later than the main
    // machine's; its page is then built by a later Refresh.
    if (!bonusBuilt && bonus && bonus->machineMath()) {
        bonusBuilt = true;
        BuildBonus(*bonus->machineMath());
    }
    // Comes last because it writes to labels that the builders above have just recorded.
    WriteAmounts(*math);
}

void PayTablePages::BuildSymbols(const MachineMath& i_math)
{
    if (!symbolsPage) return;
    const MachineDefinition& machine = i_math.definition();
    float y = kPagesTop;
    for (const PayTablePage::Row& row : PayTablePage::RowsOf(i_math.payTableFull(), machine.scatter_id)) {
        GameObject* line =
            Element("Row" + std::to_string(row.symbol), symbolsPage, {0.5f, 0.0f}, {0, y}, {860, 86})->gameObject();
        const std::string art = SymbolArt(artFolder, machine, row.symbol);
        if (!art.empty()) PageIcon(line, {0.0f, 0.5f}, {0, 0}, 82, art);
        // Counts down so that the longest run stands first: 5 of a kind at x 108, 4 at 362 and 3
        // at 616. Index 0 of row.pays is 3 of a kind, hence kind + 3.
        for (int kind = 2; kind >= 0; --kind) {
            const float x = 108 + static_cast<float>(2 - kind) * 254;
            // The colour can be settled here, since a pay of zero stays zero at any bet.
            Label* label = PageText("Pays" + std::to_string(kind + 3), line, {0.0f, 0.5f}, {x, 0}, {246, 70}, 36,
                                row.pays[kind] > 0 ? kPagesText : kPagesDim, "", HorizontalAlign::Left);
            // Keeps the pay as the table has it, so that WriteAmounts can scale it afresh for each
            // bet instead of scaling an amount already shown.
            pays.push_back({label, kind + 3, row.pays[kind]});
        }
        y += kPagesRowStep;
    }
}

void PayTablePages::Say(Label* i_label, std::string i_id, std::string i_english,
                        std::vector<std::string> i_arguments)
{
    // Nothing is written yet: the entry waits for WriteAmounts, which reads at most three
    // arguments. "{coins:N}" becomes N scaled by the bet, "{plain:N}" becomes N as an amount of
    // coins without scaling, "{bet}" becomes the total bet, and anything else is used as it
    // stands. A null label is ignored.
    if (i_label) texts.push_back({i_label, std::move(i_id), std::move(i_english), std::move(i_arguments)});
}

void PayTablePages::BuildLines(const MachineMath& i_math)
{
    const MachineDefinition& machine = i_math.definition();
    // The same choice as in BuildPayTable, which made the pages from the number of these lines.
    const std::vector<LinePath> paths =
        machine.createAllPossibleLines
            ? AllPossibleLines(std::vector<int>(static_cast<size_t>(machine.nrReels), machine.rowsPerReel))
            : machine.lines;
    // At least one reel, so that the cell width below is not divided by zero.
    const int reels = std::max(1, machine.nrReels);
    const int rows = std::max(1, machine.rowsPerReel);
    constexpr float gap = 3, gridWidth = 192;
    // Cells shrink when many reels must share the grid: 5 reels give (192 - 12) / 5 = 36, the
    // upper limit, and 6 reels give (192 - 15) / 6 = 29.5.
    const float cell = std::min(36.0f, (gridWidth - gap * static_cast<float>(reels - 1)) / static_cast<float>(reels));
    const float cellHeight = std::min(30.0f, cell);
    for (size_t k = 0; k < paths.size(); ++k) {
        const size_t pageIndex = k / linesPerPage;
        // Lines fill the pages in order, so once a page is absent there is nowhere to put the
        // rest.
        if (pageIndex >= linesPages.size() || !linesPages[pageIndex]) break;
        const int onPage = static_cast<int>(k % linesPerPage);
        // Four blocks to a row, centred at -315, -105, 105 and 315. Block 5 of a page is in column
        // 1 of row 1, at x -105 and y 290 + 10 + 184 = 484.
        const Vec2 at{-315 + 210 * static_cast<float>(onPage % 4), kPagesTop + 10 + 184 * static_cast<float>(onPage / 4)};
        GameObject* block =
            Element("Line" + std::to_string(k + 1), linesPages[pageIndex], {0.5f, 0.0f}, at, {200, 170})->gameObject();
        // The colour of the marker and polyline on the reels, so that a line can be recognised by
        // it here.
        const Color color = PayLineView::LineColor(static_cast<int>(k));
        PageText("Number", block, {0.5f, 0.0f}, {0, 0}, {200, 44}, 34, color, std::to_string(k + 1));
        const float width = cell * static_cast<float>(reels) + gap * static_cast<float>(reels - 1);
        for (int reel = 0; reel < reels; ++reel)
            for (int row = 0; row < rows; ++row) {
                // A negative row in the path matches no cell, so the column of that reel stays
                // pale.
                const bool onPath = static_cast<int>(paths[k][static_cast<size_t>(reel)]) == row;
                // Centres the grid in its block. With 5 reels the width is 192, the first column
                // lies at -96 + 18 = -78 and the third at 0.
                const Vec2 position{-width / 2 + cell / 2 + static_cast<float>(reel) * (cell + gap),
                                    56 + static_cast<float>(row) * (cellHeight + gap)};
                RectTransform* rect = Element("Cell", block, {0.5f, 0.0f}, position, {cell, cellHeight});
                Layout::AddFill(rect->gameObject(), onPath ? color : Color(1, 1, 1, 0.14f))->raycastTarget = false;
            }
    }
}

void PayTablePages::BuildReturn(const MachineMath& i_math)
{
    if (!returnPage) return;
    const auto caption = [&](const char* i_name, float i_y, const char* i_id, const char* i_english) {
        Localize(PageText(i_name, returnPage, {0.5f, 0.0f}, {0, i_y}, {840, 60}, 40, kPagesText, i_english), i_id);
    };
    caption("RegularCaption", kPagesTop + 10, "paytable.return_regular", "Regular reels");
    // The dashes stay until the figures are counted. Index 0 is the regular set and 1 the welcome
    // set, here as in returnValue and returnShown.
    returnFigure[0] = PageText("RegularFigure", returnPage, {0.5f, 0.0f}, {0, kPagesTop + 76}, {840, 140}, 120, kPagesGold, "--");
    caption("WelcomeCaption", kPagesTop + 240, "paytable.return_welcome", "Welcome reels");
    returnFigure[1] = PageText("WelcomeFigure", returnPage, {0.5f, 0.0f}, {0, kPagesTop + 306}, {840, 110}, 90, kPagesGold, "--");
    playedNow = PageText("PlayedNow", returnPage, {0.5f, 0.0f}, {0, kPagesTop + 440}, {840, 60}, 36, kPagesGold, "");
    Say(PageText("Explanation", returnPage, {0.5f, 0.0f}, {0, kPagesTop + 540}, {840, 230}, 32, kPagesText, ""),
        "paytable.return_hint",
        "The share of every bet the reels pay back over the long run, free spins included, on all %1 lines. "
        "Counted over every stop of the reels.",
        {std::to_string(i_math.evaluator().LineCount())});
    // The controller cannot be null here, because Refresh got the maths passed in from it.
    const FtueThresholds& ftue = controller->ftue;
    // The thresholds are formatted at once and passed as ordinary arguments, so the bet does not
    // scale them.
    Say(PageText("WelcomeRule", returnPage, {0.5f, 0.0f}, {0, kPagesTop + 800}, {840, 160}, 32, kPagesText, ""),
        "paytable.return_welcome_hint", "The welcome reels play until you hold %1 coins and %2 gems.",
        {MoneyText::Coins(ftue.CoinsFTUESwitch), MoneyText::Gems(ftue.DollarsFTUESwitch)});
}

void PayTablePages::BuildBonus(const MachineMath& i_bonus)
{
    if (!bonusPage) return;
    const MachineDefinition& machine = i_bonus.definition();
    float y = kPagesTop + 10;
    int row = 0;
    for (const PayLine& line : i_bonus.payTableFull()) {
        const int symbol = line.line[0];
        // The row's icon comes from the first symbol, so a line that starts with no symbol gets no
        // row. It uses up neither a row number nor any height.
        if (symbol < 0) continue;
        GameObject* area =
            Element("Row" + std::to_string(row++), bonusPage, {0.5f, 0.0f}, {0, y}, {840, 100})->gameObject();
        const std::string art = SymbolArt(bonusArtFolder, machine, symbol);
        if (!art.empty()) PageIcon(area, {0.0f, 0.5f}, {0, 0}, 96, art);
        Label* label = PageText("Pays", area, {0.0f, 0.5f}, {130, 0}, {710, 90}, 38, kPagesText, "",
                                HorizontalAlign::Left);
        // Its pays do not grow with the bet.
        const std::string coins = "{plain:" + std::to_string(line.pay) + "}";
        const std::string spins = std::to_string(std::min(line.freeSpins, maxFreeSpins));
        // The order of the tests matters: lines with free spins are settled in the first two
        // branches, so the multiplier is looked at only for lines without them. A line of 50 coins
        // and no extras reaches the last branch.
        if (line.pay > 0 && line.freeSpins > 0)
            Say(label, "paytable.bonus_coins_free_spins", "%1 coins + %2 free spins of the bonus reel", {coins, spins});
        else if (line.freeSpins > 0)
            Say(label, "paytable.bonus_free_spins", "%1 free spins of the bonus reel", {spins});
        else if (line.payMult > 1)
            Say(label, "paytable.bonus_coins_times", "%1 coins, the spin's win x%2", {coins, std::to_string(line.payMult)});
        else
            Say(label, "paytable.bonus_coins", "%1 coins", {coins});
        y += 108;
    }
    // Placed after the loop so that it lies below however many rows there are. It stays empty
    // until WriteAmounts has the bonus maths.
    bonusAverage = PageText("Average", bonusPage, {0.5f, 0.0f}, {0, y + 30}, {840, 110}, 34, kPagesGold, "");
}

void PayTablePages::BuildFeatures(const MachineMath& i_math)
{
    if (!featuresPage) return;
    const MachineDefinition& machine = i_math.definition();
    float y = kPagesTop - 10;
    // Places an area at the current y and then moves y down by its height and a gap of 24, so
    // blocks appear in the order of the calls. The height must therefore be known before the texts
    // are added.
    const auto block = [&](const std::string& i_name, int i_symbol, float i_height) {
        GameObject* area = Element(i_name, featuresPage, {0.5f, 0.0f}, {0, y}, {840, i_height})->gameObject();
        const std::string art = SymbolArt(artFolder, machine, i_symbol);
        if (!art.empty()) PageIcon(area, {0.0f, 0.0f}, {0, 0}, 150, art);
        y += i_height + 24;
        return area;
    };
    // For texts with arguments: the label goes through Say and gets its wording in WriteAmounts.
    // Headings have fixed words and are localized directly.
    const auto say = [&](GameObject* i_area, float i_top, float i_height, float i_fontSize, Color i_color,
                         std::string i_id, std::string i_english, std::vector<std::string> i_arguments) {
        Label* label = PageText("Text" + std::to_string(i_area->childCount()), i_area, {0.0f, 0.0f}, {180, i_top},
                            {660, i_height}, i_fontSize, i_color, "", HorizontalAlign::Left);
        Say(label, std::move(i_id), std::move(i_english), std::move(i_arguments));
    };
    const auto heading = [&](GameObject* i_area, const char* i_id, const char* i_english) {
        Localize(PageText("Heading", i_area, {0.0f, 0.0f}, {180, 0}, {660, 56}, 44, kPagesGold, i_english,
                      HorizontalAlign::Left),
                 i_id);
    };

    if (machine.useScatter && !machine.scatterPayTable.empty()) {
        // Two lines for each pay: the longer languages need them.
        const float height = std::max(150.0f, 66 + 84.0f * static_cast<float>(machine.scatterPayTable.size()));
        // The height is 66 for the heading and 84 for each pay, but at least the icon's 150. Three
        // pays need 66 + 252 = 318; the loop below steps by the same numbers.
        GameObject* area = block("Scatter", machine.scatter_id, height);
        heading(area, "paytable.scatter", "SCATTER");
        float top = 66;
        for (const ScatterPay& scatter : machine.scatterPayTable) {
            const std::string count = std::to_string(scatter.scattersCount);
            // Marked "{coins:" because scatter pays grow with the bet, unlike the pays of the
            // bonus reel.
            const std::string coins = "{coins:" + std::to_string(scatter.pay) + "}";
            if (scatter.freeSpins > 0)
                say(area, top, 80, 32, kPagesText, "paytable.scatter_pay", "%1 anywhere: %2 coins + %3 free spins",
                    {count, coins, std::to_string(std::min(scatter.freeSpins, maxFreeSpins))});
            else
                say(area, top, 80, 32, kPagesText, "paytable.scatter_pay_coins", "%1 anywhere: %2 coins", {count, coins});
            top += 84;
        }
    }

    // Runs of a symbol that win more than coins (the shipped machines: the wild's), in symbol order.
    std::map<int, std::vector<std::pair<int, const PayLine*>>> extras;
    for (const PayLine& line : i_math.payTableFull()) {
        // A count of 0, from a line that starts with no symbol or from OfAKind, leaves the line
        // out. Lines that win coins alone are left out too, since the pays page lists those.
        const int count = line.line[0] >= 0 ? PayTablePage::OfAKind(line, line.line[0]) : 0;
        if (count > 0 && (line.freeSpins > 0 || line.payMult > 1)) extras[line.line[0]].push_back({count, &line});
    }
    // Indexing the map adds an empty entry, so the wild's heading and rule appear even when its
    // runs have no extras.
    if (machine.useWild && machine.wild_id >= 0 && !extras.count(machine.wild_id)) extras[machine.wild_id];
    for (auto& [symbol, runs] : extras) {
        // Puts the shorter runs first, whatever their order in the pay table.
        std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        const bool wild = machine.useWild && symbol == machine.wild_id;
        float height = wild ? 142.0f : 0.0f;
        // Adds up in advance what the loop below will use: 82 + 4 for a run with both extras, 46 +
        // 4 for one with a single extra. A wild with two single runs and one double needs 142 + 50
        // + 50 + 86 = 328. Change both places together, or blocks will overlap.
        for (const auto& [count, line] : runs)
            height += line->freeSpins > 0 && line->payMult > 1 ? 86.0f : 50.0f;
        height = std::max(150.0f, height);
        GameObject* area = block("Symbol" + std::to_string(symbol), symbol, height);
        float top = 0;
        if (wild) {
            heading(area, "paytable.wild", "WILD");
            Localize(PageText("Rule", area, {0.0f, 0.0f}, {180, 60}, {660, 76}, 30, kPagesText,
                          "Pays as itself on a line; it stands in for no other symbol", HorizontalAlign::Left),
                     "paytable.wild_rule");
            top = 142;
        }
        for (const auto& [count, line] : runs) {
            const auto [id, english] = ExtraOfRun(*line);
            // Filled in the order that the text from ExtraOfRun expects, so %2 is the multiplier
            // when the run has no free spins.
            std::vector<std::string> arguments{std::to_string(count)};
            if (line->freeSpins > 0) arguments.push_back(std::to_string(std::min(line->freeSpins, maxFreeSpins)));
            if (line->payMult > 1) arguments.push_back(std::to_string(line->payMult));
            const float height = arguments.size() > 2 ? 82.0f : 46.0f; // both free spins and a multiplier: two lines
            say(area, top, height, 32, kPagesText, id, english, arguments);
            top += height + 4;
        }
    }

    // Uses the y left behind by the blocks, so the rule follows the last of them.
    GameObject* rules = Element("FreeSpinRules", featuresPage, {0.5f, 0.0f}, {0, y}, {840, 160})->gameObject();
    Label* rule = PageText("Rule", rules, {0.5f, 0.0f}, {0, 0}, {840, 150}, 32, kPagesText, "");
    Say(rule, "paytable.free_spin_rule",
                     "Free spins play at your bet and cost nothing. Up to %1 wait at a time.",
                     {std::to_string(maxFreeSpins)});
}

void PayTablePages::WriteAmounts(const MachineMath& i_math)
{
    const int64_t bet = controller->controls.TotalBet();
    // One factor turns table pays into pays at the current bet: with a factor of 5, a pay of 20 is
    // shown as 100 coins.
    const int64_t factor = i_math.BetFactor(bet);
    const MachineMath* bonusMath = bonus ? bonus->machineMath() : nullptr;
    const auto coins = [&](int64_t i_pay) { return MoneyText::Coins(i_pay * factor); };
    for (const PayText& pay : pays)
        pay.label->text = std::to_string(pay.count) + "x  " + (pay.pay > 0 ? coins(pay.pay) : std::string("-"));
    for (const SayText& text : texts) {
        // Unused places stay empty strings, and arguments beyond the third are ignored.
        std::string arguments[3];
        for (size_t n = 0; n < text.arguments.size() && n < 3; ++n) {
            const std::string& argument = text.arguments[n];
            // The prefix has 7 characters and the closing brace one, so the number is size - 8
            // long. "{coins:250}" has 11 characters, and substr(7, 3) gives 250. "{plain:" has the
            // same length.
            if (argument.rfind("{coins:", 0) == 0)
                arguments[n] = coins(std::stoll(argument.substr(7, argument.size() - 8)));
            else if (argument.rfind("{plain:", 0) == 0)
                arguments[n] = MoneyText::Coins(std::stoll(argument.substr(7, argument.size() - 8)));
            else if (argument == "{bet}")
                arguments[n] = MoneyText::Coins(bet);
            else
                arguments[n] = argument;
        }
        // The whole sentence is made anew each time, so it follows both the bet and the language.
        text.label->text = MoneyText::Say(text.id, text.english, arguments[0], arguments[1], arguments[2]);
    }
    if (playedNow)
        playedNow->text = controller->sheetSet() == SheetSet::Ftue
                              ? MoneyText::Say("paytable.return_now_welcome", "You play the welcome reels now")
                              : MoneyText::Say("paytable.return_now_regular", "You play the regular reels now");
    if (bonusAverage && bonusMath) {
        // The exact count is slow, so its result is kept for later calls. A failed count is stored
        // as 0, which also counts as a value and is not tried again.
        if (!bonusCoinsPerSpin) {
            const std::optional<ReturnFigures> figures =
                ExactMachineReturn(bonusMath->definition(), LoadedSheets(), bonus->sheetSet());
            bonusCoinsPerSpin = figures ? figures->coinsPerSpin : 0.0;
        }
        // Rounded to whole coins, so 12.5 becomes 13. The factor is left out because the bonus
        // reel's pays do not depend on the bet.
        bonusAverage->text = MoneyText::Say("paytable.bonus_average", "A spin of the bonus reel pays %1 coins on average",
                                            MoneyText::Coins(static_cast<int64_t>(std::llround(*bonusCoinsPerSpin))));
    }
    WriteReturn();
}

void PayTablePages::WriteReturn()
{
    // Before the count there is nothing to format, and the labels keep the dashes from
    // BuildReturn.
    if (!returnCounted) return;
    for (int set = 0; set < 2; ++set) {
        // Formatted from the stored number on each call, so the decimal mark follows a change of
        // language without a new count. A set whose count failed shows dashes.
        returnShown[set] = returnValue[set] ? ReturnText(*returnValue[set], MoneyText::Language()) : "--";
        if (returnFigure[set]) returnFigure[set]->text = returnShown[set];
    }
}

void PayTablePages::Update()
{
    // Waits for the page to be visible, so that a player who never opens it does not pay for the
    // slow count. Since built is only set when the controller has its maths, CountReturn can use
    // the controller without a test.
    if (built && !returnCounted && returnPage && returnPage->activeInHierarchy()) CountReturn();
}

void PayTablePages::CountReturn()
{
    // Set before the work, so a failure is not repeated on every update. WriteReturn below also
    // needs the flag, or it would return at once.
    returnCounted = true;
    const MachineDefinition& machine = *controller->machine;
    for (SheetSet set : {SheetSet::Regular, SheetSet::Ftue}) {
        const int index = set == SheetSet::Ftue ? 1 : 0;
        std::string error;
        const std::optional<ReturnFigures> figures = ExactMachineReturn(machine, LoadedSheets(), set, &error);
        // One set may fail while the other is shown; the reason goes to the log and the player
        // sees dashes.
        if (!figures) Debug::LogWarning("PayTable " + machine.title + ": no return figure: " + error);
        returnValue[index] = figures ? std::optional<double>(figures->rtp) : std::nullopt;
    }
    WriteReturn();
}

const std::string& PayTablePages::ShownReturn(SheetSet i_set) const
{
    // Once the figures are counted, this is the very text that WriteReturn put on the page, in the
    // language of that moment.
    return returnShown[i_set == SheetSet::Ftue ? 1 : 0];
}

} // namespace Vantor

// Pay lines, the name table, reel strips and the pay-line sheet reader.
#include "slot_fixture.h"

#include "slot/math/pay_table_reader.h"
#include "slot/math/reel_data.h"

#include <algorithm>

using namespace Vantor;
using SlotTest::Rows;

// Follows sheet rows on their way into the machine's math: names become symbol ids, columns become
// reel strips, rows become pay lines, and MachineMath joins them or refuses. Two special values
// run through it all: -1 stands for any symbol and 999 for a name the table does not know. A strip
// drops both, while a pay line keeps them in place. Readers report a bad sheet through an empty
// result and an error text that names the row, column or sheet.
TEST(PayLine, ClampLineFreesPositionsFromTheReelCount)
{
    PayLine p = SlotTest::Line({1, 2, 3, 4, 0}, 5);
    // Positions 3 and 4 held symbols 4 and 0. They become -1 because a three-reel machine has
    // nothing to match them against.
    p.ClampLine(3);
    EXPECT_EQ(p.line, (std::array<int, 5>{1, 2, 3, -1, -1}));
    p.ClampLine(7); // more reels than positions keeps them all
    EXPECT_EQ(p.line, (std::array<int, 5>{1, 2, 3, -1, -1}));
}

TEST(PayLine, ProbabilityMultipliesTheReelsAndIgnoresAnyAndUnknownNeverShows)
{
    const std::vector<double> reel{0.5, 0.25, 0.25};
    const std::vector<std::span<const double>> reels(3, reel);
    // Each named position multiplies in its symbol's chance and -1 counts as 1: 0.5 x 0.5 x 1 =
    // 0.25. The payout figure is that chance x 100 x the pay of 10, which gives 250.
    EXPECT_DOUBLE_EQ(SlotTest::Line({0, 0, -1, -1, -1}, 10).GetProbability(reels), 0.25);
    EXPECT_DOUBLE_EQ(SlotTest::Line({0, 0, -1, -1, -1}, 10).GetPayOutProb(reels), 0.25 * 100 * 10);
    // One unknown symbol makes the whole product 0, however likely the other reels are.
    EXPECT_DOUBLE_EQ(SlotTest::Line({999, 0, 0, -1, -1}, 10).GetProbability(reels), 0.0);
    const std::vector<std::span<const double>> sixReels(6, reel);
    EXPECT_DOUBLE_EQ(SlotTest::Line({0, 0, 0, 0, 0}, 10).GetProbability(sixReels), 0.0)
        << "line shorter than reels";
}

TEST(SlotMatchTable, NamesGiveIdsAnyGivesMinusOneAndUnknownGives999)
{
    const SlotMatchTable& names = MachineDefinition::Machine1().names;
    EXPECT_EQ(names.GetSlotSymbolByName("Wild"), 6);
    EXPECT_EQ(names.GetSlotSymbolByName("Scatter"), 10);
    EXPECT_EQ(names.GetSlotSymbolByName("Any"), -1);
    EXPECT_EQ(names.GetSlotSymbolByName("wild"), SlotMatchTable::notFound) << "names match exactly";
    EXPECT_EQ(names.GetSlotSymbolByName(""), SlotMatchTable::notFound);
    const std::vector<std::string>& icons = MachineDefinition::Machine1().iconNames;
    EXPECT_EQ(names.GetSlotSymbolCSVNameByName("Seven", icons), "seven");
    // "Any" has an id but no icon of its own, so the icon lookup answers with a fixed placeholder
    // name.
    EXPECT_EQ(names.GetSlotSymbolCSVNameByName("Any", icons), "NADA");
    EXPECT_EQ(names.GetSlotSymbolByID(0), "Cherry");
    EXPECT_EQ(names.GetSlotSymbolByID(500), "");
    // Ids have meaning only within one machine: 6 is Gold Bar here but Wild on machine 1, and this
    // machine's wild is 10, which is Scatter there. Look names up in the table of the machine
    // being read.
    EXPECT_EQ(MachineDefinition::Machine2().names.GetSlotSymbolByName("Gold Bar"), 6);
    EXPECT_EQ(MachineDefinition::Machine2().wild_id, 10);
}

TEST(ReelStrip, SkipsEmptyUnknownAndAnyCells)
{
    const std::vector<CSVData> rows = Rows("Slot1-Symbols", "Reel 1,Reel 2\n"
                                                            "Cherry,Bell\n"
                                                            "Lemon,\n"
                                                            "Nope,Any\n"
                                                            "Wild,Bell\n");
    const MachineDefinition& m = MachineDefinition::Machine1();
    // Cherry, Lemon and Wild give 0, 1 and 6, and Nope is dropped. In the second column the empty
    // cell and Any are dropped, leaving two Bells. Strips read from the same rows may therefore
    // differ in length.
    EXPECT_EQ(ReadReelColumn(rows, "Reel 1", m.names, m.SymbolCount()), (std::vector<int>{0, 1, 6}));
    EXPECT_EQ(ReadReelColumn(rows, "Reel 2", m.names, m.SymbolCount()), (std::vector<int>{4, 4}));
    // A missing column is not an error at this point; it gives an empty strip, which
    // MachineMath::Create refuses later.
    EXPECT_TRUE(ReadReelColumn(rows, "Reel 9", m.names, m.SymbolCount()).empty());
    EXPECT_EQ(m.ReelColumn(2), "Reel 3");
    EXPECT_EQ(MachineDefinition::BonusMachine().ReelColumn(0), "Bonus Reel");
}

TEST(ReelStrip, ShuffleKeepsTheSymbolsAndChangesTheOrder)
{
    // Thirty-two stops with ids 0 to 9 three times each and 10 twice, so a lost or doubled symbol
    // shows up in the sorted comparison below.
    std::vector<int> sheet;
    for (int i = 0; i < 32; ++i)
        sheet.push_back(i % 11);
    std::vector<int> first = sheet, second = sheet;
    // Fixed seeds make the two shuffles repeatable, so the inequality checks cannot fail by chance
    // on some runs.
    Engine::Xoshiro256 a(1), b(2);
    ShuffleStrip(first, a);
    ShuffleStrip(second, b);
    EXPECT_NE(first, second);
    EXPECT_NE(first, sheet);
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    std::sort(sheet.begin(), sheet.end());
    EXPECT_EQ(first, sheet);
    EXPECT_EQ(second, sheet);
    // The index is the symbol id. Two of four stops show 0, giving 0.5, and symbol 2 keeps its
    // place with 0.0 although the strip lacks it.
    const std::vector<double> p = GetReelSymbHitPropabilities({0, 0, 1, 3}, 4);
    EXPECT_EQ(p, (std::vector<double>{0.5, 0.25, 0.0, 0.25}));
}

TEST(FtueThresholds, EitherBalanceBelowItsSwitchGivesTheFirstTimeStrips)
{
    struct Case
    {
        float dollars;
        int64_t coins;
        bool ftueStrips;
        bool ftueDollars;
    };
    // The comparison is strict: 40 dollars with 6,000,000 coins gets the regular strips, 39.99
    // does not. Few coins alone switch the strips but not the dollars, as the case with 50 dollars
    // and 5,000,000 coins shows.
    const FtueThresholds t;
    for (const Case& c : {Case{30, 10000000, true, true}, Case{50, 5000000, true, false},
                          Case{40, 6000000, false, false}, Case{39.99f, 6000000, true, true}}) {
        SCOPED_TRACE(std::to_string(c.dollars) + " dollars, " + std::to_string(c.coins) + " coins");
        EXPECT_EQ(t.UsesFtueStrips(c.dollars, c.coins), c.ftueStrips);
        EXPECT_EQ(t.PaysFtueDollars(c.dollars), c.ftueDollars);
    }
}

namespace {

const char* kHeader =
    "Symbol 1,Symbol 2,Symbol 3,Symbol 4,Symbol 5,Pay Coins,Pay Dollars,Pay_Dollars_FTUE,Free Spins,"
    "Pay Multiplier,Free Spin Multiplier\n";

} // namespace

TEST(PayTableReader, ReadsRowsInOrderWithNamesThroughTheTable)
{
    const std::vector<CSVData> rows =
        Rows("Slots1-Data", std::string(kHeader) + "Cherry,Cherry,Cherry,Any,Any,20,0.5,1.25,12,2,1\n"
                                                   "Seven,Nope,Seven,Seven,Seven,5,0,0,0,1,1\n");
    int fired = 0;
    std::string error;
    const auto lines = PayTableReader::CreatePayLines(
        rows, MachineDefinition::Machine1(), [&] { ++fired; }, &error);
    ASSERT_TRUE(lines) << error;
    ASSERT_EQ(lines->size(), 2u);
    const PayLine& first = (*lines)[0];
    EXPECT_EQ(first.line, (std::array<int, 5>{0, 0, 0, -1, -1}));
    EXPECT_EQ(first.pay, 20);
    EXPECT_FLOAT_EQ(first.dollars, 0.5f);
    EXPECT_FLOAT_EQ(first.dollars_ftue, 1.25f);
    EXPECT_EQ(first.freeSpins, 12) << "the sheet value; the full table caps it";
    EXPECT_EQ(first.payMult, 2);
    // The row with the unknown name is kept, not skipped, so orderInList still matches the sheet.
    // The 999 keeps that line from ever winning.
    EXPECT_EQ((*lines)[1].line[1], SlotMatchTable::notFound);
    EXPECT_EQ((*lines)[1].orderInList, 1);
    (*lines)[1].LineEvent();
    // Reading the table only stores the callback; it runs when a line's event is raised, here
    // once.
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(PayTableReader::CreatePayTableFull(*lines, 5)[0].freeSpins, maxFreeSpins);
}

TEST(PayTableReader, RefusesTheWholeTableOnABadValue)
{
    struct Case
    {
        std::string row;
        std::string message;
    };
    // The bad row follows a good one, so an empty result shows that nothing is kept from the part
    // already read. Rows are counted with the header as 1, which puts the bad one at 3. An empty
    // number cell is refused too, not read as 0.
    for (const Case& c :
         {Case{"Cherry,Cherry,Cherry,Any,Any,abc,0,0,0,1,1", "row 3, column \"Pay Coins\""},
          Case{"Cherry,Cherry,Cherry,Any,Any,5,0.x,0,0,1,1", "\"Pay Dollars\": \"0.x\" is not a number"},
          Case{"Cherry,Cherry,Cherry,Any,Any,5,0,0,,1,1", "\"Free Spins\""},
          Case{"Cherry,Cherry,Cherry,Any,Any,-5,0,0,0,1,1", "is negative"},
          Case{"Cherry,Cherry,Cherry,Any,Any,5,0,0,2.5,1,1", "not a whole number"}}) {
        SCOPED_TRACE(c.row);
        const std::vector<CSVData> rows =
            Rows("Slots1-Data",
                 std::string(kHeader) + "Cherry,Cherry,Cherry,Any,Any,4,0,0,0,1,1\n" + c.row + "\n");
        std::string error;
        EXPECT_FALSE(PayTableReader::CreatePayLines(rows, MachineDefinition::Machine1(), nullptr, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    const std::vector<CSVData> noColumn = Rows("Slots1-Data", "Symbol 1,Pay Coins\nCherry,5\n");
    std::string error;
    EXPECT_FALSE(PayTableReader::CreatePayLines(noColumn, MachineDefinition::Machine1(), nullptr, &error));
    EXPECT_NE(error.find("\"Pay Dollars\": missing"), std::string::npos) << error;
}

TEST(PayTableReader, BonusRowsPayTheirDollarsInBothPeriods)
{
    const std::vector<CSVData> rows =
        Rows("Bonus", "Symbol 1,Pay Coins,Pay Dollars,Free Spins,Pay Multiplier,Free Spin Multiplier\n"
                      "Seven,500,0.01,0,2,1\n");
    std::string error;
    const auto lines =
        PayTableReader::CreatePayLines(rows, MachineDefinition::BonusMachine(), nullptr, &error);
    ASSERT_TRUE(lines) << error;
    // The bonus reel has one symbol column, so the other four positions are filled with -1.
    EXPECT_EQ((*lines)[0].line, (std::array<int, 5>{3, -1, -1, -1, -1}));
    // This sheet has no Pay_Dollars_FTUE column, so the value from Pay Dollars serves for both
    // periods.
    EXPECT_FLOAT_EQ((*lines)[0].dollars_ftue, 0.01f);
}

TEST(MachineMath, RefusesAReelWithoutSymbols)
{
    std::string error;
    std::vector<ReelData> strips(5, ReelData({0, 1, 2}));
    // A default ReelData has no stops. Index 3 is reported as Reel 4, the name of its sheet
    // column, so that the message points into the sheet.
    strips[3] = ReelData();
    EXPECT_FALSE(MachineMath::Create(SlotTest::SmallMachine(), strips, {}, &error));
    EXPECT_NE(error.find("\"Reel 4\" has no symbols"), std::string::npos) << error;
    // Every strip here has a symbol; it is the count of four for a five-reel machine that is
    // refused.
    EXPECT_FALSE(
        MachineMath::Create(SlotTest::SmallMachine(), std::vector<ReelData>(4, ReelData({0})), {}, &error));
}

TEST(MachineMath, LoadReportsAMissingOrBrokenSheet)
{
    const MachineDefinition& m = MachineDefinition::Machine1();
    std::string error;
    const SheetSource noPayLines = [](const std::string& i_name) -> std::optional<std::vector<CSVData>> {
        if (i_name == "Slots1-Data") return std::nullopt;
        return SlotTest::ShippedSheet(i_name);
    };
    EXPECT_FALSE(MachineMath::Load(m, noPayLines, SheetSet::Regular, std::nullopt, &error));
    EXPECT_EQ(error, "sheet \"Slots1-Data\" is missing or empty");
    const SheetSource emptyReel = [](const std::string& i_name) -> std::optional<std::vector<CSVData>> {
        // Reel 4 holds only Any, which strips drop, so the column exists but ends up empty. Just
        // the first-time sheet is replaced, and the regular set must still load from the same
        // source.
        if (i_name == "Slot1-Symbols_FTUE")
            return Rows(i_name, "Reel 1,Reel 2,Reel 3,Reel 4\nCherry,Bell,Bar,Any\n");
        return SlotTest::ShippedSheet(i_name);
    };
    EXPECT_FALSE(MachineMath::Load(m, emptyReel, SheetSet::Ftue, std::nullopt, &error));
    EXPECT_NE(error.find("\"Reel 4\" has no symbols"), std::string::npos) << error;
    EXPECT_TRUE(MachineMath::Load(m, emptyReel, SheetSet::Regular, std::nullopt, &error)) << error;
}

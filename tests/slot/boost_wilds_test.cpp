// The extra-wilds boost's placed symbols in the math: where each machine places its wild, the window and
// the exact count with it, and the spin record that carries it through replay.
#include "slot_fixture.h"
#include "run_command.h"

#include "engine/random.h"
#include "slot/math/return_analysis.h"
#include "slot/math/rng.h"
#include "slot/math/spin_record.h"

#include <cstdio>

using namespace Vantor;

namespace {

std::optional<MachineMath> Shipped(const std::string& i_key, std::optional<uint64_t> i_shuffle = 11)
{
    std::string error;
    std::optional<MachineMath> math = MachineMath::Load(
        *MachineDefinition::ByKey(i_key), SlotTest::ShippedSheet, SheetSet::Regular, i_shuffle, &error);
    EXPECT_TRUE(math) << error;
    return math;
}

// Stops whose window pays more with i_placed than without; none in 200000 draws leaves the stops empty.
std::vector<int> StopsTheWildsPayOn(const MachineMath& i_math, std::span<const PlacedSymbol> i_placed,
                                    std::span<const uint16_t> i_lines, uint64_t i_seed)
{
    Engine::Xoshiro256 generator(i_seed);
    RNG rng(RNGType::Platform, i_math.strips(), generator);
    SpinResult plain, wild;
    for (int i = 0; i < 200000; ++i) {
        rng.Update();
        i_math.Spin(rng.GetRandSymbols(), i_lines, false, plain);
        i_math.Spin(rng.GetRandSymbols(), i_lines, false, wild, i_placed);
        if (i_math.CoinsPaid(wild, 100) > i_math.CoinsPaid(plain, 100)) return rng.GetRandSymbols();
    }
    return {};
}

} // namespace

TEST(BoostWilds, EachMachinePlacesItsOwnSheetsWildInTheCellItsWalkReaches)
{
    struct Case
    {
        const char* machine;
        PlacedSymbol cell; // the 2nd cell walked on machine 1, the 8th on machine 2: both middle rows
    };
    for (const Case c : {Case{"1", {0, 1, 6}}, Case{"2", {2, 1, 10}}}) {
        SCOPED_TRACE(c.machine);
        const MachineDefinition& machine = *MachineDefinition::ByKey(c.machine);
        ASSERT_EQ(machine.BoostWildCells(), std::vector<PlacedSymbol>{c.cell});
        // The reel and pay-line sheets name the wild "Wild": the placed id must be the one they read.
        EXPECT_EQ(machine.names.GetSlotSymbolByName("Wild"), c.cell.symbol);
        EXPECT_EQ(machine.wild_id, c.cell.symbol);
        const std::optional<MachineMath> math = Shipped(c.machine);
        ASSERT_TRUE(math);
        EXPECT_EQ(math->PlacementError(machine.BoostWildCells()), "");
    }
    EXPECT_TRUE(MachineDefinition::BonusMachine().boostWilds.empty()) << "the bonus reel has no such boost";
}

TEST(BoostWilds, APlacedSymbolCoversItsCellOnlyAndBadPlacementsAreNamed)
{
    const std::optional<MachineMath> math = Shipped("1");
    ASSERT_TRUE(math);
    const std::vector<int> stops = {3, 9, 17, 25, 30};
    const std::vector<PlacedSymbol> placed = {{0, 1, 6}, {4, 2, 6}};
    Window plain, covered;
    math->MakeWindow(stops, plain);
    math->MakeWindow(stops, covered, placed);
    for (int reel = 0; reel < 5; ++reel)
        for (int row = 0; row < 3; ++row) {
            const bool isPlaced = (reel == 0 && row == 1) || (reel == 4 && row == 2);
            EXPECT_EQ(covered.At(reel, row), isPlaced ? 6 : plain.At(reel, row)) << reel << "," << row;
        }

    struct Bad
    {
        std::vector<PlacedSymbol> placed;
        const char* says;
    };
    for (const Bad& bad : {Bad{{{5, 0, 6}}, "off the window"}, Bad{{{0, 3, 6}}, "off the window"},
                           Bad{{{-1, 0, 6}}, "off the window"}, Bad{{{0, 0, 11}}, "none of the machine's"},
                           Bad{{{0, 0, -1}}, "none of the machine's"},
                           Bad{{{1, 1, 6}, {1, 1, 5}}, "covers a cell placed before it"}}) {
        const std::string error = math->PlacementError(bad.placed);
        EXPECT_NE(error.find(bad.says), std::string::npos) << error;
    }
}

TEST(BoostWilds, TheExactCountWithPlacedWildsIsTheSpinOfEveryStopAndSlotmathReportsIt)
{
    const std::optional<MachineMath> math = Shipped("2", std::nullopt); // sheet order, as slotmath reads it
    ASSERT_TRUE(math);
    const std::vector<uint16_t> lines = FirstLines(math->evaluator().LineCount());
    // On an inner reel (the prefix path) and on the last reel, which the count turns innermost.
    for (const std::vector<PlacedSymbol>& placed :
         {std::vector<PlacedSymbol>{{2, 1, 10}}, std::vector<PlacedSymbol>{{4, 0, 10}, {1, 2, 10}}}) {
        SCOPED_TRACE(placed.size());
        for (const std::vector<int>& stops :
             {std::vector<int>{0, 5, 9, 13, 0}, std::vector<int>{31, 30, 1, 2, 0}}) {
            SpinResult each, single;
            int stop = 0;
            math->SpinEveryLastStop(
                stops, lines, false, each,
                [&](const SpinResult& i_result) {
                    std::vector<int> own = stops;
                    own[4] = stop++;
                    math->Spin(own, lines, false, single, placed);
                    EXPECT_EQ(i_result.PayUnits(), single.PayUnits()) << "last stop " << own[4];
                    EXPECT_EQ(i_result.freeSpins, single.freeSpins) << "last stop " << own[4];
                },
                placed);
            EXPECT_EQ(stop, math->strips()[4].Length());
        }
    }
    // slotmath counts the same way and gives the boosts' returns beside the plain one: on machine 2 the
    // wild in the middle of the window wins more than the symbol it covers.
    int status = -1;
    const std::string output = RunCommand(std::string(REELVAULT_BINARY_DIR) + "/slotmath --sheets '" +
                                              SlotTest::ShippedSheets().string() +
                                              "' --packed --machine 2 --exact --json --threads 2",
                                          status);
    ASSERT_EQ(status, 0) << output;
    const nlohmann::json report = nlohmann::json::parse(output, nullptr, false);
    ASSERT_TRUE(report.contains("boosts")) << output;
    const nlohmann::json& boosts = report["boosts"];
    const double plain = report["exactFigures"]["rtp"].get<double>();
    EXPECT_DOUBLE_EQ(boosts["plainRtp"].get<double>(), plain);
    EXPECT_DOUBLE_EQ(boosts["doubleCoinsRtp"].get<double>(), 2 * plain);
    EXPECT_GT(boosts["extraWilds"]["rtp"].get<double>(), plain);
    EXPECT_EQ(boosts["extraWilds"]["cells"],
              nlohmann::json::parse(R"([{"reel": 2, "row": 1, "symbol": 10}])"));

    // The same wild asked for by its cell (from 1) plays every figure with it; a cell off the window is
    // refused.
    const std::string command = std::string(REELVAULT_BINARY_DIR) + "/slotmath --sheets '" +
                                SlotTest::ShippedSheets().string() + "' --packed --machine 2 --exact --json";
    const std::string placed = RunCommand(command + " --threads 2 --wild-at 3:2", status);
    ASSERT_EQ(status, 0) << placed;
    const nlohmann::json atCell = nlohmann::json::parse(placed, nullptr, false);
    ASSERT_TRUE(atCell.contains("exactFigures")) << placed;
    EXPECT_DOUBLE_EQ(atCell["exactFigures"]["rtp"].get<double>(), boosts["extraWilds"]["rtp"].get<double>());
    for (const char* bad : {"6:2", "3:0", "3-2"}) {
        const std::string refused = RunCommand(command + " --wild-at " + bad, status);
        EXPECT_EQ(status, 2) << bad << ": " << refused;
        EXPECT_NE(refused.find("--wild-at"), std::string::npos) << refused;
    }
}

TEST(BoostWilds, ARecordCarriesItsWildsThroughReplayAndOldRecordsStillRead)
{
    for (const char* key : {"1", "2"}) {
        SCOPED_TRACE(key);
        const std::optional<MachineMath> math = Shipped(key);
        ASSERT_TRUE(math);
        const std::vector<PlacedSymbol> wilds = math->definition().BoostWildCells();
        const std::vector<uint16_t> lines = FirstLines(math->evaluator().LineCount());
        const std::vector<int> stops = StopsTheWildsPayOn(*math, wilds, lines, 3);
        ASSERT_FALSE(stops.empty());
        SpinResult result;
        math->Spin(stops, lines, false, result, wilds);
        const SpinRecord record =
            SpinRecord::Of(*math, SheetSet::Regular, stops, 500, lines, false, false, result, 1, wilds);
        std::string error;
        const std::optional<SpinRecord> back =
            SpinRecord::FromJson(nlohmann::json::parse(record.ToJson().dump()), &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->wilds, wilds);
        EXPECT_EQ(back->ToJson(), record.ToJson());
        SpinReplayer replayer(SlotTest::ShippedSheet);
        const SpinReplayer::Outcome outcome = replayer.Replay(*back);
        EXPECT_TRUE(outcome.matches) << outcome.message;

        // The same payment claimed without the wilds does not pass; wilds off the window are refused.
        nlohmann::json claimed = record.ToJson();
        claimed.erase("wilds");
        EXPECT_FALSE(replayer.Replay(*SpinRecord::FromJson(claimed, &error)).matches);
        claimed["wilds"] = {{{"reel", 7}, {"row", 1}, {"symbol", wilds[0].symbol}}};
        const SpinReplayer::Outcome off = replayer.Replay(*SpinRecord::FromJson(claimed, &error));
        EXPECT_FALSE(off.matches);
        EXPECT_NE(off.message.find("off the window"), std::string::npos) << off.message;
        for (const nlohmann::json& bad :
             {nlohmann::json(3), nlohmann::json::array({5}),
              nlohmann::json::array({{{"reel", 0}, {"row", 1}}}),
              nlohmann::json::array({{{"reel", 0.5}, {"row", 1}, {"symbol", 6}}})}) {
            claimed["wilds"] = bad;
            EXPECT_FALSE(SpinRecord::FromJson(claimed, &error)) << bad.dump();
            EXPECT_NE(error.find("wilds"), std::string::npos) << error;
        }

        // A record written before the boost placed wilds has no such key: it reads, with none, and so does
        // a stored history of such records.
        SpinResult plainResult;
        math->Spin(stops, lines, false, plainResult);
        const nlohmann::json old =
            SpinRecord::Of(*math, SheetSet::Regular, stops, 500, lines, false, false, plainResult).ToJson();
        EXPECT_FALSE(old.contains("wilds"));
        const std::optional<SpinRecord> oldBack = SpinRecord::FromJson(old, &error);
        ASSERT_TRUE(oldBack) << error;
        EXPECT_TRUE(oldBack->wilds.empty());
        EXPECT_TRUE(replayer.Replay(*oldBack).matches);
        std::size_t dropped = 99;
        const SpinHistory history =
            SpinHistory::FromJsonText(nlohmann::json{{"spins", {old, record.ToJson()}}}.dump(), &dropped);
        EXPECT_EQ(dropped, 0u);
        ASSERT_EQ(history.spins().size(), 2u);
        EXPECT_EQ(history.spins().back().wilds, wilds);
    }
}

// The boost is offered only where its wilds pay the player more: the machines' flags are the exact figures.
TEST(BoostWilds, EachMachineSaysTrulyWhetherItsWildsRaiseTheReturn)
{
    for (const char* key : {"1", "2"})
        for (const SheetSet set : {SheetSet::Regular, SheetSet::Ftue}) {
            SCOPED_TRACE(std::string("machine ") + key + (set == SheetSet::Ftue ? " first-time" : " regular"));
            const MachineDefinition& machine = *MachineDefinition::ByKey(key);
            std::string error;
            const std::optional<MachineMath> math =
                MachineMath::Load(machine, SlotTest::ShippedSheet, set, std::nullopt, &error);
            ASSERT_TRUE(math) << error;
            PlaySetup play;
            play.lines = FirstLines(math->evaluator().LineCount());
            play.ftueDollars = set == SheetSet::Ftue;
            const ReturnFigures plain = ExactReturn(*math, play, 2);
            play.placed = machine.BoostWildCells();
            const ReturnFigures boosted = ExactReturn(*math, play, 2);
            ASSERT_TRUE(plain.error.empty() && boosted.error.empty()) << plain.error << boosted.error;
            const bool flag =
                set == SheetSet::Ftue ? machine.boostWildsPayMoreFtue : machine.boostWildsPayMoreRegular;
            EXPECT_EQ(flag, boosted.rtp > plain.rtp) << plain.rtp << " -> " << boosted.rtp;
        }
}

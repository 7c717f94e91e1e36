// The shipped machines: their sheets build, and their returns sit in the designed bands.
#include "slot_fixture.h"

#include "slot/math/return_analysis.h"

#include <cmath>

using namespace Vantor;

// Loads the shipped machines through MachineMath and checks them in two ways. First the packed
// sheets are compared with the same sheets exported afresh from CSV, in both sheet sets; then
// Machine1 and Machine2 are sampled for their returns. The SlotTest loaders feed both tests, and a
// failed load stops the test with its error text. The bonus machine takes part in the first test
// alone.
TEST(ShippedMachines, BuildFromBothSheetFormsAlike)
{
    for (const MachineDefinition* machine :
         {&MachineDefinition::Machine1(), &MachineDefinition::Machine2(), &MachineDefinition::BonusMachine()})
        for (SheetSet set : {SheetSet::Regular, SheetSet::Ftue}) {
            SCOPED_TRACE(machine->key + " " + SheetSetName(set));
            std::string error;
            const auto packed =
                MachineMath::Load(*machine, SlotTest::ShippedSheet, set, std::nullopt, &error);
            ASSERT_TRUE(packed) << error;
            const SheetSource csv = [](const std::string& i_name) -> std::optional<std::vector<CSVData>> {
                std::ifstream file(SlotTest::ShippedSheets() / (i_name + ".csv"));
                std::ostringstream text;
                text << file.rdbuf();
                return SlotTest::Rows(i_name, text.str());
            };
            const auto authored = MachineMath::Load(*machine, csv, set, std::nullopt, &error);
            ASSERT_TRUE(authored) << error;
            // The hash ties the two forms together: a CSV edited without exporting its packed file
            // again fails here.
            EXPECT_EQ(packed->SheetHash(), authored->SheetHash());
            for (const ReelData& reel : packed->strips())
                EXPECT_GE(reel.Length(), 20);
            EXPECT_EQ(packed->evaluator().LineCount(), machine->isMainController ? 20 : 1);
        }
}

// The designed bands are proven exactly by slotmath (docs/machines.md); here a Monte Carlo sample guards
// them against a sheet edit that moves a machine far off, in test time.
TEST(ShippedMachines, ReturnsStayNearTheirTargets)
{
    struct Case
    {
        const MachineDefinition* machine;
        SheetSet set;
        double low, high;
    };
    for (const Case& c : {Case{&MachineDefinition::Machine1(), SheetSet::Regular, 0.94, 0.97},
                          Case{&MachineDefinition::Machine1(), SheetSet::Ftue, 1.05, 1.20},
                          Case{&MachineDefinition::Machine2(), SheetSet::Regular, 0.94, 0.97},
                          Case{&MachineDefinition::Machine2(), SheetSet::Ftue, 1.05, 1.20}}) {
        SCOPED_TRACE(c.machine->key + " " + SheetSetName(c.set));
        std::string error;
        const auto math = MachineMath::Load(*c.machine, SlotTest::ShippedSheet, c.set, 1, &error);
        ASSERT_TRUE(math) << error;
        PlaySetup play;
        play.lines = FirstLines(math->evaluator().LineCount());
        play.ftueDollars = c.set == SheetSet::Ftue;
        const ReturnFigures mc = MonteCarloReturn(*math, play, 200000, 17);
        // Four standard errors of slack on each side keep sampling noise from failing a machine
        // inside its band. With an error of 0.005, the Regular band of 0.94 to 0.97 accepts 0.92
        // to 0.99.
        EXPECT_GT(mc.rtp, c.low - 4 * mc.standardError);
        EXPECT_LT(mc.rtp, c.high + 4 * mc.standardError);
        // These two are plain floors, the same for both sheet sets and without the error margin.
        EXPECT_GT(mc.hitFrequency, 0.12);
        EXPECT_GT(mc.freeSpinFrequency, 0.002);
    }
}

/*
 * Runs the boot on the test loop's clock and checks when, and whether, the active scene moves from
 * the preloader to the main menu. The tests first write the full set of sheets, then take some
 * away if the case needs it, and only then start the boot and advance the loop, because the boot
 * has to find the sheets in their final state.
 */
#include "../core/boot_fixture.h"

#include "boot/data_master.h"
#include "config/csv_loading_manager.h"
#include "core/scene_index.h"
#include "engine/time.h"

TEST_F(BootTest, EntersTheMainSceneOnTheFirstFrameAfterTheWait)
{
    WriteShippedSheets();
    StartBoot();
    // -1 means the scene has not been entered. Advancing a single frame at a time catches the
    // exact frame of the change, and the 5 s limit ends the loop if it never comes.
    int64_t loadFrame = -1;
    double loadTime = -1;
    while (loadFrame < 0 && Engine::Time::timeAsDouble() < 5.0) {
        loop->RunFrames(1);
        if (runtime().activeSceneIndex() == static_cast<int>(SceneIndex::MainMenu)) {
            loadFrame = Engine::Time::frameCount();
            loadTime = Engine::Time::timeAsDouble();
        }
    }
    ASSERT_GT(loadFrame, 0) << "the boot never left scene 0";
    // The wait began in the first frame (time 0): the load happens in the first frame at or past 2 s.
    EXPECT_GE(loadTime, DataMaster::kBootWaitSeconds - 1e-9);
    EXPECT_LT(loadTime, DataMaster::kBootWaitSeconds + loop->frameSeconds());
    EXPECT_TRUE(CsvLoadingManager::instance()->loadingFinished);
    ASSERT_TRUE(DataMaster::instance());
    // Compares the pointers, not the contents.
    EXPECT_EQ(DataMaster::instance()->generalData, CSVLoader::GetCsvSheet("General"))
        << "the boot holds the very list the cache keeps";
    EXPECT_FALSE(DataMaster::instance()->generalData->empty());
}

TEST_F(BootTest, NeverLeavesTheBootSceneWithoutAnySlotSheet)
{
    struct Case
    {
        const char* sheet;
        bool empty; // header only instead of absent
    };
    for (const Case& c : {Case{"Bonus", true}, Case{"Bonus", false}, Case{"Slot2-Symbols_FTUE", false}}) {
        SCOPED_TRACE(std::string(c.sheet) + (c.empty ? " empty" : " absent"));
        // The cases share one fixture, so the state of the boot before must be cleared first.
        ResetWorld();
        WriteShippedSheets();
        RemoveSheet(c.sheet, c.empty);
        StartBoot();
        // Far longer than the boot wait, so a late scene change would show.
        loop->RunFor(10.0);
        EXPECT_EQ(runtime().activeSceneIndex(), static_cast<int>(SceneIndex::Preloader));
        EXPECT_TRUE(CsvLoadingManager::instance()->loadingFinished) << "a missing sheet still reports back";
    }
}

TEST_F(BootTest, SheetsOutsideTheSlotSetAreNotRequired)
{
    WriteShippedSheets();
    RemoveSheet("PiggyBank", false);
    RemoveSheet("General", false);
    StartBoot();
    loop->RunFor(3.0);
    EXPECT_EQ(runtime().activeSceneIndex(), static_cast<int>(SceneIndex::MainMenu));
    EXPECT_EQ(DataMaster::instance()->piggyBankData, nullptr);
}

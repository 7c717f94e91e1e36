/*
 * Loads sheets from real files through coroutines in a loop without a display. A load looks for
 * the packed file and the text file of a name, fills a cache shared by the process, and calls back
 * with the rows; missing and damaged sheets call back with empty rows, so a waiting caller can go
 * on. Tests write their files first, start the loads and then run frames, because a sheet that
 * isn't cached arrives between frames. Model records are then made from the cache alone.
 */
#include "config/csv_loader.h"
#include "config/csv_loading_manager.h"
#include "config/csv_model.h"
#include "engine/debug.h"
#include "engine/headless/headless_loop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Engine;

namespace {

// Adds nothing to Component: it is there because a coroutine needs a component to run on.
struct LoaderHost : Component
{
};

// Each test gets a fresh folder, an empty sheet cache and a started loop with one empty scene.
class SheetLoadingTest : public ::testing::Test
{
protected:
    SheetLoadingTest()
    {
        Debug::SetConsoleOutput(false);
        // Captured log lines and the sheet cache belong to the process, so both are emptied, or
        // HasLine and GetCsvSheet could answer from an earlier test.
        Debug::ClearCaptured();
        CSVLoader::ResetCacheForTests();
        folder = std::filesystem::temp_directory_path() / ("rv-sheets-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "Data");
        RuntimeOptions options;
        // The folder itself is the resource root, so the name General is searched directly in it
        // and Data/Localization in the subfolder made above.
        options.resourceRoots = {folder};
        loop = std::make_unique<HeadlessLoop>(std::move(options));
        loop->runtime().RegisterScene(0, "Empty", [](Scene&) {});
        loop->Start(0);
        host = GameObject::Create("Host")->AddComponent<LoaderHost>();
    }
    ~SheetLoadingTest() override
    {
        // The loop goes first, so the runtime that reads the files is gone before the cache is
        // emptied and the folder deleted. It also ends the use of host, a plain pointer that the
        // fixture doesn't delete.
        loop.reset();
        CSVLoader::ResetCacheForTests();
        std::filesystem::remove_all(folder);
    }

    // The temporary stream closes at the end of the statement, so the file is complete when a load
    // starts. The parent folder must exist, since a stream doesn't create one.
    void Write(const std::string& i_file, const std::string& i_text) { std::ofstream(folder / i_file) << i_text; }

    // Starts a load and reports the rows it called back with (none until it calls back).
    std::shared_ptr<std::optional<CSVLoader::Sheet>> Load(const std::string& i_name)
    {
        // The callback holds its own share, so it can write safely even if the test has dropped
        // the result. An unset optional means no call yet, which differs from a call with an empty
        // sheet.
        auto result = std::make_shared<std::optional<CSVLoader::Sheet>>();
        host->StartCoroutine(CSVLoader::LoadMultipleAsync(i_name, [result](const CSVLoader::Sheet& i_rows) {
            *result = i_rows;
        }));
        return result;
    }

    std::filesystem::path folder;
    std::unique_ptr<HeadlessLoop> loop;
    LoaderHost* host = nullptr;
};

// Ends every cell with a separator, the header's last one too. The header thus gains an empty
// column name, which the reader skips.
std::string Packed(std::initializer_list<std::initializer_list<const char*>> i_rows)
{
    std::string text;
    for (const auto& row : i_rows) {
        for (const char* cell : row) text += std::string(cell) + std::string(CSVLoader::EntrySeparatorUtf8);
        text += CSVLoader::LineSeparatorUtf8;
    }
    return text;
}

} // namespace

TEST_F(SheetLoadingTest, PackedFormIsPreferredAndCachedUnderItsExactName)
{
    Write("GeneralBinary.bytes", Packed({{"Key", "Value"}, {"a", "1"}}));
    // Holds different values from the packed file, so the cell a shows which of the two was read.
    Write("General.csv", "Key,Value\ntext,2\n");
    auto result = Load("General");
    EXPECT_FALSE(result->has_value()) << "the resource arrives between frames";
    loop->RunFrames(2);
    ASSERT_TRUE(result->has_value() && **result);
    EXPECT_EQ((**result)->at(0)["Key"], "a");
    // Compares the sheet handles, so the callback must have received the cached sheet itself and
    // not an equal copy.
    EXPECT_EQ(CSVLoader::GetCsvSheet("General"), **result);
    EXPECT_EQ(CSVLoader::GetCsvSheet("Data/General"), nullptr);

    bool calledAtOnce = false;
    host->StartCoroutine(CSVLoader::LoadMultipleAsync("General", [&](const CSVLoader::Sheet& i_rows) {
        calledAtOnce = i_rows == CSVLoader::GetCsvSheet("General");
    }));
    // No frame runs between StartCoroutine and this check.
    EXPECT_TRUE(calledAtOnce) << "a cached name is called back in the routine's first step";
}

TEST_F(SheetLoadingTest, TextFormAndMissingAndDamagedSheets)
{
    Write("Data/Localization.csv", "Key,English\r\nhello,\"Hello, you\"\r\n");
    Write("Header.csv", "Key,English");
    Write("DamagedBinary.bytes", Packed({{"A", "A"}, {"1", "2"}})); // repeated column name
    // All four loads are pending at once, so a missing or damaged sheet must not hold up the
    // others.
    auto text = Load("Data/Localization");
    auto missing = Load("Missing");
    auto header = Load("Header");
    auto damaged = Load("Damaged");
    loop->RunFrames(3);

    ASSERT_TRUE(text->has_value());
    EXPECT_EQ((**text)->at(0)["English"], "Hello, you");
    ASSERT_TRUE(missing->has_value());
    EXPECT_TRUE((**missing)->empty());
    EXPECT_EQ(CSVLoader::GetCsvSheet("Missing"), nullptr) << "a sheet in neither form is not cached";
    ASSERT_TRUE(header->has_value());
    EXPECT_TRUE((**header)->empty());
    EXPECT_NE(CSVLoader::GetCsvSheet("Header"), nullptr) << "a sheet with fewer than two rows is cached empty";
    ASSERT_TRUE(damaged->has_value()) << "a damaged sheet still reports back";
    EXPECT_TRUE((**damaged)->empty());
    EXPECT_EQ(CSVLoader::GetCsvSheet("Damaged"), nullptr);
    EXPECT_TRUE(Debug::HasLine("Sheet 'Damaged' is damaged"));
}

TEST_F(SheetLoadingTest, ManagerFinishesWhenEverySheetHasReportedBack)
{
    Write("Slot1-Symbols.csv", "Reel 1\nCherry\n");
    // Only one of the manager's sheets exists. Finishing depends on the missing ones calling back
    // too, while the log line counts just the one that was found.
    auto* manager = GameObject::Create("CsvLoadingManager")->AddComponent<CsvLoadingManager>();
    loop->RunFrames(1);
    // One frame is too early: the flag may only be set after the loads have called back.
    EXPECT_FALSE(manager->loadingFinished);
    loop->RunFrames(3);
    EXPECT_TRUE(manager->loadingFinished);
    EXPECT_NE(CSVLoader::GetCsvSheet("Slot1-Symbols"), nullptr);
    EXPECT_TRUE(Debug::HasLine("Sheets loaded: 1 of 12"));
}

TEST_F(SheetLoadingTest, ModelLoaderMakesOneRecordPerCachedRow)
{
    // Shows what a model has to provide: a default constructor and a LoadData that fills the
    // record and returns it.
    struct Prize : CsvModel
    {
        std::string name;
        int coins = 0;
        CsvModel& LoadData(const CSVData& i_row) override
        {
            name = i_row["Name"];
            // std::stoi throws on text that doesn't start with a number, an empty cell included,
            // so the sheet must fill Coins in each row.
            coins = std::stoi(i_row["Coins"]);
            return *this;
        }
    };
    Write("Prizes.csv", "Name,Coins\nsmall,10\nbig,500\n");
    // The returned handle isn't needed. LoadModel below reads the cache, so the load has to finish
    // in the frames between.
    Load("Prizes");
    loop->RunFrames(2);
    const std::vector<Prize> prizes = CsvModelLoader::LoadModel<Prize>("Prizes");
    ASSERT_EQ(prizes.size(), 2u);
    EXPECT_EQ(prizes[1].name, "big");
    EXPECT_EQ(prizes[1].coins, 500);
    EXPECT_TRUE(CsvModelLoader::LoadModel<Prize>("NotLoaded").empty());
}

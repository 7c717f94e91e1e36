/*
 * Checks seeded random draws, how frame time treats a stall, and resource lookup by name. The
 * random tests need no loop, while the others step one by hand. ResourcesTest writes real files
 * into a temporary folder and makes that folder the loop's only resource root.
 */
#include "engine_test_fixture.h"

#include "engine/random.h"
#include "engine/resources.h"
#include "engine/time.h"

#include <filesystem>
#include <fstream>
#include <map>

using namespace Engine;

TEST(Random, SeededSourceRepeatsAndStaysInRange)
{
    Random::InitState(99);
    std::vector<int> first;
    // The upper bound is exclusive, so the draws run from -3 to 3. The ordered map below exposes
    // both ends as its first and last keys.
    for (int i = 0; i < 100; ++i) first.push_back(Random::Range(-3, 4));
    Random::InitState(99);
    std::map<int, int> counts;
    for (int i = 0; i < 100; ++i) {
        const int value = Random::Range(-3, 4);
        EXPECT_EQ(value, first[i]);
        ++counts[value];
    }
    EXPECT_EQ(counts.begin()->first, -3);
    EXPECT_EQ(counts.rbegin()->first, 3);
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its minimum";
}

TEST(Random, BoundedDrawsAreUniform)
{
    // A bound just above 2^63 is where a modulo would favour the low half two to one.
    Xoshiro256 generator(7);
    // This is 3 * 2^62 out of 4 * 2^62 possible values. A modulo would fold the top quarter onto
    // the lowest values and put 2.5 / 4 = 0.625 of draws below bound / 2, well outside the
    // tolerance.
    const uint64_t bound = (1ull << 63) + (1ull << 62);
    int low = 0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i)
        if (generator.Below(bound) < bound / 2) ++low;
    EXPECT_NEAR(low / double(draws), 0.5, 0.02);
}

TEST_F(EngineTest, FrameTimeCapsLongStallsAndCountsFrames)
{
    const int64_t before = Time::frameCount();
    loop->RunFrames(1);
    loop->clock().Advance(10.0); // a stall: the next frame measures 10 s
    const double t0 = Time::timeAsDouble();
    loop->RunFrames(1);
    // Game time moves by the cap alone, while real time keeps the full 10 s and the stall counts
    // as one frame.
    EXPECT_NEAR(Time::timeAsDouble() - t0, Time::maximumDeltaTime(), 1e-6);
    EXPECT_GT(Time::realtimeSinceStartupAsDouble(), 10.0);
    EXPECT_EQ(Time::frameCount(), before + 2);
}

class ResourcesTest : public ::testing::Test
{
protected:
    ResourcesTest()
    {
        Debug::SetConsoleOutput(false);
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root = std::filesystem::temp_directory_path() / ("rv-res-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Data");
        // Each temporary stream closes at the end of its statement, so the contents are on disk
        // before the loop is built.
        std::ofstream(root / "Sheet.csv") << "a,b\n1,2\n";
        std::ofstream(root / "Data" / "General.txt") << "general";
        // Lies beside the root, so "../outside" names a file that exists and a null result means
        // the lookup was refused.
        std::ofstream(root.parent_path() / "outside.txt") << "secret";
        RuntimeOptions options;
        options.resourceRoots = {root};
        loop = std::make_unique<HeadlessLoop>(std::move(options));
    }
    ~ResourcesTest() override
    {
        // The loop goes first, so its resource root still exists while it shuts down.
        loop.reset();
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
    std::unique_ptr<HeadlessLoop> loop;
};

TEST_F(ResourcesTest, LoadsByNameInBothWays)
{
    auto sheet = Resources::Load("Sheet");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->text, "a,b\n1,2\n");
    EXPECT_EQ(Resources::Load("Data/General")->text, "general");
    EXPECT_EQ(Resources::Load("Missing"), nullptr);

    auto request = Resources::LoadAsync("Data/General");
    auto missing = Resources::LoadAsync("Missing");
    EXPECT_FALSE(request->isDone);
    EXPECT_EQ(request->progress, 0.0f);
    loop->RunFrames(1);
    EXPECT_TRUE(request->isDone);
    EXPECT_EQ(request->progress, 1.0f);
    EXPECT_EQ(request->asset->text, "general");
    // A missing resource also completes, so isDone alone does not mean that there is an asset.
    EXPECT_TRUE(missing->isDone);
    EXPECT_EQ(missing->asset, nullptr);
}

TEST_F(ResourcesTest, NamesCannotLeaveTheResourceFolders)
{
    for (const char* name : {"../outside", "/etc/passwd", "Data/../../outside", ""})
        EXPECT_EQ(Resources::Load(name), nullptr) << name;
}

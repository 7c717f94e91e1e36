// The source trees keep their floors: no quoted include climbs from a folder to one above it, and the
// device libraries' headers stay in their backend files.
#include "include_floors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;
using Architecture::Floors;

namespace {

// Lowest first; docs/architecture.md draws the same order.
const Floors GameFloors{
    "src", {"engine",      "platform",      "core", "effects", "config", "slot/math", "persistence",
            "online",      "analytics",     "ui",   "slot",    "ads",    "payout",    "piggy",
            "timed_bonus", "welcome_bonus", "bot",  "debug",   "boot",   "scenes",    "app"}};
// Here services may include common, config and storage, but not http or admin. A new top folder
// must be given a place in this list, or its files are reported.
const Floors ServerFloors{"server/src", {"common", "config", "storage", "services", "http", "admin"}};

fs::path SourceDir()
{
    return REELVAULT_SOURCE_DIR;
}

// Gives each test an empty tree of its own in the temporary folder, to be filled with small files
// whose violations are known in advance.
class IncludeFloorsOfAScratchTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("floors-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left, since stray files would
        // add violations.
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& i_file, const std::string& i_text)
    {
        // Creates the parent folders first, because opening a stream does not create them.
        fs::create_directories((root / i_file).parent_path());
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before the tree is scanned.
        std::ofstream(root / i_file) << i_text;
    }
    fs::path root;
};

} // namespace

TEST(IncludeFloors, TheGameAndTheBackEndIncludeOnlyDownward)
{
    // Each tree is paired with its own table, and a failure prints every violation with file, line
    // and rule.
    for (const auto& [tree, floors] : {std::pair{SourceDir() / "src", GameFloors},
                                       std::pair{SourceDir() / "server" / "src", ServerFloors}}) {
        const auto violations = Architecture::UpwardIncludes(tree, floors);
        EXPECT_TRUE(violations.empty()) << Architecture::Describe(violations);
    }
}

TEST(IncludeFloors, DeviceLibrariesStayInTheirBackendFiles)
{
    // Each row pairs header prefixes with the folders that may include them. The slash in "curl/"
    // limits that row to headers in the curl folder, while "SDL" has none and so also covers names
    // such as SDL2/SDL.h.
    const struct
    {
        std::vector<std::string> headers;
        std::vector<std::string> allowed;
    } rules[] = {
        {{"SDL"}, {"engine/sdl", "engine/headless"}},
        {{"curl/"}, {"platform/http"}},
        {{"sqlite3.h"}, {"engine/sqlite"}},
    };
    for (const auto& rule : rules) {
        const auto violations = Architecture::HeadersOutside(SourceDir() / "src", rule.headers, rule.allowed);
        EXPECT_TRUE(violations.empty()) << Architecture::Describe(violations);
    }
    // The back end is held to its own rule: both database headers belong to its storage folder.
    const auto server = Architecture::HeadersOutside(SourceDir() / "server" / "src",
                                                     {"sqlite3.h", "libpq-fe.h"}, {"storage"});
    EXPECT_TRUE(server.empty()) << Architecture::Describe(server);
}

TEST_F(IncludeFloorsOfAScratchTree, AnUpwardIncludeOrAFolderWithoutAFloorIsNamedWithTheRule)
{
    Write("slot/machine.h", "#pragma once\n");
    Write("config/sheet.cpp",
          "#include \"config/sheet.h\"\n#include \"engine/clock.h\"\n\n#include \"slot/machine.h\"\n");
    Write("engine/clock.h", "#pragma once\n#include <vector>\n#include \"nlohmann/json.hpp\"\n");
    Write("jackpot/pot.cpp", "#include \"engine/clock.h\"\n");
    Write("main.cpp", "#include \"slot/machine.h\"\n");
    const Floors floors{"src", {"engine", "config", "slot"}};

    const auto violations = Architecture::UpwardIncludes(root, floors);
    // An ASSERT, because the lines below index the list; files are scanned in sorted order, so
    // config comes before jackpot.
    ASSERT_EQ(violations.size(), 2u) << Architecture::Describe(violations);
    EXPECT_EQ(violations[0].file, "config/sheet.cpp");
    EXPECT_EQ(violations[0].line, 4);
    EXPECT_EQ(violations[0].message,
              "includes slot/: src/config may include only its own folder and the floors below it: engine "
              "(docs/architecture.md)");
    EXPECT_EQ(violations[1].file, "jackpot/pot.cpp");
    EXPECT_NE(violations[1].message.find("src/jackpot has no floor"), std::string::npos);
}

// Here slot/math is floor 2 and slot is floor 3. The view may include the math below it and
// slot/reels/deep, which resolves to its own entry, slot. The odds may include config but not
// slot/reels, which is floor 3, and config on floor 1 may not include slot/math.
TEST_F(IncludeFloorsOfAScratchTree, ANestedFolderKeepsAFloorOfItsOwnBelowItsParent)
{
    Write("slot/math/odds.cpp", "#include \"config/sheet.h\"\n#include \"slot/reels/view.h\"\n");
    Write("slot/reels/view.cpp", "#include \"slot/math/odds.h\"\n#include \"slot/reels/deep/part.h\"\n");
    Write("config/sheet.cpp", "#include \"slot/math/odds.h\"\n");
    const Floors floors{"src", {"engine", "config", "slot/math", "slot"}};

    const auto violations = Architecture::UpwardIncludes(root, floors);
    ASSERT_EQ(violations.size(), 2u) << Architecture::Describe(violations);
    EXPECT_EQ(violations[0].file, "config/sheet.cpp");
    EXPECT_EQ(violations[0].message,
              "includes slot/math/: src/config may include only its own folder and the "
              "floors below it: engine (docs/architecture.md)");
    EXPECT_EQ(violations[1].file, "slot/math/odds.cpp");
    EXPECT_EQ(violations[1].line, 2);
    EXPECT_EQ(violations[1].message, "includes slot/: src/slot/math may include only its own folder and the "
                                     "floors below it: engine and config (docs/architecture.md)");
}

TEST_F(IncludeFloorsOfAScratchTree, ADeviceHeaderOutsideItsBackendIsNamed)
{
    Write("engine/sdl/window.cpp", "#include <SDL2/SDL.h>\n");
    Write("engine/render/draw.cpp", "#include <vector>\n#include <SDL.h>\n");
    const auto violations = Architecture::HeadersOutside(root, {"SDL"}, {"engine/sdl"});
    ASSERT_EQ(violations.size(), 1u) << Architecture::Describe(violations);
    EXPECT_EQ(violations[0].file, "engine/render/draw.cpp");
    EXPECT_EQ(violations[0].line, 2);
    EXPECT_EQ(violations[0].message,
              "includes <SDL.h>, which only engine/sdl may include (their backend files)");
}

// The rendered strings and open font sizes the SDL backend keeps: bounded by count, by pixel memory and by
// open sizes, the least recently drawn going first.
#include "engine/headless/headless_display.h"
#include "engine/sdl/sdl_render_device.h"
#include "engine/sdl/sdl_text_cache.h"
#include "font_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <string>

namespace {

using namespace Engine;

TEST(SdlTextCache, KeepsWithinItsLimitsAndKeepsWhatIsStillDrawn)
{
    const std::filesystem::path font = FindTestFont();
    if (font.empty()) GTEST_SKIP() << "no DejaVu font";
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    HeadlessDisplay display(Vec2{540, 960});
    ASSERT_TRUE(display.ready());
    auto* device = dynamic_cast<SdlRenderDevice*>(display.renderDevice());
    ASSERT_NE(device, nullptr);
    SdlTextCache& cache = device->textCache();
    SdlTextCache::Limits limits;
    limits.strings = 100;
    limits.bytes = 400 * 1024;
    limits.fonts = 3;
    cache.SetLimits(limits);
    const auto render = [&](const std::string& i_text, float i_size) {
        return cache.Render(TextRequest{font, i_size, i_text}, 1.0f);
    };

    const auto kept = render("WIN 1,000", 30);
    ASSERT_TRUE(kept);
    // A counting label: a new string every frame, each some 20 kilobytes of pixels.
    for (int shown = 0; shown < 400; ++shown) {
        ASSERT_TRUE(render("WIN " + std::to_string(1000 + shown * 37), 30));
        if (shown % 3 == 0) {
            ASSERT_TRUE(render("WIN 1,000", 30)); // still on screen
        }
        EXPECT_LE(cache.cachedBytes(), limits.bytes);
        EXPECT_LE(cache.cachedStrings(), limits.strings);
    }
    EXPECT_GT(cache.cachedBytes(), limits.bytes / 2) << "it trims to what it may keep, not to nothing";
    const auto again = render("WIN 1,000", 30);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->texture, kept->texture) << "a string drawn all along was never dropped";

    // One string larger than the whole budget is still drawn, and pushes out everything else.
    const auto huge = render(std::string(300, 'M'), 200);
    ASSERT_TRUE(huge);
    EXPECT_EQ(cache.cachedStrings(), 1u);

    // A string not drawn for a while goes, even with room to spare; one drawn all along stays.
    limits.idleUses = 3000;
    limits.bytes = size_t{64} << 20;
    cache.SetLimits(limits);
    const auto once = render("shown once", 30);
    const auto steady = render("BET 100", 30);
    ASSERT_TRUE(once && steady);
    for (int frame = 0; frame < 5000; ++frame)
        ASSERT_TRUE(render("BET 100", 30));
    EXPECT_EQ(render("BET 100", 30)->texture, steady->texture);
    EXPECT_NE(render("shown once", 30)->texture, once->texture) << "rendered afresh";

    // Sizes beyond the limit close the least used; a closed size opens again when asked for.
    for (float size : {10.0f, 12.0f, 14.0f, 16.0f, 18.0f, 20.0f, 10.0f}) {
        EXPECT_TRUE(render("size " + std::to_string(size), size)) << size;
        EXPECT_LE(cache.openFonts(), limits.fonts);
    }
}

} // namespace

// Which addresses the game hands to the desktop's opener.
#include "platform/external_address.h"

#include <gtest/gtest.h>

namespace {

// The scheme may be in upper case, but schemes other than web and mail are refused. "--help" has
// none, and an opener could take it for an option. 0x7f is the control character DEL, and
// "https:/" lacks the second slash.
TEST(ExternalAddress, OpensOnlyWebAndMailAddressesWithoutSpacesOrControls)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://legal.reelvault.app/terms/app.reelvault.game.app", true},
        {"HTTP://example.org/a?b=c&d=e", true},
        {"mailto:support@reelvault.app", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--x", false},
        {"https://example.org/\x7f", false},
        {"https:/", false},
    };
    for (const auto& [address, openable] : cases)
        EXPECT_EQ(Platform::IsOpenableAddress(address), openable) << address;
}

} // namespace

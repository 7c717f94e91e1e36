/*
 * Pins down how the URL helpers resolve a link against a page, bring an address into absolute form
 * and compare origins. Resolving and absolute forms give an optional that is empty for input they
 * do not accept, so refusal is an ordinary value to compare. The tests share no state.
 */
#include "platform/http/url.h"

#include <gtest/gtest.h>

using Platform::AbsoluteHttpUrl;
using Platform::ResolveUrl;

TEST(Url, ResolvesLinksAsABrowserDoes)
{
    const std::string page = "https://127.0.0.1:8443/payout/v1/paypal/login/ab?x=1";
    struct Case
    {
        const char* reference;
        std::optional<std::string> resolved;
    };
    // A relative path replaces the last segment of the page, so "cancel" takes the place of "ab",
    // while "../" also leaves "login". The page's own query survives only for the empty reference.
    const Case cases[] = {
        {"", page},
        {"/payout/v1/paypal/login/ab", "https://127.0.0.1:8443/payout/v1/paypal/login/ab"},
        {"cancel", "https://127.0.0.1:8443/payout/v1/paypal/login/cancel"},
        {"../finished?status=x", "https://127.0.0.1:8443/payout/v1/paypal/finished?status=x"},
        {"?page=2", "https://127.0.0.1:8443/payout/v1/paypal/login/ab?page=2"},
        {"//other.example/p", "https://other.example/p"},
        {"http://localhost:9/a", "http://localhost:9/a"},
        {"javascript:alert(1)", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(ResolveUrl(page, c.reference), c.resolved);
    }
    EXPECT_EQ(ResolveUrl("not a page", "/a"), std::nullopt);
}

TEST(Url, OnlyWebAddressesHaveAnAbsoluteForm)
{
    // The scheme is lowercased and the missing path becomes "/", but the host keeps its capitals
    // here, unlike in an origin.
    EXPECT_EQ(AbsoluteHttpUrl("HTTPS://Example.com"), "https://Example.com/");
    EXPECT_EQ(AbsoluteHttpUrl("https://h/a b"), "https://h/a%20b");
    for (const char* address : {"", "/relative", "h/a", "ftp://h/", "javascript:x", "https://"})
        EXPECT_EQ(AbsoluteHttpUrl(address), std::nullopt) << address;
}

TEST(Url, OriginsAreSchemeHostAndPortWithTheDefaultPortFilledIn)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool same;
    };
    // A relative address has no origin, so it does not even match itself; the same goes for ftp.
    // User info does not count.
    const Case cases[] = {
        {"https://Services.Example/a?x=1", "https://services.example:443/b", true},
        {"http://h/", "https://h/", false},
        {"http://h:80/", "http://h:8080/", false},
        {"http://h/", "http://h.evil/", false},
        {"http://[::1]:9/a", "http://[::1]:9/b", true},
        {"http://user:pw@h/", "http://h/", true},
        {"/relative", "/relative", false},
        {"ftp://h/", "ftp://h/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::SameOrigin(c.a, c.b), c.same) << c.a << " " << c.b;
    EXPECT_EQ(Platform::OriginOf("https://User:pw@Services.Example/login/tok?q=1")->Text(),
              "https://services.example:443");
}

// The stand-in PayPal login's refused forms: the form comes back at the same address for a few tries.
#include "server_fixture.h"

#include <gtest/gtest.h>

using namespace ReelvaultServer;
using namespace ReelvaultServer::Testing;

namespace {

// Drives the PayPal login form over plain HTTP and checks what becomes of its one-time address
// when forms are refused. The fixture starts a server, installs a player and opens a login address
// in `path`; the tests post forms there and read the outcome from the returned page or from the
// Location header. Bad forms bring the page back until the fifth, which closes the address. A good
// form, a cancel or the passing of time closes it too. The linked account is read straight from
// the store.
constexpr const char* Finished = "/payout/v1/paypal/finished?status=";
constexpr const char* Password = "s3cret-horse-battery";

class PaypalLoginTest : public ::testing::Test
{
protected:
    // Members are initialized in this order and each uses an earlier one: the server needs the
    // folder, the client the server, the player the client, and the path both client and player.
    // Reordering them would read members not yet built.
    TempFolder folder;
    InProcessServer server{folder};
    httplib::Client client = server.Client();
    Player player = Install(client);
    std::string path = StartPaypalLogin(client, player);

    httplib::Result Post(const std::string& i_email, const std::string& i_password)
    {
        // `path` is read at the time of the call, so a test that assigns a new address redirects
        // the later posts. The client doesn't follow redirects by default, which is why the tests
        // can inspect the Location header itself.
        return client.Post(path.c_str(), {{"Accept", "text/html"}},
                           httplib::Params{{"email", i_email}, {"password", i_password}});
    }
    // A refused form must come back as the form, at the address that is still open.
    void ExpectFormAgain(const httplib::Result& i_result)
    {
        ASSERT_TRUE(i_result);
        // A redirect here would mean the address was closed; printing its Location shows with
        // which status.
        EXPECT_EQ(i_result->status, 200) << i_result->get_header_value("Location");
        EXPECT_NE(i_result->body.find("id=\"error\""), std::string::npos) << i_result->body;
        EXPECT_NE(i_result->body.find("Enter a valid e-mail address and your password."), std::string::npos);
        // The form must post back to the same address, or the next try would go elsewhere.
        EXPECT_NE(i_result->body.find("action=\"" + path + "\""), std::string::npos);
        EXPECT_EQ(i_result->get_header_value("Cache-Control"), "no-store");
        EXPECT_EQ(i_result->body.find(Password), std::string::npos) << "the password is never echoed";
    }
    // Reads the store rather than a page, so a test sees whether an account was really linked;
    // empty means none.
    std::string Linked() { return (*server.Store().FindPlayer(player.userId))->paypalAccount; }
};

} // namespace

TEST_F(PaypalLoginTest, MistypedFormsComeBackEscapedAndTheAddressStaysUsable)
{
    struct Case
    {
        const char* what;
        std::string email;
        std::string password;
        std::string echoed; // the form's email value, as the page's text has it
    };
    // Each row breaks one thing, and the last two also carry characters that HTML must escape:
    // a'b&c@example has to come back as a&#39;b&amp;c@example.
    const Case cases[] = {
        {"not an address", "player.example.com", Password, "player.example.com"},
        {"empty password", "player@example.com", "", "player@example.com"},
        {"markup in the address", "\"><script>alert(1)</script>", Password,
         "&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"quotes and ampersand", "a'b&c@example", Password, "a&#39;b&amp;c@example"},
    };
    // Four of the address's five tries; the fifth is the good form below.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto result = Post(c.email, c.password);
        ExpectFormAgain(result);
        // Matching the whole value attribute, closing quote included, shows that a quote in the
        // input didn't end the attribute early.
        EXPECT_NE(result->body.find("value=\"" + c.echoed + "\""), std::string::npos) << result->body;
        EXPECT_EQ(result->body.find("<script>"), std::string::npos);
    }
    EXPECT_EQ(Linked(), "");
    // The game's own read still finds the address open, and a good form now links the account.
    EXPECT_EQ(client.Get(path.c_str(), {{"Accept", "application/json"}})->status, 200);
    // Four forms were refused, so this is the fifth try. Had the read above counted as one, the
    // address would be used up by now.
    auto good = Post("player@example.com", Password);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->get_header_value("Location"), std::string(Finished) + "success");
    EXPECT_EQ(Linked(), "player@example.com");
    // Success closes the address as well: the same good form sent again ends as used.
    EXPECT_EQ(Post("player@example.com", Password)->get_header_value("Location"),
              std::string(Finished) + "used");
}

TEST_F(PaypalLoginTest, TheFifthBadTryEndsAsFailedAndUsesTheAddressUp)
{
    // Tries 1 to 4 bring the form back; the fifth, after the loop, must not.
    for (int tryNumber = 1; tryNumber < 5; ++tryNumber) {
        SCOPED_TRACE(tryNumber);
        ExpectFormAgain(Post("player@", Password));
    }
    auto last = Post("player@", Password);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->status, 303);
    EXPECT_EQ(last->get_header_value("Location"), std::string(Finished) + "failed");
    // A good form can't revive the address once the tries are spent.
    EXPECT_EQ(Post("player@example.com", Password)->get_header_value("Location"),
              std::string(Finished) + "used");
    EXPECT_EQ(Json(client.Get(path.c_str(), {{"Accept", "application/json"}}))["code"], 145);
    EXPECT_EQ(Linked(), "");
}

TEST_F(PaypalLoginTest, AnAddressThatExpiresAfterAMistypeEndsAsExpired)
{
    struct Case
    {
        const char* what;
        std::string email;
        std::string password;
    };
    // Both rows must end as expired: the age of the address decides before the form's content
    // does, otherwise the empty password would bring the form back.
    const Case cases[] = {
        {"a good form", "player@example.com", Password},
        {"another bad form", "player@example.com", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round needs an address of its own, since the round before let its address expire.
        path = StartPaypalLogin(client, player);
        ExpectFormAgain(Post("nobody", Password));
        // Moves the server's clock instead of waiting.
        server.now += 601;
        auto late = Post(c.email, c.password);
        ASSERT_TRUE(late);
        EXPECT_EQ(late->get_header_value("Location"), std::string(Finished) + "expired");
    }
    EXPECT_EQ(Linked(), "");
}

TEST_F(PaypalLoginTest, CancelAfterAMistypeStillEndsAsCancelled)
{
    // One refused form leaves the address open, so the cancel that follows still counts.
    ExpectFormAgain(Post("", ""));
    auto cancel = client.Get((path + "/cancel").c_str(), {{"Accept", "text/html"}});
    EXPECT_EQ(cancel->get_header_value("Location"), std::string(Finished) + "cancelled");
    // Cancelling closes the address too, so a good form afterwards no longer logs in.
    EXPECT_EQ(Post("player@example.com", Password)->get_header_value("Location"),
              std::string(Finished) + "used");
}

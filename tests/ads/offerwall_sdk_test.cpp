// The desktop offerwall: its initialisation, the overlay's offers and the play-time reports its stand-in
// vendor sends to the back end's partner endpoint (the real reelvault-server, and the fault server for
// answers the real one does not give).
#include "../online/backend_process.h"
#include "../online/fault_server.h"
#include "../online/online_test_fixture.h"
#include "config/app_settings.h"
#include "engine/ui/button.h"
#include "online/online_sdk.h"
#include "platform/sdk/desktop_offerwall_sdk.h"
#include "platform/sdk/desktop_offerwall_sdk_overlay.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>

using Platform::DesktopOfferwallSdk;
using Testing::BackendProcess;

namespace {

// Drives the desktop offerwall the way the game and a player would, through its calls and the
// buttons of its overlay. Make builds an SDK over the fixture's HTTP client, Init hands it an app
// hash and a user and runs the frames its answer needs, and the tests then play an offer in the
// overlay or report a play directly. Reports travel over HTTP while the loop runs, so the tests
// wait for their answers by the wall clock. The play in the overlay is credited by a real back
// end, the resending is tried against scripted answers, and the settings test only parses text.
constexpr const char* kAppHash = "0123456789abcdef0123456789abcdef";

} // namespace

class OfferwallSdkTest : public OnlineTest
{
protected:
    // Started once for the suite. A test that needs the server asserts running() itself, so the
    // tests that never contact it do not depend on its start.
    static void SetUpTestSuite() { backend = std::make_unique<BackendProcess>(); }
    static void TearDownTestSuite() { backend.reset(); }

    std::unique_ptr<DesktopOfferwallSdk> Make(const std::string& i_root, const std::string& i_secret)
    {
        Platform::DesktopOfferwallSettings settings;
        settings.serviceRootUrl = i_root;
        settings.partnerSecret = i_secret;
        // A short wait, so that the resend after a 503 comes while the test is still waiting for
        // it.
        settings.reportRetrySeconds = 1;
        return std::make_unique<DesktopOfferwallSdk>(settings, http);
    }

    // The init's answer: none while it has not come, else whether it succeeded (and the error's cause).
    std::optional<bool> Init(DesktopOfferwallSdk& i_sdk, const std::string& i_hash, const std::string& i_user,
                             std::string* o_why = nullptr)
    {
        // The callbacks refer to this local and to o_why, so the SDK has to answer before this
        // method returns; the two frames below give it the time.
        std::optional<bool> answer;
        i_sdk.Init(
            i_hash, {i_user}, [&] { answer = true; },
            [&](const Platform::OfferwallSdkError& i_error) {
                answer = false;
                if (o_why) *o_why = i_error.innerMessage;
            });
        // Asks whether an answer is there at all, not what it says: a refusal given inside the
        // call would hold false and still fail here.
        EXPECT_FALSE(answer) << "the SDK answers in a later frame";
        loop->RunFrames(2);
        return answer;
    }

    static inline std::unique_ptr<BackendProcess> backend;
};

TEST_F(OfferwallSdkTest, InitializationChecksTheHashTheUserAndTheVendor)
{
    // Each refused row spoils one input of the good first row, so the cause must name that input:
    // a hash in capitals or of 16 characters instead of 32, an empty user id or one with spaces
    // and a semicolon, an empty root address.
    struct Case
    {
        const char* hash;
        const char* user;
        const char* root;
        const char* secret;
        const char* why; // empty: succeeds
    } cases[] = {
        {kAppHash, "player-1", "http://127.0.0.1:1", "s", ""},
        {"0123456789ABCDEF0123456789ABCDEF", "player-1", "http://127.0.0.1:1", "s", "SDK hash"},
        {"0123456789abcdef", "player-1", "http://127.0.0.1:1", "s", "SDK hash"},
        {kAppHash, "", "http://127.0.0.1:1", "s", "user id"},
        {kAppHash, "player 1; drop", "http://127.0.0.1:1", "s", "user id"},
        {kAppHash, "player-1", "", "s", "not configured"},
        {kAppHash, "player-1", "http://127.0.0.1:1", "", ""}, // opens; its plays are not reported
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hash) + " / " + c.user + " / " + c.root + " / " + c.secret);
        auto sdk = Make(c.root, c.secret);
        std::string why;
        const std::optional<bool> answer = Init(*sdk, c.hash, c.user, &why);
        // Only shows that an answer came; the value is read below, which needs one to be there.
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, std::string(c.why).empty());
        EXPECT_EQ(sdk->IsInitialized(), *answer);
        EXPECT_EQ(sdk->CanShowOfferwall(), *answer);
        // An empty cause would be found in any text, so the comparison means something only for a
        // refusal.
        if (!*answer) {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
}

TEST_F(OfferwallSdkTest, AnOfferPlayedInTheOverlayCreditsTheVaultOnce)
{
    ASSERT_TRUE(backend->running()) << backend->output();
    // The credit goes to a player the server knows; the same id and device secret read the vault
    // back below.
    const BackendProcess::Player player = backend->Install();
    ASSERT_FALSE(player.userId.empty());
    auto sdk = Make(backend->RootUrl(), BackendProcess::PartnerSecret);
    // Comparing the optional with true fails for a refusal and for an answer that never came.
    ASSERT_EQ(Init(*sdk, kAppHash, player.userId), true);

    sdk->ShowOfferwall();
    Platform::DesktopOfferwallSdkOverlay* overlay = sdk->overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(sdk->CanShowOfferwall()) << "one offerwall at a time";
    loop->RunFrames(1);
    // The terms come first; the offers cannot be played before they are accepted.
    ASSERT_TRUE(overlay->acceptButton->gameObject()->activeInHierarchy());
    EXPECT_FALSE(overlay->playButtons[0]->gameObject()->activeInHierarchy());
    overlay->acceptButton->onClick.Invoke();
    EXPECT_TRUE(sdk->termsAccepted());
    // No frame is run after the press: accepting has to reveal the offers at once.
    ASSERT_TRUE(overlay->playButtons[0]->gameObject()->activeInHierarchy());

    // The offer behind playButtons[0]: its seconds decide how long to run, its vouchers what the
    // vault must hold.
    const Platform::DesktopOffer offer = sdk->settings().offers[0];
    overlay->playButtons[0]->onClick.Invoke();
    overlay->playButtons[1]->onClick.Invoke(); // one offer at a time
    // Still index 0, so the second press neither replaced nor ended the play.
    EXPECT_EQ(overlay->playingOffer(), 0);
    // Stops one second short of the offer's time, so no report may exist yet; the rest passes
    // during the wait below.
    loop->RunFor(offer.playSeconds - 1);
    EXPECT_EQ(sdk->reportsWaiting(), 0u) << "reported only once played for its seconds";
    // Empty until a report is answered, then whether it was credited, so a refusal ends the wait
    // too and is told apart afterwards.
    std::optional<bool> answered;
    sdk->onReportAnswered = [&](bool i_credited) { answered = i_credited; };
    ASSERT_TRUE(RunUntilWall([&] { return answered.has_value(); }));
    EXPECT_EQ(answered, true);
    EXPECT_EQ(sdk->reportsCredited(), 1u);
    // -1 means that no offer is being played: the play ended by itself, without a press.
    EXPECT_EQ(overlay->playingOffer(), -1);

    // A separate client reads the vault from the server, so the check rests on what the back end
    // stored and not on the SDK's own count.
    Online::OnlineSdk client(player.userId, "gaid", Keys(backend->RootUrl()), player.deviceSecret, http);
    ASSERT_TRUE(Run(client.RefreshVault()));
    // Exactly one offer's vouchers; a play credited twice would show double.
    EXPECT_EQ(client.VaultAmount(), offer.vouchers);
    const std::optional<Online::PendingRewards::Entry> pending = Run(client.GetPendingAdjoeClientRewards());
    ASSERT_TRUE(pending);
    EXPECT_DOUBLE_EQ(pending->value.amount, offer.vouchers);

    overlay->closeButton->onClick.Invoke();
    loop->RunFrames(1);
    EXPECT_EQ(sdk->overlay(), nullptr);
    EXPECT_TRUE(sdk->CanShowOfferwall());
    // The secret signs every report, so a whole play is run before the captured log is searched
    // for it.
    for (const Engine::LogLine& line : Engine::Debug::CapturedLines())
        EXPECT_EQ(line.text.find(BackendProcess::PartnerSecret), std::string::npos) << line.text;
}

TEST_F(OfferwallSdkTest, AnUnansweredReportIsSentAgainAndARefusedOneIsDropped)
{
    Testing::FaultServer vendor;
    ASSERT_TRUE(vendor.running());
    const std::string path = DesktopOfferwallSdk::playtimePath;
    // One answer for each request, in order: the 503 makes the first report go again, the credit
    // ends it, and the 401 is left for the second report.
    vendor.AnswerInTurn(path, {Testing::FaultAnswer::ServerError(503),
                               Testing::FaultAnswer::Json(200, R"({"status":"credited"})"),
                               Testing::FaultAnswer::Json(401, R"({"err":"wrong signature","code":130})")});
    auto sdk = Make(vendor.BaseUrl(), "the-secret");
    ASSERT_EQ(Init(*sdk, kAppHash, "player-7"), true);

    // 12.6 seconds are reported as 12: cut to whole seconds, not rounded to 13.
    sdk->ReportPlaytime({"Gem Garden", 10, 2000}, 12.6);
    ASSERT_TRUE(RunUntilWall([&] { return sdk->reportsCredited() == 1; }));
    std::vector<Testing::ReceivedRequest> received = vendor.ReceivedAt(path);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].body, received[1].body) << "the same report, so the back end credits it once";
    const nlohmann::json body = nlohmann::json::parse(received[1].body);
    EXPECT_EQ(body["userId"], "player-7");
    EXPECT_EQ(body["vouchers"], 2000);
    EXPECT_EQ(body["playSeconds"], 12);
    EXPECT_EQ(body["reportId"].get<std::string>().size(), 32u);
    // Computed again over the exact text received, because JSON parsed and written anew could
    // differ in its bytes.
    EXPECT_EQ(received[1].Header("X-Signature"),
              DesktopOfferwallSdk::Signature("the-secret", received[1].body));
    EXPECT_EQ(received[1].Header("X-Signature").size(), 64u);

    sdk->ReportPlaytime({"Tower Stack", 20, 5000}, 20);
    ASSERT_TRUE(RunUntilWall([&] { return sdk->reportsRefused() == 1; }));
    // Three seconds against the one-second retry set in Make, so a resend would have had time to
    // show.
    loop->RunFor(3);
    // Two requests for the first report and one for the refused one.
    EXPECT_EQ(vendor.ReceivedAt(path).size(), 3u) << "a refused report is not sent again";
    EXPECT_EQ(sdk->reportsWaiting(), 0u);
    EXPECT_NE(vendor.ReceivedAt(path)[2].body.find("\"reportId\""), std::string::npos);
    EXPECT_NE(vendor.ReceivedAt(path)[2].body, received[1].body) << "each play is a report of its own";
}

TEST(OfferwallSettings, ThePartnerSecretIsReadAndNeverDescribed)
{
    // Parses as it stands, so when a section is appended below, a refusal can only come from that
    // section.
    const std::string base =
        "[service]\nroot_url = \"https://127.0.0.1:8443\"\napi_key = \"k\"\napp_token = \"t\"\n"
        "[profile]\npass_phrase = \"p\"\n[app]\npackage_identifier = \"a\"\nversion = \"1\"\n";
    const auto without = Config::ParseAppSettings(base, "reelvault.toml");
    ASSERT_TRUE(without.settings) << without.error;
    // Leaving the whole section out is allowed and gives an empty secret; a section without a
    // usable secret is refused below.
    EXPECT_TRUE(without.settings->offerwallPartnerSecret.empty());

    const auto with =
        Config::ParseAppSettings(base + "[offerwall]\npartner_secret = \"a-SECRET-9\"\n", "x.toml");
    ASSERT_TRUE(with.settings) << with.error;
    EXPECT_EQ(with.settings->offerwallPartnerSecret, "a-SECRET-9");
    EXPECT_EQ(with.settings->Describe().find("a-SECRET-9"), std::string::npos);
    // Describe shows the length in place of the text: a-SECRET-9 has 10 characters.
    EXPECT_NE(with.settings->Describe().find("offerwall partner secret <10 characters>"), std::string::npos);

    // Once the section is there, its secret must be a usable text: a missing key, an empty text, a
    // number and a control character are refused. The doubled backslash leaves the escape for the
    // TOML parser to read.
    for (const char* bad :
         {"[offerwall]\n", "[offerwall]\npartner_secret = \"\"\n", "[offerwall]\npartner_secret = 5\n",
          "[offerwall]\npartner_secret = \"a\\u0007b\"\n"}) {
        const auto refused = Config::ParseAppSettings(base + bad, "x.toml");
        EXPECT_FALSE(refused.settings) << bad;
        EXPECT_NE(refused.error.find("offerwall.partner_secret"), std::string::npos) << refused.error;
    }
}

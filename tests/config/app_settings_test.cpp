/*
 * Checks how TOML text becomes application settings, and which texts are refused with which
 * message. Most tests start from one complete sample, remove, replace or append a piece, parse the
 * result, and look at either the settings or the error. A refused text leaves the settings empty
 * and puts the reason in the error. The secrets in the samples contain the word SECRET, so one
 * search for that word shows whether an error or a description leaks one. One test also goes
 * through a real file and the process-wide device folders, which it has to put back afterwards.
 */
#include "config/app_settings.h"

#include "platform/device_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

const std::string validToml = R"(
[service]
root_url = "http://127.0.0.1:8765"
api_key = "key-SECRET-1"
app_token = "token-SECRET-2"

[profile]
pass_phrase = "pp-SECRET-3-abcdefghijklmnopq"

[app]
package_identifier = "com.reelvault.game"
version = "0.1.0"
)";

// Takes the text by value, so the shared sample stays whole. The caller includes the closing line
// feed in i_line, which removes whole lines and leaves no blank one behind.
std::string Without(std::string i_text, const std::string& i_line)
{
    // If the piece isn't found, find gives npos and erase throws std::out_of_range, so a case that
    // no longer matches the sample fails loudly instead of parsing an unchanged text.
    i_text.erase(i_text.find(i_line), i_line.size());
    return i_text;
}

} // namespace

TEST(AppSettings, ReadsEveryKey)
{
    const auto result = Config::ParseAppSettings(validToml, "reelvault.toml");
    ASSERT_TRUE(result.settings) << result.error;
    const Config::AppSettings& s = *result.settings;
    EXPECT_EQ(s.serviceRootUrl, "http://127.0.0.1:8765");
    EXPECT_EQ(s.apiKey, "key-SECRET-1");
    EXPECT_EQ(s.appToken, "token-SECRET-2");
    EXPECT_EQ(s.profilePassPhrase, "pp-SECRET-3-abcdefghijklmnopq");
    EXPECT_EQ(s.packageIdentifier, "com.reelvault.game");
    EXPECT_EQ(s.version, "0.1.0");
    // The sample has no [folders] table, and an absent folder is accepted as an empty path.
    EXPECT_TRUE(s.dataFolder.empty());
    const std::string described = s.Describe();
    EXPECT_EQ(described.find("SECRET"), std::string::npos) << described;
    EXPECT_NE(described.find("http://127.0.0.1:8765"), std::string::npos);
}

TEST(AppSettings, ClearErrorsThatNeverShowSecrets)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* errorMentions;
    };
    // The two malformed texts carry the word SECRET at or near the broken spot, where a parser's
    // message might quote the source. The empty text lacks all the keys, and the error must name
    // service.root_url.
    const Case cases[] = {
        {"missing key", Without(validToml, "app_token = \"token-SECRET-2\"\n"), "missing service.app_token"},
        {"missing table", Without(validToml, "[profile]\npass_phrase = \"pp-SECRET-3-abcdefghijklmnopq\"\n"),
         "missing profile.pass_phrase"},
        {"malformed", "[service\nroot_url = \"SECRET\"", "not valid TOML"},
        {"unterminated secret", "[service]\napi_key = \"SECRET-unterminated\n", "not valid TOML"},
        {"empty", "", "missing service.root_url"},
    };
    for (const Case& c : cases) {
        const auto result = Config::ParseAppSettings(c.text, "reelvault.toml");
        EXPECT_FALSE(result.settings) << c.what;
        EXPECT_NE(result.error.find(c.errorMentions), std::string::npos) << c.what << ": " << result.error;
        EXPECT_EQ(result.error.find("SECRET"), std::string::npos) << c.what << ": " << result.error;
    }

    std::string numeric = validToml;
    // Seven characters are the five of 0.1.0 and its two quotes, so the line becomes version = 1:
    // valid TOML, but an integer where a string is required.
    numeric.replace(numeric.find("\"0.1.0\""), 7, "1");
    auto result = Config::ParseAppSettings(numeric, "reelvault.toml");
    EXPECT_FALSE(result.settings);
    EXPECT_NE(result.error.find("app.version must be a string"), std::string::npos) << result.error;

    std::string unprintable = validToml;
    // The doubled backslash writes a TOML escape, so the file text itself stays ASCII and only the
    // decoded value holds a character outside it. The check therefore has to look at the decoded
    // pass phrase.
    unprintable.replace(unprintable.find("pp-SECRET"), 2, "\\u00e9");
    result = Config::ParseAppSettings(unprintable, "reelvault.toml");
    EXPECT_NE(result.error.find("printable ASCII"), std::string::npos) << result.error;

    // A file that can't be read is reported through the same error field as a bad text, not by an
    // exception.
    result = Config::LoadAppSettings("/nonexistent/reelvault.toml");
    EXPECT_FALSE(result.settings);
    EXPECT_NE(result.error.find("cannot read"), std::string::npos);
}

TEST(AppSettings, FoldersMoveTheDeviceFolders)
{
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("rv-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "reelvault.toml";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded below.
    std::ofstream(file) << validToml << "[folders]\ndata = \"" << (folder / "data").string() << "\"\n";
    const auto result = Config::LoadAppSettings(file);
    ASSERT_TRUE(result.settings) << result.error;
    Config::ApplyDeviceFolders(*result.settings);
    EXPECT_EQ(Platform::DeviceFolders::PersistentDataPath(), folder / "data");
    EXPECT_NE(Platform::DeviceFolders::TemporaryCachePath(), folder / "data")
        << "the cache keeps its default";
    // The folder setting belongs to the whole process; left in place, it would point later tests
    // at the directory removed on the next line.
    Platform::DeviceFolders::SetPersistentDataPath({});
    std::filesystem::remove_all(folder);
}

TEST(AppSettings, TheAnalyticsSectionIsOptionalAndCheckedAsAWhole)
{
    const std::string analytics = R"(
[analytics]
url_template = "https://{url_id}.analytics.localhost:8443/live/applications/{app_id}/events"
url_id = "localdev01"
app_id = "3c7a9e1f-5b2d-4f8a-a6c4-1e9d7b3f5a2c"
api_key = "an-SECRET-4=="
)";
    // Without the table, parsing succeeds and the template stays empty. Once the table is there,
    // its keys are required, as the first refused case below shows.
    const auto without = Config::ParseAppSettings(validToml, "reelvault.toml");
    ASSERT_TRUE(without.settings) << without.error;
    EXPECT_TRUE(without.settings->analyticsUrlTemplate.empty());

    const auto with = Config::ParseAppSettings(validToml + analytics, "reelvault.toml");
    ASSERT_TRUE(with.settings) << with.error;
    EXPECT_EQ(with.settings->analyticsUrlTemplate,
              "https://{url_id}.analytics.localhost:8443/live/applications/{app_id}/events");
    EXPECT_EQ(with.settings->analyticsUrlId, "localdev01");
    EXPECT_EQ(with.settings->analyticsAppId, "3c7a9e1f-5b2d-4f8a-a6c4-1e9d7b3f5a2c");
    EXPECT_EQ(with.settings->analyticsApiKey, "an-SECRET-4==");
    EXPECT_EQ(with.settings->Describe().find("SECRET"), std::string::npos) << with.settings->Describe();

    // Changes the first occurrence in a fresh copy of the complete text, so each case has exactly
    // one thing wrong. As in Without, a piece that isn't found throws.
    const auto replaced = [&](const std::string& i_from, const std::string& i_to) {
        std::string text = validToml + analytics;
        text.replace(text.find(i_from), i_from.size(), i_to);
        return text;
    };
    // Each value breaks one rule. Dropping {app_id} gives the same message as plain http, because
    // both are faults of the template. The id local.dev/1 has characters that would change the
    // host if put into the address, while LocalDev01 has the right length and fails on its
    // capitals alone. The changed GUID keeps its length and has a slash for a dash. The key's \n
    // is a TOML escape, so the line feed appears only after decoding.
    const std::pair<std::string, const char*> cases[] = {
        {Without(validToml + analytics, "api_key = \"an-SECRET-4==\"\n"), "missing analytics.api_key"},
        {replaced("https://{url_id}", "http://{url_id}"), "analytics.url_template must be an https address"},
        {replaced("{app_id}/events", "events"), "analytics.url_template must be an https address"},
        {replaced("localdev01", "local.dev/1"), "analytics.url_id must be 10 lower-case letters and digits"},
        {replaced("localdev01", "LocalDev01"), "analytics.url_id must be"},
        {replaced("3c7a9e1f-5b2d", "3c7a9e1f/5b2d"), "analytics.app_id must be a GUID text"},
        {replaced("an-SECRET-4==", "an-SECRET-\\n4"), "analytics.api_key must be printable ASCII"},
    };
    for (const auto& [text, mentions] : cases) {
        const auto result = Config::ParseAppSettings(text, "reelvault.toml");
        EXPECT_FALSE(result.settings) << mentions;
        EXPECT_NE(result.error.find(mentions), std::string::npos) << result.error;
        EXPECT_EQ(result.error.find("SECRET"), std::string::npos) << result.error;
    }
}

TEST(AppSettings, TheAdSdkAppKeyIsOptionalAndMustBePrintableText)
{
    const auto without = Config::ParseAppSettings(validToml, "reelvault.toml");
    ASSERT_TRUE(without.settings) << without.error;
    EXPECT_TRUE(without.settings->adsAppKey.empty());
    const auto with =
        Config::ParseAppSettings(validToml + "[ads]\napp_key = \"localads1\"\n", "reelvault.toml");
    ASSERT_TRUE(with.settings) << with.error;
    EXPECT_EQ(with.settings->adsAppKey, "localads1");
    // A key that is present but wrong is an error, not treated as absent: first a number, then a
    // string whose escape decodes to a line feed.
    for (const char* bad : {"[ads]\napp_key = 12\n", "[ads]\napp_key = \"local\\nads\"\n"}) {
        const auto result = Config::ParseAppSettings(validToml + bad, "reelvault.toml");
        EXPECT_FALSE(result.settings) << bad;
        EXPECT_NE(result.error.find("ads.app_key must be a printable string"), std::string::npos)
            << result.error;
    }
}

TEST(AppSettings, TheAdNetworkSecretIsOptionalAndNeverDescribedOrEchoed)
{
    EXPECT_TRUE(Config::ParseAppSettings(validToml, "reelvault.toml").settings->adsNetworkSecret.empty());
    const auto with =
        Config::ParseAppSettings(validToml + "[ads]\nnetwork_secret = \"ad-SECRET-7\"\n", "x.toml");
    ASSERT_TRUE(with.settings) << with.error;
    EXPECT_EQ(with.settings->adsNetworkSecret, "ad-SECRET-7");
    EXPECT_EQ(with.settings->Describe().find("ad-SECRET-7"), std::string::npos);
    // The description gives only the length: ad-SECRET-7 has 11 characters. That shows a secret is
    // set without showing any of it.
    EXPECT_NE(with.settings->Describe().find("ad network secret <11 characters>"), std::string::npos)
        << with.settings->Describe();
    // An empty secret is refused although a missing one is accepted, so leaving it out is the only
    // way to have none. The last text puts SECRET into a refused value, which the error must not
    // repeat.
    for (const char* bad : {"[ads]\nnetwork_secret = 7\n", "[ads]\nnetwork_secret = \"\"\n",
                            "[ads]\nnetwork_secret = \"ad-SECRET\\n7\"\n"}) {
        const auto result = Config::ParseAppSettings(validToml + bad, "reelvault.toml");
        EXPECT_FALSE(result.settings) << bad;
        EXPECT_NE(result.error.find("ads.network_secret must be a printable string"), std::string::npos)
            << result.error;
        EXPECT_EQ(result.error.find("SECRET"), std::string::npos) << result.error;
    }
}

// Every service call carries the keys and the install's secret.
TEST(AppSettings, TheServiceRootIsHttpsExceptOnALoopbackAddress)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://services.reelvault.example", true},
        {"https://203.0.113.7:8443/api", true},
        {"https://127.0.0.1:8443", true},
        {"http://127.0.0.1:8765", true},
        {"http://127.8.9.10:80", true},
        {"http://localhost:8765", true},
        {"http://LOCALHOST", true},
        {"http://[::1]:8765", true},
        {"http://services.reelvault.example", false},
        {"http://192.168.1.20:8765", false},
        {"http://localhost.example.com", false},
        {"http://128.0.0.1", false},
        {"ftp://127.0.0.1", false},
        {"127.0.0.1:8765", false},
        {"not an address", false},
    };
    for (const auto& [root, accepted] : cases) {
        SCOPED_TRACE(root);
        std::string text = validToml;
        // 21 is the length of the sample's address, so the quotes around it stay and only the
        // value changes. A different address in the sample needs both the search text and this
        // count changed.
        text.replace(text.find("http://127.0.0.1:8765"), 21, root);
        const auto result = Config::ParseAppSettings(text, "reelvault.toml");
        EXPECT_EQ(result.settings.has_value(), accepted) << result.error;
        if (accepted) {
            // The root is kept exactly as written; LOCALHOST, for example, isn't turned into lower
            // case.
            EXPECT_EQ(result.settings->serviceRootUrl, root);
        } else {
            // The error starts its position with the name passed to the parser and the line of
            // root_url, which is 3 because the sample begins with an empty line.
            EXPECT_NE(result.error.find("reelvault.toml:3:"), std::string::npos) << result.error;
            EXPECT_NE(result.error.find("service.root_url must be an https address (http only on a loopback"),
                      std::string::npos)
                << result.error;
        }
    }
}

#include "analytics_test_fixture.h"

#include "../online/backend_process.h"

using namespace AnalyticsTesting;

namespace {

// The real reelvault-server on loopback; its analytics endpoint is reached by the url id's host name
// under .localhost, as the game reaches a local back end.
class AnalyticsBackendTest : public AnalyticsTest
{
protected:
    // One server for the suite: it is stopped after every test's HTTP client has closed its connections.
    static void SetUpTestSuite() { backend = std::make_unique<Testing::BackendProcess>(); }
    static void TearDownTestSuite() { backend.reset(); }
    void SetUp() override { ASSERT_TRUE(backend->running()) << backend->output(); }

    Ledra::ApiSettings BackendSettings(const std::string& i_apiKey)
    {
        const std::string root = backend->RootUrl();
        Ledra::ApiSettings settings =
            Settings("http://{url_id}.analytics.localhost:" + root.substr(root.rfind(':') + 1) +
                     "/live/applications/{app_id}/events");
        settings.apiKey = i_apiKey;
        return settings;
    }

    static std::unique_ptr<Testing::BackendProcess> backend;
};

std::unique_ptr<Testing::BackendProcess> AnalyticsBackendTest::backend;

TEST_F(AnalyticsBackendTest, ABatchIsPostedAndStoredOnce)
{
    auto api = MakeApi(BackendSettings("k"));
    api->SetPaused(false);
    api->SetUserId("player-1");
    for (int i = 0; i < 3; ++i)
        Add(*api, i);
    const std::vector<std::string> sent = api->EventCache();
    ASSERT_TRUE(TickUntilFlushed(*api));
    EXPECT_TRUE(api->EventCache().empty());
    EXPECT_FALSE(Engine::Debug::HasLine("Api call ["));

    // Sent again, the same events are known to the service: they were stored.
    const Ledra::ApiResult again = Run(api->MakeApiCall(Ledra::Api::CreatePayload(sent)));
    ASSERT_FALSE(again.endpointError);
    ASSERT_TRUE(again.postEventsResult);
    EXPECT_EQ(again.postEventsResult->Total, 3);
    EXPECT_EQ(again.postEventsResult->FailedTotalCount, 0);
    ASSERT_EQ(again.postEventsResult->Events.size(), 3u);
    for (const auto& result : again.postEventsResult->Events)
        EXPECT_EQ(result.Result, "duplicate");
    EXPECT_EQ(backend->Admin({"events", "player-1"}), 0);
}

TEST_F(AnalyticsBackendTest, AWrongKeyIsRefusedAndTheEventsWait)
{
    auto api = MakeApi(BackendSettings("not-the-key"));
    api->SetPaused(false);
    Add(*api, 1);
    ASSERT_TRUE(TickUntilFlushed(*api));
    EXPECT_TRUE(Engine::Debug::HasLine("Api call [Ledra.PostEventsResult]: 401"));
    EXPECT_EQ(Bets(api->EventCache()), std::vector<int>{1});
}

} // namespace

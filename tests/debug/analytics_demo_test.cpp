// The analytics sample posts a test event every third frame to its own client.
#include "../analytics/analytics_test_fixture.h"

#include "debug/analytics_demo.h"
#include "engine/game_object.h"

namespace {

class AnalyticsDemoTest : public AnalyticsTest
{
};

TEST_F(AnalyticsDemoTest, PostsATestEventEveryThirdFrame)
{
    // The test's client is handed over inside the construction bracket, and it is initialized by
    // the time the bracket closes.
    runtime().BeginConstruction();
    auto* demo = Engine::GameObject::Create("AnalyticsDemo")->AddComponent<AnalyticsDemo>();
    demo->UseApi(MakeApi());
    runtime().EndConstruction();
    ASSERT_TRUE(demo->api()->IsInitialized()) << "created as at app start: the first resume";

    // The count starts at creation: two frames leave the cache empty and the third adds the first
    // event.
    loop->RunFrames(2);
    EXPECT_TRUE(demo->api()->EventCache().empty());
    loop->RunFrames(1);
    ASSERT_EQ(demo->api()->EventCache().size(), 1u);

    // One request may carry several events, so the events are summed over all requests.
    const auto posted = [this] {
        size_t events = 0;
        for (const auto& request : server.ReceivedAt(AnalyticsTesting::EventsPath()))
            events += nlohmann::json::parse(request.body)["events"].size();
        return events;
    };
    // Three events need at least nine frames, and their arrival at the server depends on real
    // time.
    ASSERT_TRUE(RunUntilWall([&] { return posted() >= 3; }));
    for (const auto& request : server.ReceivedAt(AnalyticsTesting::EventsPath())) {
        const nlohmann::json body = nlohmann::json::parse(request.body);
        for (const auto& event : body["events"]) {
            EXPECT_EQ(event["event_name"], "test_event");
            EXPECT_EQ(event["event_type"], "test_event");
            EXPECT_EQ(event["event_data"]["map_id"], "Level_1");
            // The amount may differ from event to event, so only its range is checked.
            const int xp = event["event_data"]["xp_gained"].get<int>();
            EXPECT_GE(xp, 1);
            EXPECT_LE(xp, 9);
        }
    }
}

} // namespace

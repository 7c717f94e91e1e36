// The coin and trail flights on the manual clock, with world objects as anchors and sprites.
#include "../engine/engine_test_fixture.h"

#include "effects/ab_curve_tween.h"
#include "effects/effect_placement.h"
#include "engine/render/transform.h"
#include "engine/time.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using Engine::GameObject;
using Engine::Vec3;

// Sets up one flight component with a start, an end, a parent for flying sprites (client) and a
// pool of 60 idle sprites, ten more than the largest flight of 50 coins takes. Landed coin indices
// are collected in arrivals, in landing order.
class CurveTweenTest : public EngineTest
{
protected:
    CurveTweenTest()
    {
        start = Placed("start", {100, 200, 0});
        end = Placed("end", {900, 1700, 0});
        client = Placed("client", {0, 0, 0});
        poolObject = Placed("pool", {0, 0, 0});
        for (int i = 0; i < 60; ++i) {
            GameObject* sprite = Placed("sprite" + std::to_string(i), {0, 0, 0}, poolObject);
            // Inactive is what marks a pooled sprite as free to take.
            sprite->SetActive(false);
        }
        host = GameObject::Create("flight");
        tween = host->AddComponent<Effects::ABCurveTween>();
        tween->startPoint = start;
        tween->endPoint = end;
        tween->clientPool = client;
        tween->pool = poolObject;
        // With a flight of one second the times in the tests read directly: a coin lands 1 s after
        // it leaves, and isRunning drops after 4 s.
        tween->animTime = 1;
        tween->onCoinArrived = [this](int i_index) { arrivals.push_back(i_index); };
        // One frame lets the component start before a test calls it.
        loop->RunFrames(1);
    }

    // Sets the local position, which equals the world position here: the objects are either roots
    // or children of the pool, which stands at the origin.
    GameObject* Placed(const std::string& i_name, Vec3 i_at, GameObject* i_parent = nullptr)
    {
        GameObject* object = GameObject::Create(i_name, i_parent);
        object->AddComponent<Engine::Transform>()->localPosition = i_at;
        return object;
    }

    static void ExpectNear(Vec3 a, Vec3 b, float i_tolerance = 0.01f)
    {
        EXPECT_NEAR(a.x, b.x, i_tolerance);
        EXPECT_NEAR(a.y, b.y, i_tolerance);
        EXPECT_NEAR(a.z, b.z, i_tolerance);
    }

    // Every sprite is idle again: under the pool, inactive, at local 0.
    void ExpectAllIdle(size_t i_count = 60)
    {
        // Asserted before the loop, since a wrong count means sprites were lost or are still in
        // flight. A test that destroys a sprite passes 59.
        ASSERT_EQ(poolObject->childCount(), i_count);
        EXPECT_EQ(client->childCount(), 0u);
        for (size_t i = 0; i < poolObject->childCount(); ++i) {
            EXPECT_FALSE(poolObject->GetChild(i)->activeSelf());
            ExpectNear(Effects::LocalPosition(poolObject->GetChild(i)), {});
        }
    }

    GameObject* start = nullptr;
    GameObject* end = nullptr;
    GameObject* client = nullptr;
    GameObject* poolObject = nullptr;
    GameObject* host = nullptr;
    Effects::ABCurveTween* tween = nullptr;
    std::vector<int> arrivals;
};

TEST_F(CurveTweenTest, CurvePointsComeFromAnchorsOffsetsAndScreenThousandths)
{
    tween->startOffset = {10, 20, 0};
    tween->endOffset = {-5, 0, 1};
    tween->startPointCtrl = {500, 0, 0}; // half the 1080 canvas
    tween->endPointCtrl = {0, -250, 0};  // a quarter of the 1920 canvas
    // Offsets are added to the anchors first: 100 + 10 = 110 and 200 + 20 = 220. Control points
    // are thousandths of the canvas, counted from those shifted ends: 110 + 0.5 x 1080 = 650 for
    // the start, 1700 - 0.25 x 1920 = 1220 for the end.
    const auto curve = tween->CurrentCurve();
    ExpectNear(curve.start, {110, 220, 0});
    ExpectNear(curve.end, {895, 1700, 1});
    ExpectNear(curve.startControl, {650, 220, 0});
    ExpectNear(curve.endControl, {895, 1220, 1});
}

TEST_F(CurveTweenTest, CoinCountsFollowTheAmount)
{
    struct Case
    {
        int coins;
        int low;
        int high;
    };
    // The count for 500 is drawn at random between 20 and 24, hence 30 draws per amount; for the
    // other amounts low equals high and the count is fixed.
    for (const Case c : {Case{0, 5, 5}, Case{100, 5, 5}, Case{500, 20, 24}, Case{10000, 50, 50}}) {
        for (int draw = 0; draw < 30; ++draw) {
            const int n = Effects::ABCurveTween::CoinCount(c.coins);
            EXPECT_GE(n, c.low) << c.coins;
            EXPECT_LE(n, c.high) << c.coins;
        }
    }
}

TEST_F(CurveTweenTest, EveryCoinLandsOnceInLaunchOrderAndReturnsToThePool)
{
    for (const int coins : {100, 500, 10000}) {
        arrivals.clear();
        ASSERT_TRUE(tween->PlayCurveTweenAnim(coins).IsRunning());
        EXPECT_TRUE(tween->isRunning);
        // The checks close in on the 4 s timer: 0.3 + 3.6 = 3.9 s is still running, and 0.2 s more
        // makes 4.1 s, just past it.
        loop->RunFor(0.3);
        EXPECT_GT(client->childCount(), 0u) << "coins fly under the client";
        EXPECT_TRUE(client->GetChild(0)->activeSelf());
        loop->RunFor(3.6);
        EXPECT_TRUE(tween->isRunning) << "a timer of 4 x animTime, not a count of coins";
        loop->RunFor(0.2);
        EXPECT_FALSE(tween->isRunning);
        loop->RunFor(13.0); // 50 coins leave over 12.5 s, well after the flag has dropped
        ASSERT_FALSE(arrivals.empty());
        const int n = static_cast<int>(arrivals.size());
        if (coins == 500) {
            EXPECT_GE(n, 20);
            EXPECT_LE(n, 24);
        } else {
            EXPECT_EQ(n, coins == 100 ? 5 : 50);
        }
        // Every coin flies animTime below 2000 coins, so they land in the order they left.
        std::vector<int> sorted = arrivals;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < n; ++i) {
            // Sorted, the indices must read 0, 1, 2 up to n - 1, so a coin reported twice or not
            // at all shows up as a shifted value.
            EXPECT_EQ(sorted[static_cast<size_t>(i)], i) << "each coin lands once";
            // Holds for 100 and 500. At 10000 some coins fly faster and may overtake, so their
            // order is left open.
            if (coins < 2000) {
                EXPECT_EQ(arrivals[static_cast<size_t>(i)], i) << coins;
            }
        }
        ExpectAllIdle();
    }
}

TEST_F(CurveTweenTest, LargeAmountsSendSomeCoinsHalfASecondQuicker)
{
    std::map<int, double> landed;
    // Replaces the fixture's callback, so landings are recorded by time here and arrivals stays
    // empty.
    tween->onCoinArrived = [&landed](int i_index) { landed[i_index] = Engine::Time::timeAsDouble(); };
    const double started = Engine::Time::timeAsDouble();
    (void)tween->PlayCurveTweenAnim(4000);
    loop->RunFor(14.0);
    ASSERT_EQ(landed.size(), 50u);
    // Coins leave 0.25 s apart, so a coin half a second quicker overtakes the one before it.
    std::vector<std::pair<double, int>> byTime;
    // Pairs put the time first, so sorting orders the coins by landing. Coin i lands at 0.25 i + 1
    // at normal speed and coin i + 1 at 0.25 i + 0.75 if it is quick, so the indices stop rising
    // wherever a quick coin follows a slow one.
    for (const auto& [index, at] : landed)
        byTime.emplace_back(at, index);
    std::sort(byTime.begin(), byTime.end());
    EXPECT_FALSE(std::is_sorted(byTime.begin(), byTime.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
    })) << "4000 / 2000 = 2: some coins take animTime - 0.5";
    // Coin 0 leaves at once, so its landing time is its flight time: 1 s or the quick 0.5 s, with
    // 0.04 s allowed for the frame step.
    const double first = landed.at(0) - started;
    EXPECT_TRUE(std::abs(first - 1.0) < 0.04 || std::abs(first - 0.5) < 0.04) << first;
    ExpectAllIdle();
}

TEST_F(CurveTweenTest, CoinsEndOnTheEndPointsPositionReadAtTheStart)
{
    std::vector<Vec3> seen;
    // Sprites are taken from the front of the pool, so child 0 becomes coin 0. It is fetched
    // before the launch, as it moves under the client when it flies.
    GameObject* firstCoin = poolObject->GetChild(0);
    tween->onCoinArrived = [this, &seen, firstCoin](int i_index) {
        arrivals.push_back(i_index);
        // The position has to be read inside the callback; once the coin is back in the pool it
        // stands at local 0 again.
        if (i_index == 0) seen.push_back(Effects::WorldPosition(firstCoin));
    };
    (void)tween->PlayCurveTweenAnim(100);
    loop->RunFor(0.2);
    // At 0.2 s only the first of the five coins has left. The later ones also launch after the end
    // point is gone, the last at about 1 s.
    Engine::Destroy(end); // the flight keeps the position it read
    loop->RunFor(2.0);
    ASSERT_EQ(arrivals.size(), 5u);
    ASSERT_EQ(seen.size(), 1u);
    ExpectNear(seen[0], {900, 1700, 0});
}

TEST_F(CurveTweenTest, MissingPiecesAreSkippedWithoutACrash)
{
    // Anchors missing: no flight, no flag.
    tween->startPoint = nullptr;
    // Without a start anchor both kinds of flight return a routine that is not running and leave
    // the flag alone.
    EXPECT_FALSE(tween->PlayCurveTweenAnim(500).IsRunning());
    EXPECT_FALSE(tween->PlayTrailingCurveAnim(3).IsRunning());
    EXPECT_FALSE(tween->isRunning);
    tween->startPoint = start;

    // An empty pool: the coins are skipped, the timer still runs.
    tween->pool = nullptr;
    (void)tween->PlayCurveTweenAnim(100);
    // Just past the timer of 4 x animTime, so the flag has dropped although no coin flew.
    loop->RunFor(4.1);
    EXPECT_TRUE(arrivals.empty());
    EXPECT_FALSE(tween->isRunning);
    tween->pool = poolObject;

    // A sprite destroyed mid-flight: the others land and go home.
    (void)tween->PlayCurveTweenAnim(100);
    loop->RunFor(0.3);
    ASSERT_GT(client->childCount(), 0u);
    // At 0.3 s two coins are up, having left at 0 and 0.25 s; one of them loses its sprite.
    Engine::Destroy(client->GetChild(0));
    loop->RunFor(2.0);
    // Five arrivals are still reported, so the coin without its sprite counts too. Only the pool
    // is one short, at 59.
    EXPECT_EQ(arrivals.size(), 5u);
    ExpectAllIdle(59);

    // A trail without a leader still lays its trail.
    (void)tween->PlayTrailingCurveAnim(2);
    loop->RunFor(1.6);
    ExpectAllIdle(59);
}

TEST_F(CurveTweenTest, ADestroyedOwnerEndsItsFlightsSilently)
{
    (void)tween->PlayCurveTweenAnim(10000);
    loop->RunFor(0.5);
    // The landings are counted here and not assumed to be zero, since at this amount a quick coin
    // may land after half a second.
    const size_t landedBefore = arrivals.size();
    Engine::Destroy(host);
    loop->RunFor(5.0);
    // With the owner alive several more coins would have landed in these 5 s. An equal count shows
    // that the callback stops with the owner, while the pool, a separate object, stays.
    EXPECT_EQ(arrivals.size(), landedBefore);
    EXPECT_TRUE(poolObject->IsAlive());
}

TEST_F(CurveTweenTest, TrailSpritesAppearOnTheLeadersPathAndShrinkAway)
{
    GameObject* leader = Placed("logo", {7, 8, 0});
    // The leader starts hidden at a place of its own; the flight shows it, and at the end must
    // hide it and put it back at (7, 8).
    leader->SetActive(false);
    tween->specials = {leader};
    tween->animTime = 1.2f;
    tween->startPointCtrl = {300, 100, 0};
    tween->endPointCtrl = {-200, 0, 0};
    const auto curve = tween->CurrentCurve();
    std::vector<GameObject*> remnants;
    // The trail takes the first five pooled sprites in order. They are noted before the launch,
    // because flying sprites leave the pool and the child order changes.
    for (size_t i = 0; i < 5; ++i)
        remnants.push_back(poolObject->GetChild(i));
    // A scale other than 1 shows that the trail restores the sprite's own size after shrinking it,
    // rather than resetting it to 1.
    for (GameObject* r : remnants)
        Effects::SetLocalScale(r, {0.8f, 0.8f, 1});

    const double started = Engine::Time::timeAsDouble();
    (void)tween->PlayTrailingCurveAnim(5);
    EXPECT_TRUE(leader->activeSelf());
    // A time of -1 means not placed yet, so only the first sighting of each sprite is kept.
    std::vector<double> placedAt(5, -1);
    std::vector<Vec3> placedWhere(5);
    bool shrank = false;
    while (Engine::Time::timeAsDouble() - started < 2.0) {
        loop->RunFrames(1);
        for (size_t i = 0; i < 5; ++i) {
            const Vec3 at = Effects::WorldPosition(remnants[i]);
            // The client stands at the origin, so a sprite under it still reading (0, 0) has been
            // taken but not yet laid on the path.
            if (placedAt[i] < 0 && remnants[i]->parent() == client && (at.x != 0 || at.y != 0)) {
                placedAt[i] = Engine::Time::timeAsDouble() - started;
                placedWhere[i] = at;
            }
            if (Effects::LocalScale(remnants[i]).x < 0.1f && remnants[i]->parent() == client) shrank = true;
        }
    }
    for (size_t i = 0; i < 5; ++i) {
        // Five sprites split the path into six parts: fractions 1/6 to 5/6, at 1.2 s per flight,
        // give 0.2, 0.4, 0.6, 0.8 and 1.0 s. The time may be off by a frame, but the place must
        // match the curve at the exact fraction.
        const float fraction = static_cast<float>(i + 1) / 6;
        EXPECT_NEAR(placedAt[i], 1.2 * fraction, 0.04) << i;
        ExpectNear(placedWhere[i], curve.Evaluate(fraction), 0.05f);
    }
    EXPECT_TRUE(shrank);
    EXPECT_FALSE(leader->activeSelf());
    ExpectNear(Effects::LocalPosition(leader), {7, 8, 0});
    ExpectAllIdle();
    for (GameObject* r : remnants)
        ExpectNear(Effects::LocalScale(r), {0.8f, 0.8f, 1});
}

TEST_F(CurveTweenTest, SingleSpriteFlightsEndOnTheirTargetAndGoHome)
{
    GameObject* first = poolObject->GetChild(0);
    std::vector<Vec3> trace;
    tween->PlayStraightTweenAnim({0, 0, 0}, {100, 50, 0});
    // A straight flight moves its sprite under the client, unlike the curve flight between two
    // points further down, whose sprite stays under the pool.
    EXPECT_EQ(first->parent(), client);
    loop->RunFor(0.5);
    const Vec3 half = Effects::WorldPosition(first);
    EXPECT_NEAR(half.x, 50, 3) << "a cubic ease-in-out is half way at half time";
    EXPECT_NEAR(half.y / half.x, 0.5f, 0.01f) << "on the straight line";
    loop->RunFor(0.6);
    ExpectAllIdle();

    tween->PlayCurveTweenAnim(Vec3{10, 10, 0}, Vec3{400, 800, 0});
    GameObject* flying = nullptr;
    // The flying sprite is still a child of the pool, so being active is the one thing that tells
    // it from the idle ones.
    for (size_t i = 0; i < poolObject->childCount(); ++i)
        if (poolObject->GetChild(i)->activeSelf()) flying = poolObject->GetChild(i);
    ASSERT_TRUE(flying) << "it flies under the pool";
    tween->PlayStraightTweenAnim({0, 0, 0}, {5, 5, 0});
    // Asserted first because the next line reads child 0. The second flight must have picked an
    // inactive sprite and moved it here.
    ASSERT_EQ(client->childCount(), 1u);
    EXPECT_NE(client->GetChild(0), flying) << "a sprite in flight under the pool is not taken again";
    loop->RunFor(1.1);
    EXPECT_FALSE(flying->activeSelf());
    ExpectAllIdle();
}

} // namespace

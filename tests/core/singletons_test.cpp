/*
 * Checks two kinds of singleton on a headless loop, which differ in who wins when a second
 * instance appears. The persistent one keeps the first instance across scene loads and drops later
 * copies, while the scene one gives way to the newest. Both test types count their OnAwake calls,
 * so a repeated awakening would be noticed.
 */
#include "core/singletons.h"
#include "engine/debug.h"
#include "engine/headless/headless_loop.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

struct Counter : PersistentSingleton<Counter>
{
    int awakened = 0;
    void OnAwake() override { ++awakened; }
};

struct PerScene : SceneSingleton<PerScene>
{
    int awakened = 0;
    void OnAwake() override { ++awakened; }
};

class SingletonTest : public ::testing::Test
{
protected:
    SingletonTest()
    {
        Debug::SetConsoleOutput(false);
        // Each load of scene 0 runs this builder again, which is how the second Counter arises.
        loop.runtime().RegisterScene(0, "Boot", [](Scene& scene) { scene.CreateObject("Counter")->AddComponent<Counter>(); });
        // An empty scene, so a Counter found after its load can only have survived from before.
        loop.runtime().RegisterScene(1, "Other", [](Scene&) {});
        loop.Start(0);
    }
    HeadlessLoop loop;
};

} // namespace

TEST_F(SingletonTest, PersistentSingletonSurvivesScenesAndRejectsCopies)
{
    Counter* first = Counter::instance();
    ASSERT_TRUE(Counter::exists());
    EXPECT_EQ(first->awakened, 1);

    SceneManager::LoadScene(1);
    // A requested load needs a frame to take effect.
    loop.RunFrames(1);
    EXPECT_EQ(Counter::instance(), first) << "survives the load of another scene";

    SceneManager::LoadScene(0); // the boot scene again brings a second copy
    loop.RunFrames(1);
    EXPECT_EQ(Counter::instance(), first);
    EXPECT_EQ(first->awakened, 1);
    loop.RunFrames(1);
    EXPECT_EQ(GameObject::Find("Counter"), first->gameObject()) << "the copy destroyed its own object";

    Destroy(first->gameObject());
    EXPECT_FALSE(Counter::exists()) << "a destroyed instance counts as absent at once";
    Counter* spawned = Counter::SpawnInstance();
    EXPECT_EQ(Counter::instance(), spawned);
    EXPECT_NE(spawned->gameObject()->name().find("Counter"), std::string::npos);
}

TEST_F(SingletonTest, NewestSceneSingletonReplacesTheOlder)
{
    PerScene* older = GameObject::Create("A")->AddComponent<PerScene>();
    // A handle can be asked whether its object still exists; the plain pointer older must not be
    // used once newer has replaced it.
    Handle<GameObject> olderObject = older->gameObject();
    PerScene* newer = GameObject::Create("B")->AddComponent<PerScene>();
    EXPECT_EQ(PerScene::instance(), newer);
    // No frame has run since newer was added, so the replacement takes effect at once.
    EXPECT_FALSE(olderObject.exists());
    EXPECT_EQ(newer->awakened, 1);
    EXPECT_FALSE(newer->gameObject()->survivesSceneLoads());
}

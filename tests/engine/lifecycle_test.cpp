/*
 * Pins down when components receive their hooks as objects are created, switched on and off,
 * destroyed or left behind by a scene change. Most tests attach a Recorder, run a frame or two on
 * the manual clock and compare the whole journal, so an extra hook fails them as surely as a
 * missing one. Scene loads, quitting and teardown take effect in a frame, which is why a RunFrames
 * call comes between the request and the check.
 */
#include "engine_test_fixture.h"

#include "engine/runtime.h"

using Engine::GameObject;
using Engine::Handle;
using Journal = std::vector<std::string>;

TEST_F(EngineTest, HooksArriveInEngineOrder)
{
    auto journal = std::make_shared<Journal>();
    GameObject* object = GameObject::Create("A");
    object->AddComponent<Recorder>(journal);
    loop->RunFrames(2);
    runtime().SetApplicationPaused(true);
    runtime().SetApplicationPaused(true); // repeated: one notice
    loop->RunFrames(1);
    runtime().SetApplicationPaused(false);
    // The request is carried out by the next frame, which sends Quit and then tears the object
    // down: OnDisable before OnDestroy.
    runtime().RequestQuit();
    loop->RunFrames(1);

    EXPECT_EQ(*journal, (Journal{"R.Awake", "R.OnEnable", "R.Start", "R.Update", "R.LateUpdate", "R.Pause(true)",
                                 "R.Pause(false)", "R.Quit", "R.OnDisable", "R.OnDestroy"}));
    EXPECT_TRUE(runtime().hasQuit());
}

TEST_F(EngineTest, SceneBuilderSetsFieldsBeforeAwake)
{
    struct Configured : Engine::Component
    {
        int value = 0;
        // Starts at a value the builder does not use, so an Awake that never ran is told apart
        // from one that ran too early and saw 0.
        int seenInAwake = -1;
        void Awake() override { seenInAwake = value; }
    };
    // A handle can be asked whether its component still exists, which a plain pointer cannot.
    Handle<Configured> made;
    runtime().RegisterScene(1, "Built", [&](Engine::Scene& scene) {
        auto* component = scene.CreateObject("Holder")->AddComponent<Configured>();
        // Set after AddComponent and still in time, because Awake is held back until the builder
        // is done.
        component->value = 7;
        made = component;
    });
    Engine::SceneManager::LoadScene(1);
    loop->RunFrames(1);
    ASSERT_TRUE(made.exists());
    EXPECT_EQ(made->seenInAwake, 7);
    EXPECT_EQ(Engine::SceneManager::GetActiveSceneIndex(), 1);
}

TEST_F(EngineTest, InactiveObjectsSleepAndWakeWithTheirParent)
{
    auto journal = std::make_shared<Journal>();
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent);
    // Comes before AddComponent, so the component is added to an object that is already inactive
    // through its parent.
    parent->SetActive(false);
    child->AddComponent<Recorder>(journal);
    loop->RunFrames(1);
    EXPECT_TRUE(journal->empty()) << "a component of an inactive object neither wakes nor starts";

    parent->SetActive(true);
    loop->RunFrames(1);
    // Off and on without a frame between: OnDisable and OnEnable arrive at once, and neither Awake
    // nor Start is repeated.
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(*journal, (Journal{"R.Awake", "R.OnEnable", "R.Start", "R.Update", "R.LateUpdate", "R.OnDisable",
                                 "R.OnEnable"}));
}

TEST_F(EngineTest, DisabledComponentWakesButNeitherStartsNorUpdates)
{
    auto journal = std::make_shared<Journal>();
    GameObject* object = GameObject::Create("A");
    // Awake waits until EndConstruction. The component is already disabled by then, so it wakes
    // without an OnEnable.
    runtime().BeginConstruction();
    object->AddComponent<Recorder>(journal)->SetEnabled(false);
    runtime().EndConstruction();
    loop->RunFrames(2);
    EXPECT_EQ(*journal, Journal{"R.Awake"});
    // Catches up on what was held back: OnEnable, then Start and the updates, without a second
    // Awake.
    object->GetComponent<Recorder>()->SetEnabled(true);
    loop->RunFrames(1);
    EXPECT_EQ(*journal, (Journal{"R.Awake", "R.OnEnable", "R.Start", "R.Update", "R.LateUpdate"}));
}

TEST_F(EngineTest, DestroyedObjectIsAbsentAtOnceAndRemovedAtEndOfFrame)
{
    auto journal = std::make_shared<Journal>();
    GameObject* object = GameObject::Create("Doomed");
    GameObject* child = GameObject::Create("Child", object);
    Handle<Recorder> recorder = child->AddComponent<Recorder>(journal);
    Handle<GameObject> handle = object;
    struct Holder : Engine::Component
    {
        std::shared_ptr<int> kept = std::make_shared<int>(1);
    };
    // The component holds the sole strong reference, so this expires exactly when the component's
    // memory is released.
    std::weak_ptr<int> memory = object->AddComponent<Holder>()->kept;
    loop->RunFrames(1);
    // Drops the start-up hooks, leaving the journal to show what happens from Destroy on.
    journal->clear();

    Engine::Destroy(object);
    EXPECT_FALSE(handle.exists());
    EXPECT_FALSE(recorder.exists()) << "children and their components go with their parent";
    EXPECT_EQ(GameObject::Find("Doomed"), nullptr);
    EXPECT_TRUE(journal->empty()) << "teardown hooks wait for the end of the frame";

    loop->RunFrames(1);
    EXPECT_EQ(*journal, (Journal{"R.OnDisable", "R.OnDestroy"})) << "no Update after Destroy";
    EXPECT_TRUE(memory.expired()) << "the object's memory is released at the end of the frame";
}

TEST_F(EngineTest, SceneLoadKeepsPersistentObjectsOnly)
{
    auto journal = std::make_shared<Journal>();
    runtime().RegisterScene(1, "Next", [](Engine::Scene& scene) { scene.CreateObject("NextObject"); });
    GameObject* kept = GameObject::Create("Kept");
    GameObject* child = GameObject::Create("KeptChild", kept);
    Engine::DontDestroyOnLoad(child); // marks its root
    GameObject* dropped = GameObject::Create("Dropped");
    dropped->AddComponent<Recorder>(journal, "D");
    Handle<GameObject> keptHandle = kept, droppedHandle = dropped;

    Engine::SceneManager::LoadScene(1);
    loop->RunFrames(1);
    EXPECT_TRUE(keptHandle.exists());
    // The call named the child, yet the parent carries the mark, and the whole tree stays.
    EXPECT_TRUE(kept->survivesSceneLoads());
    EXPECT_FALSE(droppedHandle.exists());
    EXPECT_NE(GameObject::Find("NextObject"), nullptr);
    // The dropped object went through its full teardown during the load.
    EXPECT_EQ(journal->back(), "D.OnDestroy");
}

TEST_F(EngineTest, UnknownSceneIsRefusedWithAnError)
{
    Engine::SceneManager::LoadScene(42);
    loop->RunFrames(1);
    // A refused load leaves the current scene active.
    EXPECT_EQ(Engine::SceneManager::GetActiveSceneIndex(), 0);
    EXPECT_TRUE(Engine::Debug::HasLine("Scene 42 is not registered"));
}

TEST_F(EngineTest, ThrowingHookIsLoggedAndTheFrameGoesOn)
{
    struct Thrower : Engine::Component
    {
        void Update() override { throw std::runtime_error("broken update"); }
    };
    auto journal = std::make_shared<Journal>();
    GameObject::Create("Bad")->AddComponent<Thrower>();
    GameObject::Create("Good")->AddComponent<Recorder>(journal);
    loop->RunFrames(1);
    EXPECT_TRUE(Engine::Debug::HasLine("broken update"));
    // Reaching LateUpdate shows that the other object got its whole frame although an Update threw
    // in it.
    EXPECT_EQ(journal->back(), "R.LateUpdate");
}

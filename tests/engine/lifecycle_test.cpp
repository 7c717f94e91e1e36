/*
 * Runs components through their life in the engine and checks which hooks arrive, in what order
 * and in which frame. The tests build objects with GameObject::Create and AddComponent, change
 * them, advance time with loop->RunFrames and then look at the result. What happened is read from
 * a Journal of strings shared with Recorder components, or from counters in small components
 * declared inside a test. Handles are used where an object may be gone by the time it is asked
 * about, as a raw pointer could not answer that.
 */
#include "engine_test_fixture.h"

#include "engine/runtime.h"

#include <functional>
#include <utility>

using Engine::GameObject;
using Engine::Handle;
using Journal = std::vector<std::string>;

// Several frames run, yet the expected journal has one Update and one LateUpdate: it shows the
// order of the hooks, not how often they are called.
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
    // By the end of the next frame the recorder must have had Quit, then OnDisable, then
    // OnDestroy. The journal can still be read then because the test holds its own reference to
    // it.
    runtime().RequestQuit();
    loop->RunFrames(1);

    EXPECT_EQ(*journal, (Journal{"R.Awake", "R.OnEnable", "R.Start", "R.Update", "R.LateUpdate",
                                 "R.Pause(true)", "R.Pause(false)", "R.Quit", "R.OnDisable", "R.OnDestroy"}));
    EXPECT_TRUE(runtime().hasQuit());
}

TEST_F(EngineTest, SceneBuilderSetsFieldsBeforeAwake)
{
    struct Configured : Engine::Component
    {
        int value = 0;
        // Starts at -1 to tell an Awake that never ran (-1) from one that ran before the builder
        // set the field (0).
        int seenInAwake = -1;
        void Awake() override { seenInAwake = value; }
    };
    Handle<Configured> made;
    runtime().RegisterScene(1, "Built", [&](Engine::Scene& scene) {
        auto* component = scene.CreateObject("Holder")->AddComponent<Configured>();
        // Set after AddComponent has returned. This reaches Awake only because the engine holds
        // the hooks back while a scene is being built.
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
    // Only the parent is switched off. The child's own flag is left alone, so what keeps the
    // recorder asleep is inherited from above.
    parent->SetActive(false);
    child->AddComponent<Recorder>(journal);
    loop->RunFrames(1);
    EXPECT_TRUE(journal->empty()) << "a component of an inactive object neither wakes nor starts";

    parent->SetActive(true);
    loop->RunFrames(1);
    // No frame runs between these two calls and the check, so OnDisable and OnEnable must arrive
    // inside SetActive itself. Awake and Start do not come a second time.
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(*journal, (Journal{"R.Awake", "R.OnEnable", "R.Start", "R.Update", "R.LateUpdate",
                                 "R.OnDisable", "R.OnEnable"}));
}

TEST_F(EngineTest, DisabledComponentWakesButNeitherStartsNorUpdates)
{
    auto journal = std::make_shared<Journal>();
    GameObject* object = GameObject::Create("A");
    // The pair brackets both the adding and the disabling, so the component is already disabled
    // when its first hooks are due. The journal then shows Awake with no OnEnable, and Start waits
    // until the component is enabled.
    runtime().BeginConstruction();
    object->AddComponent<Recorder>(journal)->SetEnabled(false);
    runtime().EndConstruction();
    loop->RunFrames(2);
    EXPECT_EQ(*journal, Journal{"R.Awake"});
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
    // The component holds the only strong reference to this integer, so the weak pointer expires
    // exactly when the component's memory is released.
    std::weak_ptr<int> memory = object->AddComponent<Holder>()->kept;
    loop->RunFrames(1);
    // Emptied so that the comparison after the destruction sees nothing but the teardown hooks.
    journal->clear();

    Engine::Destroy(object);
    // Absence and release are separate moments: handles and Find stop seeing the object inside
    // Destroy, while hooks and memory wait for the end of the frame.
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
    // Called on the child, but the checks below ask the parent: the whole tree has to survive, not
    // just the object that was passed.
    Engine::DontDestroyOnLoad(child); // marks its root
    GameObject* dropped = GameObject::Create("Dropped");
    dropped->AddComponent<Recorder>(journal, "D");
    Handle<GameObject> keptHandle = kept, droppedHandle = dropped;

    Engine::SceneManager::LoadScene(1);
    loop->RunFrames(1);
    EXPECT_TRUE(keptHandle.exists());
    EXPECT_TRUE(kept->survivesSceneLoads());
    EXPECT_FALSE(droppedHandle.exists());
    EXPECT_NE(GameObject::Find("NextObject"), nullptr);
    EXPECT_EQ(journal->back(), "D.OnDestroy");
}

TEST_F(EngineTest, UnknownSceneIsRefusedWithAnError)
{
    // The refusal is a logged line and not an exception, and the frame after it still runs with
    // scene index 0 active.
    Engine::SceneManager::LoadScene(42);
    loop->RunFrames(1);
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
    // Created before "Good", so that the throw comes ahead of the recorder's turn. The journal
    // ending in LateUpdate shows that the rest of the frame still ran.
    GameObject::Create("Bad")->AddComponent<Thrower>();
    GameObject::Create("Good")->AddComponent<Recorder>(journal);
    loop->RunFrames(1);
    EXPECT_TRUE(Engine::Debug::HasLine("broken update"));
    EXPECT_EQ(journal->back(), "R.LateUpdate");
}

// The frame keeps its lists of components and the answers of Find while the tree stands still: each change
// of the tree, of names, order, activity and enabled flags must show at once, inside the frame too.
TEST_F(EngineTest, FindFollowsEveryChangeOfTheTree)
{
    GameObject* a = GameObject::Create("A");
    GameObject* first = GameObject::Create("Target", a);
    GameObject* b = GameObject::Create("B");
    GameObject* second = GameObject::Create("Target", b);
    GameObject* made = nullptr;
    struct Step
    {
        const char* change;
        std::function<void()> apply;
        // A reference to the pointer variable, not a copy: "made" is still null when the table is
        // built and is filled in by the last step. A copied pointer would keep the null.
        GameObject* const& expected;
    };
    // The steps build on each other, so their order matters. For example, moving A behind B makes
    // the second target come first, and renaming that one brings back the first, still under A.
    const Step steps[] = {
        {"the first in tree order", [] {}, first},
        {"the first one deactivated", [&] { first->SetActive(false); }, second},
        {"its parent deactivated instead",
         [&] {
             first->SetActive(true);
             a->SetActive(false);
         },
         second},
        {"its parent active again", [&] { a->SetActive(true); }, first},
        {"its parent moved after the other root", [&] { a->SetAsLastSibling(); }, second},
        {"the second renamed", [&] { second->SetName("Other"); }, first},
        {"the first moved under B", [&] { first->SetParent(b); }, first},
        {"the second named back, ahead of the first in B", [&] { second->SetName("Target"); }, second},
        {"that one destroyed", [&] { Engine::Destroy(second); }, first},
        {"a new one made at the root",
         [&] {
             // The step before has already destroyed the second target, so after this the new
             // object is the only one that can answer, though the frame has not ended.
             Engine::Destroy(first);
             made = GameObject::Create("Target");
         },
         made},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        // Asking before the change also makes sure an answer is already kept, so a change that
        // fails to drop it shows up in the next check.
        EXPECT_EQ(GameObject::Find("Target"), GameObject::Find("Target")) << "asked twice, the same answer";
        step.apply();
        EXPECT_EQ(GameObject::Find("Target"), step.expected) << "inside the frame";
        loop->RunFrames(1);
        EXPECT_EQ(GameObject::Find("Target"), step.expected) << "after the frame";
    }
}

TEST_F(EngineTest, UpdatesFollowWhatEarlierComponentsChangeInTheSameFrame)
{
    struct Counter : Engine::Component
    {
        int starts = 0, updates = 0, lates = 0;
        void Start() override { ++starts; }
        void Update() override { ++updates; }
        void LateUpdate() override { ++lates; }
    };
    struct Switcher : Engine::Component
    {
        std::function<void()> onUpdate;
        void Update() override
        {
            // The exchange empties onUpdate before the call, so a change set by the test is
            // applied in one frame only, although Update runs in each.
            if (onUpdate) std::exchange(onUpdate, {})();
        }
    };
    // A component with only a Start of its own is still started.
    struct StartOnly : Engine::Component
    {
        int starts = 0;
        void Start() override { ++starts; }
    };
    // Created first so that its Update comes before those of the other objects; the cases below
    // change components whose turn is still ahead.
    Switcher* switcher = GameObject::Create("Switcher")->AddComponent<Switcher>();
    GameObject* sleeper = GameObject::Create("Sleeper");
    Counter* asleep = sleeper->AddComponent<Counter>();
    Counter* later = GameObject::Create("Later")->AddComponent<Counter>();
    StartOnly* startOnly = GameObject::Create("StartOnly")->AddComponent<StartOnly>();
    loop->RunFrames(2);
    EXPECT_EQ(startOnly->starts, 1);
    sleeper->SetActive(false);
    loop->RunFrames(1);
    // Later checks compare against these counts, so they do not depend on how many frames ran
    // before.
    const int updatesAsleep = asleep->updates, latesAsleep = asleep->lates;

    switcher->onUpdate = [&] { sleeper->SetActive(true); };
    loop->RunFrames(1);
    EXPECT_EQ(asleep->updates, updatesAsleep) << "woken during Update: its Update comes in the next frame";
    EXPECT_EQ(asleep->lates, latesAsleep + 1) << "and its LateUpdate in this one";
    loop->RunFrames(1);
    EXPECT_EQ(asleep->updates, updatesAsleep + 1);

    const int updatesLater = later->updates, latesLater = later->lates;
    // Switching off acts at once, unlike switching on: the component loses its Update in the very
    // pass that is running, and its LateUpdate too.
    switcher->onUpdate = [&] { later->SetEnabled(false); };
    loop->RunFrames(1);
    EXPECT_EQ(later->updates, updatesLater) << "disabled before its turn";
    EXPECT_EQ(later->lates, latesLater);

    Counter* added = nullptr;
    switcher->onUpdate = [&] { added = GameObject::Create("Added")->AddComponent<Counter>(); };
    loop->RunFrames(1);
    ASSERT_NE(added, nullptr);
    // None of the counters can go below zero, so a sum of 0 means all three are 0. Unlike the
    // woken sleeper, which had started long before, a new component gets no LateUpdate in this
    // frame either.
    EXPECT_EQ(added->starts + added->updates + added->lates, 0) << "what Update adds waits a frame";
    loop->RunFrames(1);
    EXPECT_EQ(added->starts, 1);
    EXPECT_EQ(added->updates, 1);
    EXPECT_EQ(added->lates, 1);
    // Asked again after all the frames and changes above: Start must not be repeated.
    EXPECT_EQ(startOnly->starts, 1);
}

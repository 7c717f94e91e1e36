#pragma once

#include "engine/clock.h"
#include "engine/main_thread_queue.h"
#include "engine/object.h"
#include "engine/time.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Engine {

class Component;
class GameObject;
class RoutineScheduler;
class ResourceLoader;
class Scene;

using SceneBuilder = std::function<void(Scene&)>;

struct RuntimeOptions
{
    // Real for play; a ManualClock for tests and bots.
    std::shared_ptr<Clock> clock;
    // Folders that text resources are looked up in, first match wins.
    std::vector<std::filesystem::path> resourceRoots;
    // The key-value preferences file; empty keeps preferences in memory for this run.
    std::filesystem::path preferencesFile;
    // Seeds the global random source; none seeds it from the operating system.
    std::optional<uint64_t> randomSeed;
};

// Where a frame is. Hooks registered for a phase run there every frame.
enum class FramePhase
{
    PlatformEvents, // 1. input, window, pause and resume, quit
    AsyncWork,      // 2. finished asynchronous work resumes
    Tweens,         // 5. before LateUpdate
    Render,         // 5. after LateUpdate
};

// The engine: one frame loop on the main thread, owning every object, routine and scene.
// One frame: platform events; finished asynchronous work; Start then Update; routines whose wait is
// over; tweens, LateUpdate, render; end-of-frame routines, removal of destroyed objects, scene load.
class Runtime
{
public:
    explicit Runtime(RuntimeOptions i_options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The live engine; there is one at a time.
    static Runtime* Current();
    static Runtime& Get();

    void RegisterScene(int i_index, std::string i_name, SceneBuilder i_builder);
    bool IsSceneRegistered(int i_index) const;
    // Builds the first scene at once (its objects wake now and start on the first frame).
    void Start(int i_firstScene);
    // A scene load happens at the end of the current frame; the last request of a frame wins.
    void RequestSceneLoad(int i_index);
    int activeSceneIndex() const { return activeScene; }
    std::string activeSceneName() const;
    int64_t sceneLoadCount() const { return sceneLoads; }

    void Frame();
    // Only the finished asynchronous work of a frame (step 2, timers aside): answers arrive and their
    // continuations run, while nothing else of the game moves. For a manual clock that holds the game
    // still while it waits.
    void PumpAsyncWork();
    bool quitRequested() const { return quitting; }
    bool hasQuit() const { return quitDone; }
    // OnApplicationQuit, then every object is destroyed, at the end of the current frame (or, while a
    // quit is held, of the frame in which the last hold ends).
    void RequestQuit();
    // From OnApplicationQuit: frames go on until i_done holds or i_maxSeconds of real time have passed,
    // so that last work (an upload) can finish within a bound.
    void HoldQuit(std::function<bool()> i_done, double i_maxSeconds);
    // Queued as a platform event: OnApplicationPause reaches every component at the next frame.
    void SetApplicationPaused(bool i_paused);
    bool applicationPaused() const { return paused; }

    void Post(std::function<void()> i_work) { mainThread.Post(std::move(i_work)); }
    bool IsMainThread() const { return std::this_thread::get_id() == mainThreadId; }
    int AddFrameHook(FramePhase i_phase, std::function<void()> i_hook);
    void RemoveFrameHook(int i_id);
    // Called with the scene's number after a scene load, once its objects have woken.
    int AddSceneLoadedListener(std::function<void(int)> i_listener);
    void RemoveSceneLoadedListener(int i_id);

    // Changes with every object made, destroyed, moved, renamed or (de)activated and every component added
    // or destroyed, and differs between engines: what is worked out from the tree holds while it stands.
    uint64_t treeVersion() const { return treeChanges; }

    // Cleared when the engine is destroyed, so holders of frame hooks can tell it is gone.
    const std::shared_ptr<LifeToken>& Life() const { return life; }

    const TimeState& time() const { return timeState; }
    TimeState& mutableTime() { return timeState; }
    Clock& clock() { return *options.clock; }
    RoutineScheduler& routines() { return *scheduler; }
    ResourceLoader& resources() { return *resourceLoader; }
    const RuntimeOptions& settings() const { return options; }

    // Timers of Delay(): finished at the asynchronous-work step once real time reaches them.
    void AddTimer(double i_realtimeDeadline, std::function<void()> i_onDue);

    // --- object model (used by GameObject and Component) ---
    GameObject* CreateObject(std::string i_name, GameObject* i_parent);
    void ComponentAttached(Component* i_component);
    void Destroy(GameObject* i_object);
    void Destroy(Component* i_component);
    void MarkPersistent(GameObject* i_object);
    void ActiveChanged(GameObject* i_object, bool i_wasActiveInHierarchy);
    void EnabledChanged(Component* i_component);
    GameObject* FindObject(std::string_view i_name) const;
    std::vector<GameObject*> RootObjects() const;
    // Every live component in tree order.
    std::vector<Component*> AllComponents(bool i_includeInactive) const;

    // Objects created inside a construction batch wake together when the outermost batch ends, so a
    // builder can set each component's fields before its Awake runs.
    void BeginConstruction();
    void EndConstruction();

private:
    friend class GameObject;

    struct FrameHook
    {
        int id;
        FramePhase phase;
        // Shared, so that a pass holds the hooks it runs without copying them, whatever they remove.
        std::shared_ptr<std::function<void()>> hook;
    };
    struct Timer
    {
        double deadline;
        std::function<void()> onDue;
    };

    void AdvanceTime();
    void RunHooks(FramePhase i_phase);
    void RunDueTimers();
    void StartAndUpdate();
    void LateUpdateAll();
    void EndOfFrame();
    void LoadScene(int i_index);
    void RemoveDestroyed();
    void DestroyEverything();
    void Wake(Component* i_component);
    void SendEnable(Component* i_component);
    void SendDisable(Component* i_component);
    void WakeSubtree(GameObject* i_object);
    void SleepSubtree(GameObject* i_object);
    void MarkSubtreeDestroyed(GameObject* i_object);
    void TearDown(GameObject* i_object);
    void TearDown(Component* i_component);
    void CollectComponents(GameObject* i_object, std::vector<Component*>& o_out,
                           bool i_includeInactive) const;

    RuntimeOptions options;
    std::shared_ptr<LifeToken> life = std::make_shared<LifeToken>();
    std::unique_ptr<RoutineScheduler> scheduler;
    std::unique_ptr<ResourceLoader> resourceLoader;
    MainThreadQueue mainThread;
    std::thread::id mainThreadId;
    TimeState timeState;
    double startClock = 0;
    double lastClock = 0;

    std::vector<std::unique_ptr<GameObject>> roots;
    struct SceneEntry
    {
        std::string name;
        SceneBuilder builder;
    };
    std::map<int, SceneEntry> scenes;
    int activeScene = -1;
    int64_t sceneLoads = 0;
    std::optional<int> pendingScene;

    // Counts every change of what the tree holds, its order, names and activity: while it stands still,
    // the components of the last Update pass and the answers of FindObject still hold.
    uint64_t treeChanges = 0;
    uint64_t collectedAt = 0;
    // Of the active components in tree order: those not started yet, and those with an Update and a
    // LateUpdate of their own.
    std::vector<Component*> toStart, updaters, lateUpdaters, collected;
    struct FoundName
    {
        uint64_t at;
        GameObject* object;
    };
    mutable std::map<std::string, FoundName, std::less<>> foundNames;
    void TreeChanged();
    static GameObject* Search(GameObject* i_object, std::string_view i_name);
    // The lists of the frame, collected again only after the tree changed.
    void CollectFrameLists();
    // Whether a component of those lists takes hooks now.
    bool Live(Component* i_component) const;

    int constructionDepth = 0;
    std::vector<Component*> awaitingWake;
    size_t destroyedPending = 0;

    std::vector<FrameHook> hooks;
    std::vector<FrameHook> hookPass;
    std::vector<std::pair<int, std::function<void(int)>>> sceneLoadedListeners;
    int nextHookId = 1;
    std::vector<Timer> timers;

    std::vector<bool> pauseEvents;
    bool paused = false;
    bool quitting = false;
    bool quitNotified = false;
    bool quitDone = false;
    struct QuitHold
    {
        std::function<bool()> done;
        double deadline;
    };
    std::vector<QuitHold> quitHolds;
    bool inFrame = false;
};

// The scene being built: its number and name, and where its root objects go.
class Scene
{
public:
    Scene(Runtime& i_runtime, int i_index, std::string i_name)
        : runtime(i_runtime), sceneIndex(i_index), sceneName(std::move(i_name))
    {
    }
    int index() const { return sceneIndex; }
    const std::string& name() const { return sceneName; }
    GameObject* CreateObject(std::string i_name, GameObject* i_parent = nullptr);

private:
    Runtime& runtime;
    int sceneIndex;
    std::string sceneName;
};

// Scenes by number, as the game asks for them.
class SceneManager
{
public:
    static void LoadScene(int i_index);
    static int GetActiveSceneIndex();
    static std::string GetActiveSceneName();
};

} // namespace Engine

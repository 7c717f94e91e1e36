/*
 * Drives a game frame by frame and owns the object tree the frames act on. Frame advances the
 * clock, then calls hooks, timers, components and routines in fixed steps; destruction, requested
 * scene loads and quitting are noted when asked for and carried out at the frame's end. Destroyed
 * objects are first marked and later freed in RemoveDestroyed, so raw pointers gathered during a
 * frame can still be asked whether they live. Tree changes take a new version number, which
 * outdates the cached component lists and name lookups. Component hooks run through Guarded, so
 * one that throws does not end the frame.
 */
#include "engine/runtime.h"

#include "engine/component.h"
#include "engine/debug.h"
#include "engine/free_memory.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/player_prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/routine_scheduler.h"
#include "engine/task.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace Engine {
namespace {

Runtime* current = nullptr;

// Tree versions are unique in the process, so that no engine takes another's for its own.
uint64_t NextTreeVersion()
{
    // The first number handed out is 1, so a collectedAt of 0 matches no tree and the first
    // CollectFrameLists does collect.
    static uint64_t last = 0;
    return ++last;
}

// A game hook that throws is logged and the frame goes on, as players expect of a game.
template <class F> void Guarded(F&& i_call)
{
    try {
        i_call();
    } catch (...) {
        Debug::LogException(std::current_exception());
    }
}

} // namespace

// --- lifetime ---------------------------------------------------------------------------------------

Runtime::Runtime(RuntimeOptions i_options) : options(std::move(i_options)), mainThreadId(std::this_thread::get_id())
{
    assert(!current && "Only one Runtime may run at a time");
    current = this;
    if (!options.clock) options.clock = std::make_shared<RealClock>();
    scheduler = std::make_unique<RoutineScheduler>(*this);
    resourceLoader = std::make_unique<ResourceLoader>(options.resourceRoots);
    treeChanges = NextTreeVersion();
    // Both start from one reading: realtime counts from the engine's creation, not from the
    // clock's own zero.
    startClock = lastClock = options.clock->Now();
    if (options.randomSeed)
        Random::InitState(*options.randomSeed);
    else
        Random::SeedFromSystem();
    Input::SetState({});
    if (!options.preferencesFile.empty()) PlayerPrefs::OpenFile(options.preferencesFile);
}

Runtime::~Runtime()
{
    // Objects go first, while current, the scheduler and the preferences still stand, because
    // their OnDestroy hooks may use them. Marking objects destroyed also calls the scheduler.
    DestroyEverything();
    scheduler->StopAll();
    TaskRegistry::DestroyAll();
    if (!options.preferencesFile.empty()) PlayerPrefs::Close();
    life->alive = false;
    current = nullptr;
}

Runtime* Runtime::Current() { return current; }

Runtime& Runtime::Get()
{
    assert(current && "No engine is running: create a Runtime (or a HeadlessLoop) first");
    return *current;
}

// --- scenes -----------------------------------------------------------------------------------------

void Runtime::RegisterScene(int i_index, std::string i_name, SceneBuilder i_builder)
{
    scenes[i_index] = SceneEntry{std::move(i_name), std::move(i_builder)};
}

bool Runtime::IsSceneRegistered(int i_index) const { return scenes.count(i_index) > 0; }

std::string Runtime::activeSceneName() const
{
    // Before the first load activeScene is -1, so the name is empty unless a scene was registered
    // under -1.
    auto found = scenes.find(activeScene);
    return found == scenes.end() ? std::string() : found->second.name;
}

void Runtime::Start(int i_firstScene) { LoadScene(i_firstScene); }

void Runtime::RequestSceneLoad(int i_index)
{
    if (!IsSceneRegistered(i_index)) {
        Debug::LogError("Scene " + std::to_string(i_index) + " is not registered; the load is ignored");
        return;
    }
    // Only noted here: the caller may be a hook of an object that the load would destroy. Frame
    // picks it up after the end-of-frame routines.
    pendingScene = i_index;
}

void Runtime::LoadScene(int i_index)
{
    auto found = scenes.find(i_index);
    if (found == scenes.end()) {
        Debug::LogError("Scene " + std::to_string(i_index) + " is not registered");
        return;
    }
    for (const auto& rootObject : std::vector<GameObject*>(RootObjects()))
        if (!rootObject->persistent) Destroy(rootObject);
    // Runs before activeScene changes, so OnDestroy hooks of the old scene still see its number,
    // and its objects are gone before the builder makes new ones.
    RemoveDestroyed();
    activeScene = i_index;
    ++sceneLoads;
    char when[32];
    std::snprintf(when, sizeof when, "%.2f", timeState.time);
    Debug::Log("Loading scene " + std::to_string(i_index) + " (" + found->second.name + ") at " + when +
               " s of game time");
    Scene scene(*this, i_index, found->second.name);
    // The batch holds back Awake until the builder has returned. Guarded sits inside the pair, so
    // EndConstruction runs even if the builder throws, and what was built up to then still wakes.
    BeginConstruction();
    Guarded([&] { found->second.builder(scene); });
    EndConstruction();
    const auto listeners = sceneLoadedListeners; // a listener may add or remove listeners
    for (const auto& entry : listeners) Guarded([&] { entry.second(i_index); });
}

GameObject* Scene::CreateObject(std::string i_name, GameObject* i_parent)
{
    return runtime.CreateObject(std::move(i_name), i_parent);
}

void SceneManager::LoadScene(int i_index) { Runtime::Get().RequestSceneLoad(i_index); }
int SceneManager::GetActiveSceneIndex() { return Runtime::Get().activeSceneIndex(); }
std::string SceneManager::GetActiveSceneName() { return Runtime::Get().activeSceneName(); }

// --- the frame --------------------------------------------------------------------------------------

void Runtime::AdvanceTime()
{
    const double now = options.clock->Now();
    // A clock that steps back counts as no time passed, which keeps game time from running
    // backwards.
    const double raw = std::max(0.0, now - lastClock);
    lastClock = now;
    TimeState& t = timeState;
    ++t.frameCount;
    // Taken from the clock, not summed from steps, so it includes time cut off by
    // maximumDeltaTime. With a 2 s gap, a maximum of 0.1 and a timeScale of 0.5, realtime moves 2
    // s, unscaledTime 0.1 s and time 0.05 s. Timers and quit holds go by realtime.
    t.realtime = now - startClock;
    // The first frame has no previous frame to measure from.
    const double step = t.frameCount == 1 ? 0.0 : std::min(raw, t.maximumDeltaTime);
    t.unscaledDeltaTime = step;
    t.unscaledTime += step;
    t.deltaTime = step * t.timeScale;
    t.time += t.deltaTime;
}

void Runtime::Frame()
{
    if (quitDone) return;
    // While this is set, a PumpAsyncWork called from inside the frame returns at once instead of
    // running asynchronous work within a step.
    inFrame = true;
    AdvanceTime();

    // 1. platform events
    RunHooks(FramePhase::PlatformEvents);
    std::vector<bool> events;
    // Taken out first, so a pause asked for by a handler waits for the next frame. Repeats are
    // dropped: from not paused, the queue true, true, false delivers one pause and one resume.
    events.swap(pauseEvents);
    for (bool pause : events) {
        if (pause == paused) continue;
        paused = pause;
        // The list is a copy, and an earlier handler may have destroyed a later entry. Its memory
        // stays until RemoveDestroyed, so IsAlive can still be asked.
        for (Component* component : AllComponents(false))
            if (component->IsAlive() && component->awoken) Guarded([&] { component->OnApplicationPause(pause); });
    }

    // 2. finished asynchronous work
    mainThread.Drain();
    // Due times compare with realtime, which moves in AdvanceTime; PumpAsyncWork does not advance
    // it and leaves timers out.
    RunDueTimers();
    resourceLoader->CompletePending();
    RunHooks(FramePhase::AsyncWork);

    // 3. Start, Update
    StartAndUpdate();

    // 4. routines whose wait is over
    scheduler->ResumeDue();

    // 5. tweens, LateUpdate, render
    RunHooks(FramePhase::Tweens);
    LateUpdateAll();
    RunHooks(FramePhase::Render);

    // 6. end of frame
    scheduler->ResumeEndOfFrame();
    // Runs before a scene load or quit so that objects destroyed during the steps above get their
    // OnDestroy in the frame that destroyed them.
    RemoveDestroyed();
    ReturnFreeMemoryNowAndThen();
    if (pendingScene) {
        const int next = *pendingScene;
        // Cleared before the load: a request made by the builder or a listener is then kept, and
        // loads at the end of the next frame.
        pendingScene.reset();
        LoadScene(next);
    }
    if (quitting && !quitDone) {
        if (!quitNotified) {
            // Set before the calls, so OnApplicationQuit goes out once even when holds stretch the
            // quit over many frames. Holds added by those calls are first tested just below, in
            // the same frame.
            quitNotified = true;
            for (Component* component : AllComponents(false))
                if (component->IsAlive() && component->awoken)
                    Guarded([&] { component->OnApplicationQuit(); });
        }
        std::erase_if(quitHolds, [&](const QuitHold& i_hold) {
            // Starts as true so that a test that throws counts as finished; otherwise a broken
            // hold would delay the quit until its deadline.
            bool done = true;
            Guarded([&] { done = i_hold.done(); });
            return done || timeState.realtime >= i_hold.deadline;
        });
        if (quitHolds.empty()) {
            DestroyEverything();
            quitDone = true;
        }
    }
    inFrame = false;
}

void Runtime::PumpAsyncWork()
{
    if (quitDone || inFrame) return;
    inFrame = true;
    mainThread.Drain();
    resourceLoader->CompletePending();
    RunHooks(FramePhase::AsyncWork);
    inFrame = false;
}

void Runtime::RunHooks(FramePhase i_phase)
{
    // Hooks added during the pass wait for the next frame; removed ones are skipped.
    hookPass.clear();
    for (const FrameHook& hook : hooks)
        if (hook.phase == i_phase) hookPass.push_back(hook);
    for (const FrameHook& hook : hookPass) {
        const bool stillRegistered =
            std::any_of(hooks.begin(), hooks.end(), [&](const FrameHook& h) { return h.id == hook.id; });
        if (stillRegistered) Guarded(*hook.hook);
    }
    hookPass.clear();
}

int Runtime::AddFrameHook(FramePhase i_phase, std::function<void()> i_hook)
{
    // Frame hooks and scene listeners draw from one counter starting at 1, so an id belongs to one
    // or the other and 0 is free to mean none.
    const int id = nextHookId++;
    hooks.push_back({id, i_phase, std::make_shared<std::function<void()>>(std::move(i_hook))});
    return id;
}

void Runtime::RemoveFrameHook(int i_id)
{
    std::erase_if(hooks, [&](const FrameHook& hook) { return hook.id == i_id; });
}

int Runtime::AddSceneLoadedListener(std::function<void(int)> i_listener)
{
    const int id = nextHookId++;
    sceneLoadedListeners.emplace_back(id, std::move(i_listener));
    return id;
}

void Runtime::RemoveSceneLoadedListener(int i_id)
{
    std::erase_if(sceneLoadedListeners, [&](const auto& entry) { return entry.first == i_id; });
}

void Runtime::AddTimer(double i_realtimeDeadline, std::function<void()> i_onDue)
{
    timers.push_back({i_realtimeDeadline, std::move(i_onDue)});
}

void Runtime::RunDueTimers()
{
    // Due timers are moved out before any runs, since a callback may add timers and so reallocate
    // the list. One added with a deadline already past waits for the next frame.
    std::vector<Timer> due;
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->deadline <= timeState.realtime) {
            due.push_back(std::move(*it));
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
    // Earliest deadline first, equal ones in the order they were added. At realtime 5.0, deadlines
    // 4.8, 6.0 and 4.2 run as 4.2, 4.8, while 6.0 stays queued.
    std::stable_sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) { return a.deadline < b.deadline; });
    for (Timer& timer : due) Guarded(timer.onDue);
}

void Runtime::TreeChanged()
{
    // Nothing is cleared here: lists and found names carry the version they were made under and
    // fail the comparison at their next use. Code that changes the tree must call this, or freed
    // pointers could be used from those caches.
    treeChanges = NextTreeVersion();
}

void Runtime::CollectFrameLists()
{
    if (collectedAt == treeChanges) return;
    collected.clear();
    for (const auto& rootObject : roots)
        CollectComponents(rootObject.get(), collected, false);
    toStart.clear();
    updaters.clear();
    lateUpdaters.clear();
    // Disabled components are listed too, because Live reads the enabled flag just before each
    // call. Enabling one therefore needs no new collection.
    for (Component* component : collected) {
        if (!component->started) toStart.push_back(component);
        if (!component->noUpdate) updaters.push_back(component);
        if (!component->noLateUpdate) lateUpdaters.push_back(component);
    }
    collectedAt = treeChanges;
}

bool Runtime::Live(Component* i_component) const
{
    // Collected from active objects: until the tree changes, only the component's own flag can change.
    if (collectedAt == treeChanges) return i_component->IsAlive() && i_component->enabledFlag;
    return i_component->isActiveAndEnabled();
}

void Runtime::StartAndUpdate()
{
    // The lists are not collected again during this pass: what Start and Update add waits a frame.
    CollectFrameLists();
    for (size_t i = 0; i < toStart.size(); ++i) {
        Component* component = toStart[i];
        if (component->started || !component->awoken || !Live(component)) continue;
        // Set before the call, so a Start that throws is not repeated each frame and the component
        // still gets its Update.
        component->started = true;
        Guarded([&] { component->Start(); });
    }
    // Those passed over, such as disabled ones, stay listed: if the tree does not change, the
    // lists are not rebuilt and this is where a later frame finds them.
    std::erase_if(toStart, [](const Component* i_component) { return i_component->started; });
    for (size_t i = 0; i < updaters.size(); ++i) {
        Component* component = updaters[i];
        if (component->started && !component->noUpdate && Live(component))
            Guarded([&] { component->Update(); });
    }
}

void Runtime::LateUpdateAll()
{
    // Collects again if Start, Update, a routine or a tween hook changed the tree. Components
    // added since then are listed but not started, so they are skipped until the next frame.
    CollectFrameLists();
    for (size_t i = 0; i < lateUpdaters.size(); ++i) {
        Component* component = lateUpdaters[i];
        if (component->started && !component->noLateUpdate && Live(component))
            Guarded([&] { component->LateUpdate(); });
    }
}

void Runtime::RequestQuit() { quitting = true; }

void Runtime::HoldQuit(std::function<bool()> i_done, double i_maxSeconds)
{
    if (!i_done || quitDone) return;
    // The deadline is in realtime: a hold of 5 s made at 100 ends at 105. A negative bound becomes
    // zero, which ends the hold at its next test.
    quitHolds.push_back({std::move(i_done), timeState.realtime + std::max(0.0, i_maxSeconds)});
}

void Runtime::SetApplicationPaused(bool i_paused) { pauseEvents.push_back(i_paused); }

// --- objects and components -------------------------------------------------------------------------

GameObject* Runtime::CreateObject(std::string i_name, GameObject* i_parent)
{
    TreeChanged();
    auto object = std::make_unique<GameObject>(std::move(i_name), *this);
    GameObject* raw = object.get();
    // Without a living parent the object becomes a root; attached to a destroyed one, it would be
    // removed along with that parent. The tree owns the object, and the returned pointer is good
    // until RemoveDestroyed frees it.
    if (i_parent && i_parent->IsAlive()) {
        raw->parentObject = i_parent;
        i_parent->childObjects.push_back(std::move(object));
    } else {
        raw->scene = activeScene;
        roots.push_back(std::move(object));
    }
    return raw;
}

void Runtime::BeginConstruction() { ++constructionDepth; }

void Runtime::EndConstruction()
{
    assert(constructionDepth > 0 && "EndConstruction() without BeginConstruction()");
    // Batches nest: with a depth of 2, the inner end leaves 1 and wakes nothing, and the outer end
    // wakes everything gathered.
    if (--constructionDepth > 0) return;
    std::vector<Component*> batch;
    // Swapped out because an Awake may open a batch of its own, which would add to awaitingWake
    // while it is being walked.
    batch.swap(awaitingWake);
    for (Component* component : batch)
        if (component->IsAlive() && component->owner->activeInHierarchy()) Wake(component);
}

void Runtime::ComponentAttached(Component* i_component)
{
    TreeChanged();
    if (constructionDepth > 0) {
        awaitingWake.push_back(i_component);
        return;
    }
    if (i_component->owner->activeInHierarchy()) Wake(i_component);
}

void Runtime::Wake(Component* i_component)
{
    if (!i_component->IsAlive() || i_component->awoken) return;
    // Set before Awake, so anything Awake does that leads back here cannot run it twice. Awake
    // does not depend on the enabled flag; OnEnable does.
    i_component->awoken = true;
    Guarded([&] { i_component->Awake(); });
    // Asked after Awake, which may have disabled the component, or toggled it so that
    // EnabledChanged already sent OnEnable.
    if (i_component->isActiveAndEnabled() && !i_component->enableDelivered) SendEnable(i_component);
}

void Runtime::SendEnable(Component* i_component)
{
    // Recorded before the hook runs: a component that disables itself in OnEnable is then seen as
    // enabled and gets its matching OnDisable.
    i_component->enableDelivered = true;
    Guarded([&] { i_component->OnEnable(); });
}

void Runtime::SendDisable(Component* i_component)
{
    i_component->enableDelivered = false;
    Guarded([&] { i_component->OnDisable(); });
}

void Runtime::EnabledChanged(Component* i_component)
{
    // Before Awake a change needs no hook, since Wake reads the flag itself.
    if (!i_component->awoken) return;
    if (i_component->isActiveAndEnabled() && !i_component->enableDelivered)
        SendEnable(i_component);
    else if (!i_component->enabledFlag && i_component->enableDelivered)
        SendDisable(i_component);
}

void Runtime::ActiveChanged(GameObject* i_object, bool i_wasActiveInHierarchy)
{
    TreeChanged();
    const bool nowActive = i_object->activeInHierarchy();
    // An object under an inactive parent can change its own flag without becoming active, and then
    // no hooks run. The version has changed all the same, as searches and collection read that
    // flag.
    if (nowActive == i_wasActiveInHierarchy) return;
    if (nowActive)
        WakeSubtree(i_object);
    else
        SleepSubtree(i_object);
}

void Runtime::WakeSubtree(GameObject* i_object)
{
    if (!i_object->IsAlive()) return;
    // A copy, because Awake or OnEnable may add components and reallocate the list. Those new ones
    // are woken through ComponentAttached.
    const std::vector<Component*> components = [&] {
        std::vector<Component*> list;
        for (const auto& component : i_object->componentList) list.push_back(component.get());
        return list;
    }();
    for (Component* component : components) {
        if (!component->IsAlive()) continue;
        if (!component->awoken) {
            if (constructionDepth == 0) Wake(component);
        } else if (component->isActiveAndEnabled() && !component->enableDelivered) {
            SendEnable(component);
        }
    }
    for (size_t i = 0; i < i_object->childObjects.size(); ++i) {
        GameObject* child = i_object->childObjects[i].get();
        // A child switched off by its own flag stays asleep with everything below it until that
        // flag is set.
        if (child->activeFlag) WakeSubtree(child);
    }
}

void Runtime::SleepSubtree(GameObject* i_object)
{
    for (size_t i = 0; i < i_object->componentList.size(); ++i) {
        Component* component = i_object->componentList[i].get();
        // Routines end with their object's activity, as a running game expects.
        scheduler->StopAllOwnedBy(component);
        if (component->IsAlive() && component->enableDelivered) SendDisable(component);
    }
    for (size_t i = 0; i < i_object->childObjects.size(); ++i) {
        GameObject* child = i_object->childObjects[i].get();
        if (child->activeFlag) SleepSubtree(child);
    }
}

void Runtime::MarkSubtreeDestroyed(GameObject* i_object)
{
    // Marks and stops routines, nothing more: OnDisable and OnDestroy come from TearDown once
    // RemoveDestroyed has detached the objects.
    for (const auto& component : i_object->componentList) {
        scheduler->StopAllOwnedBy(component.get());
        component->MarkDestroyed();
    }
    for (const auto& child : i_object->childObjects) MarkSubtreeDestroyed(child.get());
    i_object->MarkDestroyed();
}

void Runtime::Destroy(GameObject* i_object)
{
    if (!i_object->IsAlive()) return;
    TreeChanged();
    MarkSubtreeDestroyed(i_object);
    // Counts calls, not objects in the subtree; RemoveDestroyed just needs to know whether it is
    // zero.
    ++destroyedPending;
}

void Runtime::Destroy(Component* i_component)
{
    if (!i_component->IsAlive()) return;
    TreeChanged();
    scheduler->StopAllOwnedBy(i_component);
    i_component->MarkDestroyed();
    ++destroyedPending;
}

void Runtime::MarkPersistent(GameObject* i_object)
{
    // LoadScene looks at the flag on roots alone, so keeping a child means keeping its whole tree.
    if (i_object->IsAlive()) i_object->root()->persistent = true;
}

void Runtime::TearDown(Component* i_component)
{
    // OnDisable precedes OnDestroy, and a component that never woke gets neither.
    if (i_component->enableDelivered) SendDisable(i_component);
    if (i_component->awoken) Guarded([&] { i_component->OnDestroy(); });
}

void Runtime::TearDown(GameObject* i_object)
{
    for (const auto& component : i_object->componentList) TearDown(component.get());
    for (const auto& child : i_object->childObjects) TearDown(child.get());
}

void Runtime::RemoveDestroyed()
{
    if (destroyedPending == 0) return;
    // Reset before the hooks below, so that a Destroy made by one of them is counted for the next
    // call.
    destroyedPending = 0;
    TreeChanged();
    // These own what is removed until the function returns, so teardown hooks can still reach
    // other objects dying in the same round.
    std::vector<std::unique_ptr<GameObject>> deadObjects;
    std::vector<std::unique_ptr<Component>> deadComponents;

    // Takes the lambda as its own argument to recurse. A dead object moves out whole, with its
    // children and components; the search for single dead components goes on in living objects.
    auto detach = [&](auto& self, std::vector<std::unique_ptr<GameObject>>& list) -> void {
        for (auto it = list.begin(); it != list.end();) {
            if (!(*it)->IsAlive()) {
                deadObjects.push_back(std::move(*it));
                it = list.erase(it);
                continue;
            }
            auto& components = (*it)->componentList;
            for (auto c = components.begin(); c != components.end();) {
                if (!(*c)->IsAlive()) {
                    deadComponents.push_back(std::move(*c));
                    c = components.erase(c);
                } else {
                    ++c;
                }
            }
            self(self, (*it)->childObjects);
            ++it;
        }
    };
    detach(detach, roots);
    std::erase(awaitingWake, nullptr);
    std::erase_if(awaitingWake, [&](Component* c) {
        for (const auto& dead : deadComponents)
            if (dead.get() == c) return true;
        return false;
    });

    // Hooks wait until detaching is done, because they may create or destroy objects and so change
    // the lists walked above.
    for (const auto& object : deadObjects) TearDown(object.get());
    for (const auto& component : deadComponents) TearDown(component.get());
}

void Runtime::DestroyEverything()
{
    for (GameObject* rootObject : RootObjects()) Destroy(rootObject);
    RemoveDestroyed();
    // Teardown hooks may have made new objects; they go too.
    for (int pass = 0; pass < 4 && !roots.empty(); ++pass) {
        for (GameObject* rootObject : RootObjects()) Destroy(rootObject);
        RemoveDestroyed();
    }
    roots.clear();
    TreeChanged();
}

GameObject* Runtime::Search(GameObject* i_object, std::string_view i_name)
{
    // An inactive object hides its whole subtree. The walk is depth first: a match below the first
    // root wins over a second root of the same name.
    if (!i_object->IsAlive() || !i_object->activeFlag) return nullptr;
    if (i_object->objectName == i_name) return i_object;
    for (const auto& child : i_object->childObjects)
        if (GameObject* found = Search(child.get(), i_name)) return found;
    return nullptr;
}

GameObject* Runtime::FindObject(std::string_view i_name) const
{
    // Asked every frame by whoever waits for an object: the answer stands until the tree changes.
    auto known = foundNames.find(i_name);
    // A null answer is kept as well, so waiting for an object that does not exist yet costs one
    // search per tree version.
    if (known != foundNames.end() && known->second.at == treeChanges) return known->second.object;
    GameObject* found = nullptr;
    for (const auto& rootObject : roots)
        if ((found = Search(rootObject.get(), i_name))) break;
    // Entries of old versions stay until their name is asked for again, so the map is emptied once
    // it passes 256 names.
    if (foundNames.size() > 256) foundNames.clear();
    foundNames.insert_or_assign(std::string(i_name), FoundName{treeChanges, found});
    return found;
}

std::vector<GameObject*> Runtime::RootObjects() const
{
    // A copy, so callers can destroy or create objects while walking it.
    std::vector<GameObject*> list;
    for (const auto& rootObject : roots)
        if (rootObject->IsAlive()) list.push_back(rootObject.get());
    return list;
}

void Runtime::CollectComponents(GameObject* i_object, std::vector<Component*>& o_out, bool i_includeInactive) const
{
    if (!i_object->IsAlive() || (!i_includeInactive && !i_object->activeFlag)) return;
    for (const auto& component : i_object->componentList)
        if (component->IsAlive()) o_out.push_back(component.get());
    for (const auto& child : i_object->childObjects) CollectComponents(child.get(), o_out, i_includeInactive);
}

std::vector<Component*> Runtime::AllComponents(bool i_includeInactive) const
{
    std::vector<Component*> list;
    for (const auto& rootObject : roots) CollectComponents(rootObject.get(), list, i_includeInactive);
    return list;
}

} // namespace Engine

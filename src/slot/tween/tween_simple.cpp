/*
 * Lends out tween objects from a shared pool and lets the engine's tween system advance them. A
 * request takes a free object or makes one, resets it, fills in the start and end, and runs it.
 * Engine callbacks come back through Deliver and OnPlayEnded, which update the current value and
 * call the user's functions. Finishing or cancelling only marks the object free, and since it may
 * soon serve another tween, callbacks are checked against the id of the use they belong to.
 */
#include "slot/tween/tween_simple.h"

#include "engine/game_object.h"
#include "engine/render/transform.h"
#include "engine/tween/tweens.h"

#include <algorithm>

namespace Vantor {
namespace {

// Limits only what is trimmed: the pool still grows past this when no object is free.
constexpr size_t kPoolKeep = 50;

Engine::Handle<SimpleTween>& HostHandle()
{
    // A handle rather than a plain pointer, so Instance can tell that the host is gone and create
    // another.
    static Engine::Handle<SimpleTween> host;
    return host;
}

std::function<float(float, float, float)> EaseFunction(EaseAnim i_ease)
{
    const Engine::Ease ease = ToEngineEase(i_ease);
    return [ease](float i_t, float i_c, float i_d) {
        // The total change times the eased share of the time; a duration of 0 gives the whole
        // change at once instead of dividing by zero.
        return i_d > 0 ? i_c * Engine::Evaluate(ease, i_t / i_d) : i_c;
    };
}

} // namespace

std::shared_ptr<SimpleTweenObject> SimpleTweenObject::SetEase(EaseAnim i_ease)
{
    easeAnim = i_ease;
    EaseFunc = EaseFunction(i_ease);
    // The engine tween does the moving, so it must be told as well. A free object has no tween of
    // its own under way, and the stored ease is what Run applies on later rounds.
    if (!IsFree) engineTween.SetEase(ToEngineEase(i_ease));
    return shared_from_this();
}

std::shared_ptr<SimpleTweenObject> SimpleTweenObject::SetDelay(float i_delay)
{
    // Holds for the first round only, since OnPlayEnded clears it before a cycled tween runs
    // again.
    delay = i_delay;
    if (!IsFree) engineTween.SetDelay(i_delay);
    return shared_from_this();
}

std::shared_ptr<SimpleTweenObject> SimpleTweenObject::SetOnUpdate(std::function<void(float)> i_callback)
{
    // Called for float tweens only; the vector kinds use the other overload's callback.
    UpdateCallBack = std::move(i_callback);
    return shared_from_this();
}

std::shared_ptr<SimpleTweenObject>
SimpleTweenObject::SetOnUpdate(std::function<void(Engine::Vec3)> i_callback)
{
    UpdateCallBackV3 = std::move(i_callback);
    return shared_from_this();
}

std::shared_ptr<SimpleTweenObject> SimpleTweenObject::AddCompleteCallBack(std::function<void()> i_callback)
{
    if (!i_callback) return shared_from_this();
    if (!completeCallBack) {
        completeCallBack = std::move(i_callback);
    } else {
        // Joins both into one function, run in the order they were added. The old one is moved
        // into the new function before the member is overwritten.
        completeCallBack = [first = std::move(completeCallBack), second = std::move(i_callback)] {
            first();
            second();
        };
    }
    return shared_from_this();
}

std::shared_ptr<SimpleTweenObject> SimpleTweenObject::SetCycled()
{
    IsCycled = true;
    return shared_from_this();
}

void SimpleTweenObject::Cancel(bool i_onComplete)
{
    CancelWith(i_onComplete, SimpleTween::AsIs, nullptr);
}

void SimpleTweenObject::Cancel(bool i_onComplete, float i_value)
{
    // The value matters to float tweens only; a vector tween is cancelled where it stands.
    CancelWith(i_onComplete, SimpleTween::AsIs, &i_value);
}

void SimpleTweenObject::Cancel(bool i_onComplete, int i_cancelCondition)
{
    CancelWith(i_onComplete, i_cancelCondition, nullptr);
}

void SimpleTweenObject::ForceCancel()
{
    // Marked free first, so a late engine callback is turned away by the check in Run.
    IsFree = true;
    IsCycled = false;
    engineTween.Cancel(Engine::CancelMode::Leave);
}

void SimpleTweenObject::Rebuild(Engine::GameObject* i_object, STT i_type, float i_time)
{
    gameObject = i_object;
    // A fresh id per use: an id kept from a finished tween must never reach the pool object's next tween.
    ID = ++SimpleTween::lastID;
    easeAnim = EaseAnim::EaseLinear;
    EaseFunc = EaseFunction(easeAnim);
    IsFree = false;
    IsCycled = false;
    stt = i_type;
    tweenTime = std::max(0.0f, i_time);
    delay = 0;
    // Callbacks of the previous use are dropped, or they would fire for the new tween.
    completeCallBack = nullptr;
    UpdateCallBack = nullptr;
    UpdateCallBackV3 = nullptr;
    engineTween = {};
}

void SimpleTweenObject::Run()
{
    Engine::Object* owner = gameObject.get();
    // A tween without an object is owned by the host, so it lasts as long as the host does.
    if (!owner) owner = SimpleTween::Instance();
    // Held weakly, so the engine's callbacks do not keep an object alive that the pool has
    // dropped. The id taken next to it rejects calls meant for an earlier use.
    std::weak_ptr<SimpleTweenObject> self = weak_from_this();
    const int id = ID;
    auto ended = [self, id] {
        if (auto live = self.lock(); live && live->ID == id && !live->IsFree) live->OnPlayEnded();
    };
    if (stt == STT::FloatTween) {
        auto set = [self, id](float i_value) {
            if (auto live = self.lock(); live && live->ID == id && !live->IsFree) live->Deliver({}, i_value);
        };
        engineTween = Engine::TweenValue(*owner, startValue, endValue, tweenTime, set);
    } else {
        auto set = [self, id](Engine::Vec3 i_value) {
            if (auto live = self.lock(); live && live->ID == id && !live->IsFree) live->Deliver(i_value, 0);
        };
        engineTween = Engine::TweenValue(*owner, startPosition, endPosition, tweenTime, set);
    }
    engineTween.SetEase(ToEngineEase(easeAnim)).SetDelay(delay).OnComplete(ended);
}

void SimpleTweenObject::Deliver(Engine::Vec3 i_vector, float i_value)
{
    if (stt == STT::FloatTween) {
        currValue = i_value;
        // Called through a copy, because the callback may replace the member while it runs.
        if (auto update = UpdateCallBack) update(i_value);
        return;
    }
    currPosition = i_vector;
    // Position first, callback second, so the callback sees the object already moved.
    if (stt == STT::Vector3TweenMove)
        if (auto* object = gameObject.get())
            if (auto* transform = object->GetComponent<Engine::Transform>()) transform->SetPosition(i_vector);
    if (auto update = UpdateCallBackV3) update(i_vector);
}

void SimpleTweenObject::OnPlayEnded()
{
    const int id = ID;
    auto keepAlive = shared_from_this();
    // Runs while the object is still marked busy, so IsTweening reports true inside it, and a new
    // tween started there takes another object unless this one was cancelled first.
    if (auto complete = completeCallBack) complete();
    // The callback may have cancelled this tween or the pool may have handed it on.
    if (ID != id || IsFree) return;
    // One round is over: a plain tween returns to the pool, a cycled one starts again from its
    // start value under the same id.
    if (!IsCycled) {
        IsFree = true;
        return;
    }
    currValue = startValue;
    currPosition = startPosition;
    delay = 0;
    Run();
}

void SimpleTweenObject::CancelWith(bool i_onComplete, int i_cancelCondition, const float* i_value)
{
    // A finished or already cancelled tween runs no callbacks, so cancelling twice is the same as
    // cancelling once.
    if (IsFree) return;
    auto keepAlive = shared_from_this();
    // Freed before the callbacks, so a cancel made from inside one of them does nothing.
    IsFree = true;
    IsCycled = false;
    engineTween.Cancel(Engine::CancelMode::Leave);
    // An explicit value wins over the condition. For a float tween from 0 to 10 now at 4,
    // SetStartValue gives 0, SetEndValue gives 10 and AsIs leaves 4.
    if (i_value) {
        currValue = *i_value;
    } else if (i_cancelCondition == SimpleTween::SetStartValue) {
        currValue = startValue;
        currPosition = startPosition;
    } else if (i_cancelCondition == SimpleTween::SetEndValue) {
        currValue = endValue;
        currPosition = endPosition;
    }
    // Taken before Deliver, whose callback may start a tween that reuses this object and clears
    // its completion.
    auto complete = completeCallBack;
    // A last update with the chosen value, sent even when the completion is not wanted;
    // ForceCancel is the way to stop silently.
    Deliver(currPosition, currValue);
    if (i_onComplete && complete) complete();
}

SimpleTween* SimpleTween::Instance()
{
    auto& host = HostHandle();
    if (!host.exists()) host = Engine::GameObject::Create("SimpleTween")->AddComponent<SimpleTween>();
    return host.get();
}

std::shared_ptr<SimpleTweenObject> SimpleTween::Take(Engine::GameObject* i_object,
                                                     SimpleTweenObject::STT i_type, float i_time)
{
    // Makes sure that a host exists, since its Update is what reclaims and trims the pool.
    Instance();
    std::shared_ptr<SimpleTweenObject> tween;
    for (const auto& candidate : tweenObjects)
        if (candidate->IsFree) {
            tween = candidate;
            break;
        }
    if (!tween) {
        tween = std::make_shared<SimpleTweenObject>();
        tweenObjects.push_back(tween);
    }
    tween->Rebuild(i_object, i_type, i_time);
    return tween;
}

std::shared_ptr<SimpleTweenObject> SimpleTween::Value(Engine::GameObject* i_object, float i_start,
                                                      float i_end, float i_time)
{
    auto tween = Take(i_object, SimpleTweenObject::STT::FloatTween, i_time);
    tween->startValue = i_start;
    tween->endValue = i_end;
    tween->dValue = i_end - i_start;
    tween->currValue = i_start;
    tween->minValue = std::min(i_start, i_end);
    tween->maxValue = std::max(i_start, i_end);
    // Comes after the fields are filled, because Run hands the start and end to the engine.
    tween->Run();
    return tween;
}

std::shared_ptr<SimpleTweenObject> SimpleTween::Value(Engine::GameObject* i_object,
                                                      Engine::Vec3 i_startPosition,
                                                      Engine::Vec3 i_endPosition, float i_time)
{
    auto tween = Take(i_object, SimpleTweenObject::STT::Vector3Tween, i_time);
    tween->startPosition = i_startPosition;
    tween->endPosition = i_endPosition;
    tween->dPosition = i_endPosition - i_startPosition;
    tween->currPosition = i_startPosition;
    tween->Run();
    return tween;
}

std::shared_ptr<SimpleTweenObject> SimpleTween::Move(Engine::GameObject* i_object,
                                                     Engine::Vec3 i_startPosition, Engine::Vec3 i_endPosition,
                                                     float i_time)
{
    auto tween = Value(i_object, i_startPosition, i_endPosition, i_time);
    // May be set after Run, which treats both vector kinds alike; Deliver reads the kind at each
    // update.
    tween->stt = SimpleTweenObject::STT::Vector3TweenMove;
    return tween;
}

// Returns a separate list, so callbacks run by Cancel may start tweens, and so grow the pool,
// while the caller loops.
std::vector<std::shared_ptr<SimpleTweenObject>> SimpleTween::RunningOf(Engine::GameObject* i_object)
{
    std::vector<std::shared_ptr<SimpleTweenObject>> running;
    for (const auto& tween : tweenObjects)
        if (!tween->IsFree && tween->gameObject.Is(i_object)) running.push_back(tween);
    return running;
}

void SimpleTween::Cancel(Engine::GameObject* i_object, bool i_onComplete)
{
    for (const auto& tween : RunningOf(i_object))
        tween->Cancel(i_onComplete);
}

void SimpleTween::Cancel(Engine::GameObject* i_object, bool i_onComplete, float i_value)
{
    for (const auto& tween : RunningOf(i_object))
        tween->Cancel(i_onComplete, i_value);
}

void SimpleTween::Cancel(Engine::GameObject* i_object, bool i_onComplete, CancelCondition i_cancelCondition)
{
    for (const auto& tween : RunningOf(i_object))
        tween->Cancel(i_onComplete, static_cast<int>(i_cancelCondition));
}

void SimpleTween::Cancel(int i_id, bool i_onComplete, CancelCondition i_cancelCondition)
{
    for (const auto& tween : tweenObjects)
        if (tween->ID == i_id) {
            // Keeps the tween alive while its callbacks run, as they may change the pool; the loop
            // is left right after for the same reason.
            auto found = tween;
            found->Cancel(i_onComplete, static_cast<int>(i_cancelCondition));
            return;
        }
}

void SimpleTween::ForceCancelAll()
{
    const auto all = tweenObjects;
    for (const auto& tween : all)
        tween->ForceCancel();
}

void SimpleTween::ForceCancel(Engine::GameObject* i_object)
{
    for (const auto& tween : RunningOf(i_object))
        tween->ForceCancel();
}

void SimpleTween::ForceCancel(int i_id)
{
    // Each use has its own id, so the first match is the only one.
    for (const auto& tween : tweenObjects)
        if (tween->ID == i_id) {
            tween->ForceCancel();
            return;
        }
}

bool SimpleTween::IsTweening(int i_id)
{
    return std::any_of(tweenObjects.begin(), tweenObjects.end(),
                       [i_id](const auto& tween) { return tween->ID == i_id && !tween->IsFree; });
}

bool SimpleTween::IsTweening(Engine::GameObject* i_object)
{
    return !RunningOf(i_object).empty();
}

void SimpleTween::Update()
{
    int lastFree = -1;
    for (size_t i = 0; i < tweenObjects.size(); ++i) {
        auto& tween = *tweenObjects[i];
        // A tween whose owner was destroyed was ended silently by the engine: hand it back to the pool.
        if (!tween.IsFree && !tween.engineTween.IsPlaying()) tween.IsFree = true;
        if (tween.IsFree) lastFree = static_cast<int>(i);
    }
    // Removes one object after the loop, so no index shifts during it. Of 51 objects with 3 and 40
    // free, 40 goes; Take searches from the front, so 3 is the one it reuses.
    if (tweenObjects.size() > kPoolKeep && lastFree >= 0) tweenObjects.erase(tweenObjects.begin() + lastFree);
}

void SimpleTween::OnDestroy()
{
    // Tweens hosted here end with the host; their pool objects must not wait for a callback forever.
    for (const auto& tween : tweenObjects)
        if (!tween->IsFree && !tween->gameObject.exists()) tween->ForceCancel();
}

} // namespace Vantor

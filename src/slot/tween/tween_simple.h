/*
 * Declares the slot kit's tween interface: static calls that start, find and cancel tweens, and
 * the shared object each start returns for further setup. Callers chain setters on that object or
 * keep its id. The id is the better thing to hold for long, because the object is reused for other
 * tweens once it is free, while an id is not given out again.
 */
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine {
class GameObject;
}

namespace Vantor {

// The slot kit's ease numbering; it matches Engine::Ease value for value.
enum class EaseAnim
{
    EaseLinear,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseInElastic,
    EaseOutElastic,
    EaseInOutElastic,
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
};

inline Engine::Ease ToEngineEase(EaseAnim i_ease)
{
    // A plain cast, so a value added or moved in one of the two enums must be changed in the other
    // too.
    return static_cast<Engine::Ease>(i_ease);
}

// One pooled tween of the kit: a float, a vector, or an object's position moved from a start to an end.
// The engine's tween system advances it; this object keeps the kit's callbacks and cancel rules.
class SimpleTweenObject : public std::enable_shared_from_this<SimpleTweenObject>
{
public:
    // The last two run alike, but Vector3TweenMove also writes each position to the object's
    // transform.
    enum class STT
    {
        FloatTween = 0,
        Vector3Tween = 1,
        Vector3TweenMove = 2,
    };

    Engine::Handle<Engine::GameObject> gameObject;
    // New for every use and 0 before the first.
    int ID = 0;
    EaseAnim easeAnim = EaseAnim::EaseLinear;
    // True while the object waits in the pool; callbacks and cancels with a value check it before
    // they act.
    bool IsFree = true;
    bool IsCycled = false;
    // dValue is the end minus the start, so it is negative for a falling tween.
    float startValue = 0, endValue = 0, dValue = 0, currValue = 0;
    Engine::Vec3 startPosition, endPosition, dPosition, currPosition;
    float tweenTime = 0;
    float delay = 0;
    // Holds all completions added so far, joined into one function; a cycled tween calls it after
    // each round.
    std::function<void()> completeCallBack;
    std::function<void(float)> UpdateCallBack;
    std::function<void(Engine::Vec3)> UpdateCallBackV3;
    // (t, c, d) -> offset from the start value.
    std::function<float(float, float, float)> EaseFunc;
    // The ends in order of size: a tween from 10 to 2 has a minimum of 2 and a maximum of 10.
    float minValue = 0, maxValue = 0;
    STT stt = STT::FloatTween;

    // The setters return this same object, so calls can be chained on what Value or Move returned.
    std::shared_ptr<SimpleTweenObject> SetEase(EaseAnim i_ease);
    std::shared_ptr<SimpleTweenObject> SetDelay(float i_delay);
    std::shared_ptr<SimpleTweenObject> SetOnUpdate(std::function<void(float)> i_callback);
    std::shared_ptr<SimpleTweenObject> SetOnUpdate(std::function<void(Engine::Vec3)> i_callback);
    std::shared_ptr<SimpleTweenObject> AddCompleteCallBack(std::function<void()> i_callback);
    std::shared_ptr<SimpleTweenObject> SetCycled();

    // Sends one last update in any case; the flag decides only whether the completion runs too.
    void Cancel(bool i_onComplete);
    void Cancel(bool i_onComplete, float i_value);
    // Takes the condition as an int, since its enum belongs to SimpleTween, which is declared
    // further down.
    void Cancel(bool i_onComplete, int i_cancelCondition);
    // Stops without running any callback.
    void ForceCancel();

private:
    friend class SimpleTween;

    // Each use goes through Rebuild, then the start and end fields, then Run; Rebuild leaves those
    // fields as the last use left them.
    void Rebuild(Engine::GameObject* i_object, STT i_type, float i_time);
    void Run();
    void Deliver(Engine::Vec3 i_vector, float i_value);
    void OnPlayEnded();
    void CancelWith(bool i_onComplete, int i_cancelCondition, const float* i_value);

    Engine::TweenHandle engineTween;
};

// The host of the kit's tweens: owns the pool and trims it, one free object per frame past 50.
class SimpleTween : public Engine::Component
{
public:
    // Which value a cancelled tween reports in its last update.
    enum CancelCondition
    {
        SetStartValue = 0,
        SetEndValue = 1,
        AsIs = 2,
    };

    // Static, so the pool outlives any one host and a new host carries on with it.
    static inline std::vector<std::shared_ptr<SimpleTweenObject>> tweenObjects;
    // Creates the host on first need and again if it was destroyed, so the result should not be
    // stored for long.
    static SimpleTween* Instance();

    static std::shared_ptr<SimpleTweenObject> Value(Engine::GameObject* i_object, float i_start, float i_end,
                                                    float i_time);
    static std::shared_ptr<SimpleTweenObject> Value(Engine::GameObject* i_object,
                                                    Engine::Vec3 i_startPosition, Engine::Vec3 i_endPosition,
                                                    float i_time);
    static std::shared_ptr<SimpleTweenObject> Move(Engine::GameObject* i_object, Engine::Vec3 i_startPosition,
                                                   Engine::Vec3 i_endPosition, float i_time);

    // The calls that take an object act on all of its running tweens; those that take an id act on
    // one.
    static void Cancel(Engine::GameObject* i_object, bool i_onComplete);
    static void Cancel(Engine::GameObject* i_object, bool i_onComplete, float i_value);
    static void Cancel(Engine::GameObject* i_object, bool i_onComplete, CancelCondition i_cancelCondition);
    static void Cancel(int i_id, bool i_onComplete, CancelCondition i_cancelCondition = AsIs);
    static void ForceCancelAll();
    static void ForceCancel(Engine::GameObject* i_object);
    static void ForceCancel(int i_id);

    static bool IsTweening(int i_id);
    static bool IsTweening(Engine::GameObject* i_object);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    // Lets Rebuild draw the next id from lastID.
    friend class SimpleTweenObject;

    // Gives out an object that is reset but not yet running; the caller must fill it and call Run.
    static std::shared_ptr<SimpleTweenObject> Take(Engine::GameObject* i_object,
                                                   SimpleTweenObject::STT i_type, float i_time);
    static std::vector<std::shared_ptr<SimpleTweenObject>> RunningOf(Engine::GameObject* i_object);

    static inline int lastID = 0;
};

} // namespace Vantor

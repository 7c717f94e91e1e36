#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/ui_event.h"

#include <cstdint>
#include <string>

namespace Engine {
class GameObject;
class Label;
} // namespace Engine

namespace Vantor {

// A timed sale: it runs for its duration once started, stands still while paused, and tells of its start,
// every whole second left, its pause and its end. A kept sale (endsKey set) ends at an instant of the game
// clock, so it runs on across scenes, runs and the app's time in the background, and the next one starts
// pauseBetweenSales after it ended; a sale not kept counts game time only.
class DealSale : public Engine::Component
{
public:
    static DealSale* Instance() { return instance.get(); }

    float duration = 900; // seconds
    std::string endsKey;  // where a kept sale's end instant (Unix seconds) is stored; empty: not kept
    float pauseBetweenSales = 45 * 60;

    Engine::UiEvent<> OnSaleStarted;
    Engine::UiEvent<int64_t> OnSaleTick; // whole seconds left
    Engine::UiEvent<> OnSalePaused;
    Engine::UiEvent<> OnSaleEnded;

    // Starts the sale afresh for its whole duration (a running one starts over).
    void StartSale();
    // A kept sale: goes on with the stored one while it lasts; else starts one unless the last ended less
    // than pauseBetweenSales ago, in which case the next starts by itself when that pause is over.
    void Schedule();
    // Unix seconds when the next kept sale starts; -1 when none waits.
    int64_t nextSaleTs() const { return nextStartTs; }
    void PauseSale();
    void ResumeSale();
    void EndSale();

    // Started and not yet ended, paused or not.
    bool isRunning() const { return running; }
    bool isPaused() const { return paused; }
    int64_t secondsLeft() const;

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override
    {
        if (instance.Is(this)) instance.Reset();
    }
    void Update() override;
    void OnApplicationPause(bool i_paused) override;

private:
    void Begin(double i_seconds);
    void KeepEnd(int64_t i_endTs) const;
    int64_t KeptEnd() const;

    double left = 0;
    int64_t lastTold = -1;
    int64_t nextStartTs = -1;
    bool running = false;
    bool paused = false;
    bool pausedByApp = false;

    static inline Engine::Handle<DealSale> instance;
};

// The sale's button and time label: the button shows while a sale runs; the label counts the time left.
class DealSaleGUIController : public Engine::Component
{
public:
    // Scene-set; either may be missing.
    Engine::GameObject* saleButton = nullptr;
    Engine::Label* timeLabel = nullptr;

    // Hours, minutes and seconds as "{0:00}:{1:00}:{2:00}": at least two digits each.
    static std::string FormatTimeLeft(int64_t i_seconds);
    bool subscribed() const { return sale.exists(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine SubscribeWhenThere();
    void Unsubscribe();
    void ShowTime(int64_t i_seconds);
    void ShowStopped();

    Engine::Handle<DealSale> sale;
    int started = -1, tick = -1, paused = -1, ended = -1;
};

} // namespace Vantor

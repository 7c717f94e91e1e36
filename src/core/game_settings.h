#pragma once

#include "engine/game_object.h"

#include <chrono>
#include <cstdint>

namespace Vantor {
class SlotControls;
}

// Per-scene flags the game's screens share.
class GameSettings : public Engine::Component
{
public:
    static GameSettings* instance() { return current.get(); }

    void SetIsSpinning(bool i_state) { isSpinning = i_state; }

    // When false, winning pay lines do not flash (they still show while their symbols play).
    bool showWinningLines = true; // scene-set
    Vantor::SlotControls* scControls = nullptr; // scene-set
    bool isSpinning = false;
    // Global touch gate: while false, the spin button and the slot screen's popup openers ignore input.
    bool isInteractEnabled = true;

protected:
    void Awake() override { current = this; }
    void OnApplicationQuit() override;

private:
    static inline Engine::Handle<GameSettings> current;
};

// The device's local time as a 64-bit binary date: 100 ns ticks since 0001-01-01 UTC with the top
// bit marking a local-time value.
int64_t LocalDateBinary(std::chrono::system_clock::time_point i_now);

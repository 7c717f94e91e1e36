#pragma once

#include <cstdint>

namespace Engine {

// Frame time as the game reads it. Scaled time stops while the time scale is 0; one frame never
// advances scaled time by more than maximumDeltaTime (a long stall or a pause does not jump timers).
class Time
{
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float timeScale();
    static void SetTimeScale(float i_scale);
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float i_seconds);
    static int64_t frameCount();
};

struct TimeState
{
    double time = 0;           // scaled game time
    double unscaledTime = 0;   // frame time before scaling
    double realtime = 0;       // the clock since the engine started
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double timeScale = 1;
    double maximumDeltaTime = 1.0 / 3.0;
    int64_t frameCount = 0;
};

} // namespace Engine

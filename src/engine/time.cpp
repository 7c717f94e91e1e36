/*
 * Gives game code static access to the current runtime's TimeState, which stays the single copy of
 * the clock. Getters read it through T(), mostly narrowed to float, while the two setters clamp
 * their input before writing.
 */
#include "engine/time.h"

#include "engine/runtime.h"

#include <algorithm>

namespace Engine {
namespace {
const TimeState& T() { return Runtime::Get().time(); }
} // namespace

float Time::deltaTime() { return static_cast<float>(T().deltaTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(T().unscaledDeltaTime); }
float Time::time() { return static_cast<float>(T().time); }
// Full precision for long sessions: past 131072 seconds a float can only step by 1/64 second.
double Time::timeAsDouble() { return T().time; }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
double Time::unscaledTimeAsDouble() { return T().unscaledTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtime); }
double Time::realtimeSinceStartupAsDouble() { return T().realtime; }
float Time::timeScale() { return static_cast<float>(T().timeScale); }
void Time::SetTimeScale(float i_scale) { Runtime::Get().mutableTime().timeScale = std::max(0.0f, i_scale); }
float Time::maximumDeltaTime() { return static_cast<float>(T().maximumDeltaTime); }
void Time::SetMaximumDeltaTime(float i_seconds)
{
    // The floor keeps the cap above zero, so 0 or a negative value becomes 0.0001.
    Runtime::Get().mutableTime().maximumDeltaTime = std::max(0.0001f, i_seconds);
}
int64_t Time::frameCount() { return T().frameCount; }

} // namespace Engine

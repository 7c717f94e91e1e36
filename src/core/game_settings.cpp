/*
 * Records the moment the application quits, once as a decimal tick value in the preferences and
 * once as readable local time in the log. The clock is read a single time, so both describe the
 * same instant.
 */
#include "core/game_settings.h"

#include "engine/debug.h"
#include "engine/player_prefs.h"

#include <chrono>
#include <ctime>
#include <string>

namespace {
// Ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
constexpr uint64_t kLocalKindBit = 0x8000000000000000ULL;

std::string InvariantDateText(std::chrono::system_clock::time_point i_now)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(i_now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
    return text;
}
} // namespace

int64_t LocalDateBinary(std::chrono::system_clock::time_point i_now)
{
    const auto ticks = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(
                           i_now.time_since_epoch())
                           .count();
    const uint64_t utcTicks = static_cast<uint64_t>(ticks + kUnixEpochTicks);
    // Present-day tick counts stay below bit 63, so the OR keeps them intact but makes the result
    // negative: the Unix epoch gives -8602016068854775808.
    return static_cast<int64_t>(utcTicks | kLocalKindBit);
}

void GameSettings::OnApplicationQuit()
{
    const auto now = std::chrono::system_clock::now();
    Engine::PlayerPrefs::SetString("sysString", std::to_string(LocalDateBinary(now)));
    Engine::Debug::Log("Saving this date to prefs: " + InvariantDateText(now));
}

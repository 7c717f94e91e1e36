#pragma once

#include <chrono>

namespace Engine {

// Seconds on a monotonic line. The engine reads time only through a Clock, never the wall clock,
// so a manual clock can run a 625-second wait in microseconds of test time.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

class RealClock final : public Clock
{
public:
    RealClock() : origin(std::chrono::steady_clock::now()) {}
    double Now() const override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
    }

private:
    std::chrono::steady_clock::time_point origin;
};

class ManualClock final : public Clock
{
public:
    double Now() const override { return now; }
    void Advance(double i_seconds) { now += i_seconds > 0 ? i_seconds : 0; }

private:
    double now = 0;
};

} // namespace Engine

#pragma once

enum class ETimedBonusState : int
{
    None = 0,
    Waiting = 1,      // icon shown, offer open
    RewardActive = 2, // boost running
    OnCooldown = 3,   // icon hidden
};

// Stored in the profile as its number: keep the values.
enum class ETimedBonusReward : int
{
    None = 0,
    DoubleRewards = 1,
    DoubleWild = 2,
    Count = 3,
};

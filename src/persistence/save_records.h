#pragma once

#include "persistence/protected_number.h"

#include <cstdint>

// The sub-records of the profile. Member initialisers are the defaults a getter of SaveObject gives a
// sub-record it creates; Empty() is the form the reader creates for a sub-record absent from the JSON.
// Field names are the JSON keys. Timestamps are Unix seconds of the game clock, -1 = never.

struct DailyIncentiveSave
{
    int64_t lastTimeAwarded = -1;

    static DailyIncentiveSave Empty() { return {0}; }
};

struct DailyRewardSave
{
    int64_t nextRewardTime = -1;

    static DailyRewardSave Empty() { return {0}; }
};

struct RateSave
{
    bool hasRated = false;
    bool askLater = false;
    bool dontAsk = false;
    int64_t lastSeen = -1;

    // What the rating feature works on; copied into the persisted fields before a write and back after a
    // read.
    bool userHasRated = false;
    bool userAskLater = false;
    bool userDontAsk = false;
    ProtectedLong userLastSeen{-1};
    bool weAreUsingRatePopup = false; // never persisted

    void OnBeforeSerialize();
    void OnAfterDeserialize();

    static RateSave Empty();
};

struct PiggyBankSave
{
    int32_t axp = 0;
    int32_t pib = 0;
    int64_t lft = -1;
    int64_t lst = -1;
    int32_t oc = 0;
    bool od = false;

    int32_t& AdjoeXP() { return axp; }
    int32_t& PointsInBank() { return pib; }
    int64_t& LastFilledTime() { return lft; }
    int64_t& LastSeenTime() { return lst; }
    int32_t& OnboardingCoins() { return oc; }
    bool& OnboardingDone() { return od; }

    static PiggyBankSave Empty() { return {0, 0, 0, 0, 0, false}; }
};

struct TrackingSave
{
    int32_t ftueSpinNumber = 0;
    int32_t ftueWinNumber = 0;
    bool firstCoinFill = false;
    bool firstAdjoePress = false;
    bool firstVouchersFill = false;
    bool firstPiggyBreak = false;
    int32_t piggyBreakAmounts = 0;
    int32_t payoutRedeems = 0;

    static TrackingSave Empty() { return {}; }
};

struct PuzzleSave
{
    int32_t numUnlockToday = 0;
    int64_t lastUnlock = -1;

    static PuzzleSave Empty() { return {0, 0}; }
};

struct TimedBonusSave
{
    int64_t lastSeen = -1;
    int64_t lastAppear = -1;
    int32_t lastReward = -1;

    // Even the empty form starts with no reward given.
    static TimedBonusSave Empty() { return {0, 0, -1}; }
};

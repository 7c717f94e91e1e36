#pragma once

#include "engine/json_record.h"
#include "persistence/protected_number.h"

#include <cstdint>
#include <tuple>

// The sub-records of the profile. Member initialisers are the defaults a getter of SaveObject gives a
// sub-record it creates; Empty() is the form the reader creates for a sub-record absent from the JSON.
// JsonFields() lists the persisted fields in the stored order; field name = key. Timestamps are Unix
// seconds of the game clock, -1 = never.

struct DailyIncentiveSave
{
    int64_t lastTimeAwarded = -1;

    static constexpr auto JsonFields()
    {
        return std::tuple{Engine::JsonField("lastTimeAwarded", &DailyIncentiveSave::lastTimeAwarded)};
    }
    static DailyIncentiveSave Empty() { return {0}; }
};

struct DailyRewardSave
{
    int64_t nextRewardTime = -1;

    static constexpr auto JsonFields()
    {
        return std::tuple{Engine::JsonField("nextRewardTime", &DailyRewardSave::nextRewardTime)};
    }
    static DailyRewardSave Empty() { return {0}; }
};

struct RateSave
{
    bool hasRated = false;
    bool askLater = false;
    bool dontAsk = false;
    int64_t lastSeen = -1;

    // What the rating feature works on; the profile's hooks copy it into the persisted fields before a
    // write and back after a read.
    bool userHasRated = false;
    bool userAskLater = false;
    bool userDontAsk = false;
    ProtectedLong userLastSeen{-1};
    bool weAreUsingRatePopup = false; // never persisted

    static constexpr auto JsonFields()
    {
        return std::tuple{Engine::JsonField("hasRated", &RateSave::hasRated),
                          Engine::JsonField("askLater", &RateSave::askLater),
                          Engine::JsonField("dontAsk", &RateSave::dontAsk),
                          Engine::JsonField("lastSeen", &RateSave::lastSeen)};
    }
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

    static constexpr auto JsonFields()
    {
        return std::tuple{
            Engine::JsonField("axp", &PiggyBankSave::axp), Engine::JsonField("pib", &PiggyBankSave::pib),
            Engine::JsonField("lft", &PiggyBankSave::lft), Engine::JsonField("lst", &PiggyBankSave::lst),
            Engine::JsonField("oc", &PiggyBankSave::oc),   Engine::JsonField("od", &PiggyBankSave::od)};
    }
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

    static constexpr auto JsonFields()
    {
        return std::tuple{Engine::JsonField("ftueSpinNumber", &TrackingSave::ftueSpinNumber),
                          Engine::JsonField("ftueWinNumber", &TrackingSave::ftueWinNumber),
                          Engine::JsonField("firstCoinFill", &TrackingSave::firstCoinFill),
                          Engine::JsonField("firstAdjoePress", &TrackingSave::firstAdjoePress),
                          Engine::JsonField("firstVouchersFill", &TrackingSave::firstVouchersFill),
                          Engine::JsonField("firstPiggyBreak", &TrackingSave::firstPiggyBreak),
                          Engine::JsonField("piggyBreakAmounts", &TrackingSave::piggyBreakAmounts),
                          Engine::JsonField("payoutRedeems", &TrackingSave::payoutRedeems)};
    }
    static TrackingSave Empty() { return {}; }
};

struct PuzzleSave
{
    int32_t numUnlockToday = 0;
    int64_t lastUnlock = -1;

    static constexpr auto JsonFields()
    {
        return std::tuple{Engine::JsonField("numUnlockToday", &PuzzleSave::numUnlockToday),
                          Engine::JsonField("lastUnlock", &PuzzleSave::lastUnlock)};
    }
    static PuzzleSave Empty() { return {0, 0}; }
};

struct TimedBonusSave
{
    int64_t lastSeen = -1;
    int64_t lastAppear = -1;
    int32_t lastReward = -1;

    static constexpr auto JsonFields()
    {
        return std::tuple{Engine::JsonField("lastSeen", &TimedBonusSave::lastSeen),
                          Engine::JsonField("lastAppear", &TimedBonusSave::lastAppear),
                          Engine::JsonField("lastReward", &TimedBonusSave::lastReward)};
    }
    // Even the empty form starts with no reward given.
    static TimedBonusSave Empty() { return {0, 0, -1}; }
};

#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/ui_event.h"

#include <cstdint>
#include <memory>

namespace Engine {
class Label;
}

namespace Vantor {

class TweenIntValue;

// The player's purse for the scene: coins, dollars, level and level progress, and the last win as shown.
// With saveData every change is written to the preferences at once.
class SlotPlayer : public Engine::Component
{
public:
    static constexpr const char* coinsKey = "vt_slot_coins";
    static constexpr const char* dollarsKey = "vt_slot_dollars";
    static constexpr const char* fbCoinsKey = "vt_slot_fbcoins";
    static constexpr const char* levelKey = "vt_slot_level";
    static constexpr const char* levelProgressKey = "vt_slot_level_progress";

    // Scene-set.
    int defCoinsCount = 10000;
    float defDollarsCount = 0;
    int defFBCoinsCount = 1000;
    bool useLevelUpReward = true;
    int levelUpReward = 3000;
    bool useBigWinCongratulation = true;
    int minWin = 5000;
    bool saveData = false;
    float DollarsFTUESwitch = 40;
    int CoinsFTUESwitch = 6000000;

    Engine::UiEvent<int> ChangeCoinsEvent;
    Engine::UiEvent<float> ChangeDolarEvent;
    Engine::UiEvent<int> LoadCoinsEvent;
    Engine::UiEvent<float> LoadDollerEvent;
    Engine::UiEvent<float> ChangeLevelProgressEvent;
    Engine::UiEvent<float> LoadLevelProgressEvent;
    Engine::UiEvent<int, int, bool> ChangeLevelEvent; // new level, reward, use-reward flag
    Engine::UiEvent<int> LoadLevelEvent;
    Engine::UiEvent<int> ChangeWinCoinsEvent;
    Engine::UiEvent<float> ChangeWinDollarsEvent;

    SlotPlayer();
    ~SlotPlayer() override;

    static SlotPlayer* Instance() { return instance.get(); }

    // The win-amount labels, registered by the win-text components; counted up to each new win.
    Engine::Handle<Engine::Label> WinAmountText;
    Engine::Handle<Engine::Label> DollarWinAmountText;
    void UpdateTextLinks();

    int Coins() const { return coins; }
    float Dollars() const { return dollars; }
    int Level() const { return level; }
    float LevelProgress() const { return levelProgress; }
    int WinCoins() const { return winCoins; }
    float WinDollars() const { return winDollars; }
    // The balance as the top bar shows it: it counts up to every increase at the pace of the win label,
    // so that a win moves purse and WIN together; a decrease shows at once. Never above Coins().
    int ShownCoins() const;
    // The win label's number as it counts (the last win when no label counts it).
    int64_t ShownWinCoins() const;
    bool WinCountDone() const { return ShownWinCoins() >= winCoins; }

    void SetCoinsCount(long long i_count, bool i_raiseEvent = true);
    void AddCoins(long long i_coins);
    bool HasMoneyForBet(long long i_totalBet) const { return coins >= i_totalBet; }
    void SetDollarCount(float i_count, bool i_raiseEvent = true);
    void AddDollars(float i_dollars);
    void SetLevel(int i_count, bool i_raiseEvent);
    void AddLevel(int i_count);
    void SetLevelProgress(float i_count, bool i_raiseEvent);
    void AddLevelProgress(float i_progress);
    void SetWinCoinsCount(long long i_count);
    void SetWinDollarsCount(float i_count);
    void AddWinCoins(long long i_coins);
    void AddWinDollars(float i_dollars);
    void TakeWin();
    void AddFbCoins();
    void SetDefaultData();
    // Reads the purse as the scene starts (from the preferences with saveData, else the defaults).
    void Load();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowWinCoinsText(float i_value);
    void ShowWinDollarsText(float i_value);

    std::unique_ptr<TweenIntValue> winCoinsCounter;
    std::unique_ptr<TweenIntValue> coinsCounter;
    std::unique_ptr<TweenIntValue> winDollarsCounter;
    int coins = 0;
    float dollars = 0;
    int level = 0;
    float levelProgress = 0;
    int winCoins = 0;
    float winDollars = 0;

    static inline Engine::Handle<SlotPlayer> instance;
};

} // namespace Vantor

#pragma once

#include "core/currency_value.h"
#include "engine/routine.h"
#include "ui/base_popup.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine {
class GameObject;
class Label;
} // namespace Engine

class BlockingPopupBehaviour;
class VisualValueIncrementor;

enum class VictoryPanelDisplayType : int
{
    both = 0,
    onlyIncremental = 1,
    onlyPopUp = 2,
};

// Announces a list of rewards. When the first one is not coins, its vouchers move from the vault to the
// wallet behind a "please wait" lock, retried with a growing wait until the move succeeds. One popup
// moves its vouchers once: a second SetRewardData with vouchers is refused.
class VictoryPopupBehaviour : public BasePopup
{
public:
    Engine::Button* okAction = nullptr;
    Engine::GameObject* coinWinPanel = nullptr;
    Engine::Button* tapToContinueAction = nullptr;
    Engine::Label* rewardText = nullptr;
    Engine::Label* coinRewardText = nullptr;
    VictoryPanelDisplayType displayTypePopup = VictoryPanelDisplayType::both;
    std::vector<CurrencyValue> rewards;

    void SetRewardData(std::vector<CurrencyValue> i_rewards);
    // Waits for the internet and a valid server time, moves the vouchers (whole part), and on a failure
    // waits i_retryBackoff seconds and tries again with 2^b + 1 (1, 3, 9, 513, then at once and 1 again).
    Engine::Routine AddVouchers(double i_vouchers, Engine::Handle<BlockingPopupBehaviour> i_blockingPopup,
                                int i_retryBackoff);
    void CleanUp() override;

    // The back-off after b: 2^b + 1; none where that no longer fits (after 513: 2^513 is past any float),
    // and the retry then goes at once and the back-off starts over at 1.
    static std::optional<int> NextBackoff(int i_backoff);
    // A reward as the player reads it: "$1.50" (vouchers as wallet money), "2,500 coins".
    static std::string RewardLine(const CurrencyValue& i_reward);

    int transferAttempts() const { return attempts; }
    // Every try of this popup's move carries it: the service applies the move once, even when an answer
    // that it went through was lost and the move is tried again.
    const std::string& transferKey() const { return moveKey; }
    bool vouchersMoved() const { return moved; }
    bool moving() const { return transfer.IsRunning(); }

protected:
    void OnEnable() override;

private:
    Engine::RoutineHandle transfer;
    int attempts = 0;
    bool moved = false;
    std::string moveKey;
};

// A plain panel: the coins won, counted up beside a coin, and OK.
class VictoryCoinsPopup : public BasePopup
{
public:
    Engine::GameObject* backgroundPanel = nullptr;
    Engine::Label* coinLabelValue = nullptr;
    Engine::Button* okAction = nullptr;
    float countSeconds = 1.0f;

    void SetCoins(int i_coins);
    void DismissPanel();
    void CleanUp() override;

protected:
    void Start() override;
};

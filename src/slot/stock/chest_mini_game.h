#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "slot/controls/pop_ups_controller.h"

#include <cstdint>
#include <functional>

namespace Engine {
class Button;
class GameObject;
class Label;
} // namespace Engine

namespace Vantor {

class ChestBehavior;
class SlotController;

// The chest mini game: a chest grows in, the player taps it open, its coins are paid into the purse as it
// opens and COLLECT closes the window.
class ChestMiniGame : public PopUpsController
{
public:
    ChestBehavior* chest = nullptr;
    Engine::Button* collectButton = nullptr;
    Engine::Label* hint = nullptr;
    int64_t coins = 0;
    // Runs once, as the coins are paid.
    std::function<void(int64_t)> onPaid;

    bool paid() const { return coinsPaid; }

protected:
    void Start() override;

private:
    void Pay();

    bool coinsPaid = false;
};

// The chest window, made under i_parent for the slot popup manager, holding i_coins.
ChestMiniGame* BuildChestMiniGame(Engine::GameObject* i_parent, int64_t i_coins,
                                  std::function<void(int64_t)> i_onPaid);

// Earns the chest: every spinsPerChest paid spins of the machine fill it with coinsPerBet times the bet
// of the spin that filled it. Its button opens the chest mini game once it is full; the count and a full
// chest are kept across runs.
class ChestOffer : public Engine::Component
{
public:
    static constexpr const char* spinsKey = "vt_chest_spins";
    static constexpr const char* coinsKey = "vt_chest_coins";

    // Scene-set.
    SlotController* controller = nullptr;
    Engine::Button* button = nullptr;
    Engine::Label* progressLabel = nullptr;
    Engine::GameObject* readyMark = nullptr; // shown while the chest is full
    int spinsPerChest = 25;
    int coinsPerBet = 5;

    int spins() const { return spinCount; }
    bool ready() const { return reward > 0; }
    int64_t rewardCoins() const { return reward; }

    // Fills the chest with i_coins at once, as the last of its spins does.
    void Fill(int64_t i_coins);
    // Opens the chest mini game when the chest is full and the screen takes input.
    void OpenChest();
    // The chest's coins were paid: the next chest starts filling.
    void Collected();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void SpinEnded();
    void Refresh();
    void Save() const;

    int spinCount = 0;
    int64_t reward = 0;
    int listener = -1;
};

} // namespace Vantor

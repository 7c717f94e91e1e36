#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

#include <cstdint>
#include <vector>

namespace Engine {
class Button;
class GameObject;
class Image;
class Label;
} // namespace Engine

class PopupFactory;
class ResidentPopup;
class PiggyBankBreakMenu;
class PiggybankMainPopup;
struct PiggySettings;

// Reloads the vault balance once while a piggy popup is open; destroying it stops the refresh.
class ResourceTrackerForPiggyBank : public Engine::Component
{
public:
    ResidentPopup* mainPiggyPopup = nullptr;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::RoutineHandle refresh;
};

// The bars, amounts and buttons of the piggy popup: the main one after onboarding, the first one
// (gold bar only) during it. Lives on the resident popup's object.
class PiggyPopupView : public Engine::Component
{
public:
    ResidentPopup* popup = nullptr;
    bool firstPopup = false; // PiggyFirstPopup: the voucher bar plays no part
    Engine::Button* breakTheBankBTN = nullptr;
    Engine::Button* getMoreGoldBTN = nullptr;
    Engine::Button* getMoreVouchersBTN = nullptr;
    Engine::Button* infoBTN = nullptr;
    Engine::Image* goldBar = nullptr;
    Engine::Image* vouchersBar = nullptr;
    Engine::GameObject* vouchersRow = nullptr;
    Engine::GameObject* fullCoinsInfo = nullptr;
    Engine::GameObject* fullVouchersInfo = nullptr;
    Engine::Label* displayInfoText = nullptr;
    Engine::Label* coinsDetailText = nullptr;
    Engine::Label* vouchersDetailText = nullptr;
    Engine::Label* pendingText = nullptr; // offerwall vouchers on their way

    ResourceTrackerForPiggyBank* resourceTracker() const { return tracker.get(); }

    // Lays the popup out from the save record (called by the popup's Reset()).
    void Layout();
    void BreakBank();
    void GetMoreVouchers();
    void DisplayInfo();
    void Close();

protected:
    void OnDisable() override;
    void OnApplicationPause(bool i_paused) override;

private:
    void EnsureTracker();
    void DropTracker();
    void SetBreakAction(void (PiggyPopupView::*i_action)(), const char* i_textId, const char* i_label);

    Engine::Handle<ResourceTrackerForPiggyBank> tracker;
};

// The payout of a break (coins, and dollars when the vault holds some) and its delivery.
class PiggyBreakMenuView : public Engine::Component
{
public:
    PiggyBankBreakMenu* menu = nullptr;
    Engine::Label* cashOutInfoText = nullptr;
    Engine::Label* goldOutInfoText = nullptr;
    Engine::GameObject* dollarGraphic = nullptr;
    int32_t vaultTransferTarget = 0;
    int goldNoDollars = 0;
    int goldWithDollars = 0;
    std::vector<int> chanceOfGainList;
    std::vector<int> extraProfitList;

    void UseSettings(const PiggySettings& i_settings);
    // Computes and shows the payout of this opening.
    void Initialize();
    // Starts the delivery; a press while one runs does nothing.
    void Withdraw();
    bool delivering() const { return deliverWinning.IsRunning(); }

private:
    Engine::Routine Deliver(int32_t i_vouchers);
    void WithdrawComplete();

    int32_t voucherTarget = 0;
    bool configured = false;
    Engine::RoutineHandle deliverWinning;
};

// Adds the piggy bank's content to the factory's resident piggy popups and answers their buttons; once
// per factory.
void AttachPiggyPopups(PopupFactory* i_factory);

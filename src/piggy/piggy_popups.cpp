/*
 * Runs the piggy bank's popups from the save record to the payout. Layout() turns the record and
 * the settings into bars, texts and the break button's current action. BreakBank() opens the break
 * menu, where Initialize() fixes the payout of that opening and Withdraw() delivers it: vouchers
 * are moved first, and WithdrawComplete() then empties the record and pays the coins. Initialize()
 * therefore has to run before Withdraw(), which relies on the vaultTransferTarget it leaves
 * behind. AttachPiggyPopups() adds the content to the factory's popups and leads the closed info
 * menu back to the right one.
 */
#include "piggy/piggy_popups.h"

#include "ads/adjoe_manager.h"
#include "analytics/tracking_manager.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "online/online_manager.h"
#include "payout/currency.h"
#include "persistence/save_manager.h"
#include "persistence/save_object.h"
#include "piggy/piggy_bank_new_controller.h"
#include "piggy/piggy_celebration.h"
#include "piggy/piggy_popup_layout.h"
#include "piggy/piggy_settings.h"
#include "piggy/piggy_texts.h"
#include "slot/slot_player.h"
#include "ui/localization_manager.h"
#include "ui/money_text.h"
#include "ui/popup_factory.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Points into the save object itself, so writes through it change the profile. Null without a save
// manager or a save object; callers fetch it anew instead of keeping it.
PiggyBankSave* PiggyRecord()
{
    SaveManager* saves = SaveManager::instance();
    SaveObject* save = saves ? saves->saveObject() : nullptr;
    return save ? &save->PiggyBankSave() : nullptr;
}

void SetShown(Engine::GameObject* i_object, bool i_shown)
{
    if (i_object) i_object->SetActive(i_shown);
}

void SetShown(Engine::Button* i_button, bool i_shown)
{
    if (i_button) i_button->gameObject()->SetActive(i_shown);
}

void SetText(Engine::Label* i_label, const std::string& i_text)
{
    if (i_label) i_label->text = i_text;
}

// The clamp keeps a count below zero from giving a negative fill: -5 of 100 shows an empty bar.
void SetFill(Engine::Image* i_image, float i_fill)
{
    if (i_image) i_image->fillAmount = std::clamp(i_fill, 0.0f, 1.0f);
}

// The controller's settings while a game scene holds one, else the sheet's.
std::optional<PiggySettings> CurrentSettings()
{
    PopupFactory* factory = PopupFactory::instance();
    if (PiggyBankNewController* controller = factory ? factory->piggyController() : nullptr)
        if (controller->settings) return controller->settings;
    // A failed read is logged here with its reason, so callers only need to handle the empty
    // result.
    std::string error;
    std::optional<PiggySettings> settings = PiggySettings::FromGeneralSheet(&error);
    if (!settings) Engine::Debug::LogError("Piggy bank: " + error);
    return settings;
}

} // namespace

// --- the vault refresh ---

void ResourceTrackerForPiggyBank::Start()
{
    // Without an initialized online manager the handle stays empty, and OnDestroy() then has
    // nothing to stop.
    if (OnlineManager* online = OnlineManager::instance(); online && online->isInitialized())
        refresh = online->RefreshVault();
}

void ResourceTrackerForPiggyBank::OnDestroy()
{
    if (OnlineManager* online = OnlineManager::instance(); online && refresh.IsRunning())
        online->StopCoroutine(refresh);
}

// --- the piggy popup ---

void PiggyPopupView::EnsureTracker()
{
    // Keeps a live tracker, so repeated calls from Layout(), a pause or the offerwall button do
    // not start a second refresh.
    if (tracker.exists() || !popup) return;
    Engine::GameObject* parent = popup->gameObject()->parent();
    if (!parent) return;
    // The tracker sits on the popup's parent, not on the popup, so this view has to remove it
    // explicitly when the popup goes.
    ResourceTrackerForPiggyBank* created = parent->AddComponent<ResourceTrackerForPiggyBank>();
    created->mainPiggyPopup = popup;
    tracker = created;
}

void PiggyPopupView::DropTracker()
{
    if (tracker.exists()) Engine::Destroy(tracker.get());
    // Clearing the handle at once lets the next EnsureTracker() create a new tracker, whenever the
    // destruction takes effect.
    tracker.Reset();
}

// Covers a popup that is hidden without going through Close(). After Close() the handle is already
// empty and this does nothing.
void PiggyPopupView::OnDisable()
{
    DropTracker();
}

// The flag is ignored: a pause and a return both restore a missing tracker, but only while the
// popup is visible.
void PiggyPopupView::OnApplicationPause(bool)
{
    if (gameObject()->activeInHierarchy()) EnsureTracker();
}

void PiggyPopupView::SetBreakAction(void (PiggyPopupView::*i_action)(), const char* i_textId,
                                    const char* i_label)
{
    if (!breakTheBankBTN) return;
    // One button serves several actions, so the old listener must go first. Otherwise a popup laid
    // out once for missing vouchers and later for a full bank would open the offerwall and break
    // the bank on one tap.
    breakTheBankBTN->onClick.RemoveAllListeners();
    breakTheBankBTN->onClick.AddListener([this, i_action] { (this->*i_action)(); });
    SetText(displayInfoText, LocalizationManager::Text(i_textId, i_label));
}

void PiggyPopupView::Layout()
{
    const std::optional<PiggySettings> settings = CurrentSettings();
    const PiggyBankSave* record = PiggyRecord();
    if (!settings || !record) {
        Engine::Debug::LogError("Piggy bank: the popup has no settings or no profile to show");
        Close();
        return;
    }
    if (!firstPopup) EnsureTracker();
    // Like its answer buttons, the backdrop ignores the tap that was on its way when the popup came.
    if (popup) popup->DelayEnableButton(popup->overlay);
    // The popup is laid out again on every Reset(), so leftovers of the last layout are hidden
    // first and the branches below show only what applies now.
    SetShown(getMoreVouchersBTN, false);
    SetShown(getMoreGoldBTN, false);
    SetShown(fullCoinsInfo, false);
    SetShown(fullVouchersInfo, false);
    SetShown(vouchersRow, !firstPopup);

    const bool onboarded = record->od;
    // Until od is set, oc counts towards onboardingValue; afterwards pib counts towards maxPoints.
    // With maxPoints 100, a pib of 40 fills 0.4 of the bar, while 130 is cut to 100 and reads as
    // exactly full.
    int current = onboarded ? record->pib : record->oc;
    const int target = onboarded ? settings->maxPoints : settings->onboardingValue;
    const bool goldFull = current >= target;
    if (goldFull) current = target;
    SetFill(goldBar, goldFull ? 1.0f : static_cast<float>(current) / static_cast<float>(target));
    SetText(coinsDetailText, MoneyText::Coins(current) + "/" + MoneyText::Coins(target));

    // The first popup depends on gold alone and ends here, so the voucher widgets below are not
    // touched for it.
    if (firstPopup) {
        SetShown(breakTheBankBTN, goldFull);
        SetShown(getMoreGoldBTN, !goldFull);
        if (goldFull) SetBreakAction(&PiggyPopupView::BreakBank, "piggy.break", "BREAK!");
        return;
    }

    SetShown(breakTheBankBTN, true);
    const int32_t voucherTarget = settings->voucherTarget;
    const int32_t vouchers = record->axp;
    // The same capping as for gold: with a target of 50000, 20000 vouchers fill 0.4 of the bar and
    // 60000 show as 50000 of 50000.
    const bool vouchersFull = voucherTarget <= vouchers;
    SetFill(vouchersBar,
            vouchersFull ? 1.0f : static_cast<float>(vouchers) / static_cast<float>(voucherTarget));
    SetText(vouchersDetailText,
            MoneyText::Vouchers(vouchersFull ? voucherTarget : vouchers) + "/" + MoneyText::Vouchers(voucherTarget));

    // Vouchers on their way are only announced. They count neither in the bar nor in vouchersFull,
    // so they cannot unlock the break.
    const int32_t pending = AdjoeManager::instance() ? AdjoeManager::instance()->vouchersOnTheirWay() : 0;
    SetShown(pendingText ? pendingText->gameObject() : nullptr, pending > 0);
    if (pending > 0)
        SetText(pendingText,
                "+" + PiggyVouchersText(pending) + " " + LocalizationManager::Text("piggy.on_their_way", "on their way"));

    if (goldFull && vouchersFull) {
        SetBreakAction(&PiggyPopupView::BreakBank, "piggy.break", "BREAK!");
        SetShown(fullCoinsInfo, true);
        SetShown(fullVouchersInfo, true);
    } else if (goldFull) {
        // The break button asks for the vouchers itself: a MORE VOUCHERS beside it would say it twice.
        SetBreakAction(&PiggyPopupView::GetMoreVouchers, "piggy.get_more_vouchers", "Get more vouchers");
        SetShown(fullCoinsInfo, true);
    } else {
        // Likewise MORE COINS beside "Get More Coins".
        SetBreakAction(&PiggyPopupView::Close, "piggy.get_more_coins", "Get More Coins");
        if (vouchersFull)
            SetShown(fullVouchersInfo, true);
        else
            SetShown(getMoreVouchersBTN, true);
    }
}

// Nothing is emptied here. The record keeps its points until WithdrawComplete(), so opening the
// break menu alone costs the player nothing.
void PiggyPopupView::BreakBank()
{
    if (firstPopup)
        if (SaveManager* saves = SaveManager::instance()) saves->RequestSave();
    if (PopupFactory* factory = PopupFactory::instance()) factory->ShowPiggyBreakBank();
    Close();
}

// The popup stays open behind the request, and the tracker is made sure of again.
void PiggyPopupView::GetMoreVouchers()
{
    if (TrackingManager* tracking = TrackingManager::instance()) tracking->TrackFirstAdjoePress();
    if (AdjoeManager* adjoe = AdjoeManager::instance()) adjoe->RequestOfferwall();
    EnsureTracker();
}

// Closes this popup before the info menu opens; the onClosed handler set in AttachPiggyPopups()
// brings it back afterwards.
void PiggyPopupView::DisplayInfo()
{
    Close();
    if (PopupFactory* factory = PopupFactory::instance()) factory->ShowPiggyInfo();
}

void PiggyPopupView::Close()
{
    if (popup) popup->Close();
    DropTracker();
}

// --- the break menu ---

void PiggyBreakMenuView::UseSettings(const PiggySettings& i_settings)
{
    // Copies the figures, so later openings use them without reading the settings again until this
    // is called anew.
    goldNoDollars = i_settings.breakNoDollarValue;
    goldWithDollars = i_settings.breakDollarValue;
    chanceOfGainList = i_settings.chanceOfGainList;
    extraProfitList = i_settings.extraProfitList;
    voucherTarget = i_settings.voucherTarget;
    configured = true;
}

void PiggyBreakMenuView::Initialize()
{
    if (!configured)
        if (const std::optional<PiggySettings> settings = CurrentSettings()) UseSettings(*settings);
    vaultTransferTarget = 0;
    if (cashOutInfoText) cashOutInfoText->gameObject()->SetActive(true);

    PiggySettings table;
    table.chanceOfGainList = chanceOfGainList;
    // The draw walks the running sum of the chances. With chances 10 and 20, a roll of 25 passes
    // 10 and stops at 30, picking entry 1; a roll of 50 passes both and falls back to entry 0.
    const size_t pick = table.PickExtraProfit(Engine::Random::Range(0, 100));
    // The index can be 0 even for empty lists, hence the bounds check; no entry means no extra
    // profit.
    const int profit = pick < extraProfitList.size() ? extraProfitList[pick] : 0;
    OnlineManager* online = OnlineManager::instance();
    // A missing online manager counts as -1, no balance, which makes the break pay coins only.
    // With target 50000, vault 80000 and profit 10, the transfer is 50000 plus 10 percent of
    // 30000, so 53000; a vault of 20000 is moved whole.
    const int32_t vault = online ? online->VaultAmount() : -1;
    // Not configured: nothing is moved (the coins are none either); the error was logged.
    if (configured) vaultTransferTarget = PiggyVaultTransferTarget(voucherTarget, vault, profit);
    const bool dollars = vaultTransferTarget > 0;

    SetShown(dollarGraphic, dollars);
    SetText(goldOutInfoText, MoneyText::Coins(dollars ? goldWithDollars : goldNoDollars) + " " + LocalizationManager::Text("piggy.coins", "COINS"));
    if (dollars) SetText(cashOutInfoText, PiggyDollarsText(vaultTransferTarget));
    PopupFactory* factory = PopupFactory::instance();
    if (PiggyBankNewController* controller = factory ? factory->piggyController() : nullptr)
        controller->ResetCount();
    if (TrackingManager* tracking = TrackingManager::instance()) tracking->TrackFirstPiggyBreak();
    if (menu && menu->closeButton) menu->closeButton->gameObject()->SetActive(false);
}

void PiggyBreakMenuView::Withdraw()
{
    // Two deliveries side by side could move vouchers and pay the coins twice for one break.
    if (deliverWinning.IsRunning()) return;
    // On the factory, which stays active: closing the menu must not cut a transfer off from its answer.
    PopupFactory* factory = PopupFactory::instance();
    deliverWinning = factory ? factory->StartCoroutine(Deliver(vaultTransferTarget))
                             : StartCoroutine(Deliver(vaultTransferTarget));
}

Engine::Routine PiggyBreakMenuView::Deliver(int32_t i_vouchers)
{
    if (i_vouchers > 0) {
        PopupFactory* factory = PopupFactory::instance();
        // Kept as a handle and looked up again after the wait, because the popup may be gone by
        // then.
        Engine::Handle<BlockingPopupBehaviour> blocking(factory ? factory->ShowBlockingPopup("Please Wait...")
                                                                : nullptr);
        // Empty until the answer comes, then true or false. Shared with the callback, so a late
        // answer still has a valid place to write to if this routine has already ended.
        auto succeeded = std::make_shared<std::optional<bool>>();
        Engine::RoutineHandle transfer;
        if (OnlineManager* online = OnlineManager::instance())
            transfer = online->TransferToWallet(i_vouchers, [succeeded](bool i_ok) { *succeeded = i_ok; });
        co_await Engine::WaitForRoutine(transfer);
        if (BlockingPopupBehaviour* popup = blocking.get()) popup->Close();
        // A transfer that never answered moved nothing the game knows of: the menu stays for another try.
        if (!succeeded->value_or(false)) co_return;
    }
    // Reached directly when there are no vouchers to move, otherwise only after a confirmed
    // transfer, so a failed one leaves record and coins untouched.
    WithdrawComplete();
}

void PiggyBreakMenuView::WithdrawComplete()
{
    // Both bars start again from nothing, and od makes Layout() count pib from now on.
    if (PiggyBankSave* record = PiggyRecord()) {
        record->axp = 0;
        record->pib = 0;
        record->od = true;
        record->oc = 0;
    }
    const int32_t moved = std::max(0, vaultTransferTarget);
    // The same choice as in Initialize(), so the coins paid match the amount shown.
    const int coins = moved <= 0 ? goldNoDollars : goldWithDollars;
    if (Vantor::SlotPlayer* player = Vantor::SlotPlayer::Instance()) player->AddCoins(coins);
    // Requested after the record is emptied and the coins are added, so that the save covers both.
    if (SaveManager* saves = SaveManager::instance()) saves->RequestSave();
    PopupFactory* factory = PopupFactory::instance();
    PiggyBankNewController* controller = factory ? factory->piggyController() : nullptr;
    // Follows the reset of the record, so the visuals are refreshed from the emptied bank.
    if (controller) controller->UpdateVisualsExternally();
    if (menu) menu->Close();
    if (controller && controller->celebration) controller->celebration->PiggyBroken(moved, coins);
    vaultTransferTarget = 0;
}

// --- wiring ---

void AttachPiggyPopups(PopupFactory* i_factory)
{
    if (!i_factory) return;
    // A popup that already has its view is skipped, so a repeated call does not build the content
    // twice.
    if (i_factory->piggybankMain && !i_factory->piggybankMain->GetComponent<PiggyPopupView>())
        BuildPiggyPopupContent(i_factory->piggybankMain, false);
    if (i_factory->piggyBankFirstPopup && !i_factory->piggyBankFirstPopup->GetComponent<PiggyPopupView>())
        BuildPiggyPopupContent(i_factory->piggyBankFirstPopup, true);
    if (PiggyBankBreakMenu* menu = i_factory->piggyBreakMenu;
        menu && !menu->GetComponent<PiggyBreakMenuView>())
        BuildPiggyBreakMenuContent(menu);
    // Captures nothing and looks up factory and record when the menu closes, so a break made since
    // the wiring is taken into account. Without a record the first popup is used.
    if (PiggyInfoMenu* info = i_factory->piggyInfoMenu)
        info->onClosed = [] {
            PopupFactory* factory = PopupFactory::instance();
            if (!factory) return;
            const PiggyBankSave* record = PiggyRecord();
            if (record && record->od) {
                if (factory->piggybankMain) factory->piggybankMain->Reset();
            } else if (factory->piggyBankFirstPopup) {
                factory->piggyBankFirstPopup->Reset();
            }
        };
}

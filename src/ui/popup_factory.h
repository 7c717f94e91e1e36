#pragma once

#include "core/singletons.h"
#include "ui/age_verification_popup.h"
#include "ui/popup_kinds.h"
#include "ui/popup_layout_registry.h"
#include "ui/resident_popups.h"
#include "ui/victory_popup.h"
#include "ui/wait_timer_popup.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>

namespace Engine {
class Canvas;
class GameObject;
} // namespace Engine

class PiggyBankNewController;
// The ads' popups: laid out, placed and wired by the ads themselves (PopupLayoutRegistry).
class AdDenialPopup;
class AdPlaceholderBehaviour;
class AdRewardsCoinPopup;
class CashAdsPopup;
class PreVideoPopupBehaviour;

// Builds one popup of a kind under i_parent and answers its popup component: what the factory
// clones for every call of the operation that uses it.
using PopupTemplate = std::function<BasePopup*(Engine::GameObject* i_parent)>;

// The one way the game opens its modal windows. Each operation opens its popup at once, drawn above
// those already open (no queue), and answers it so that the caller can fill it in or close it.
class PopupFactory : public PersistentSingleton<PopupFactory>
{
public:
    Engine::Canvas* canvas = nullptr;

    PopupTemplate SimplePopupRef;
    PopupTemplate GenericPopupRef;
    PopupTemplate BlockingPopupRef;
    PopupTemplate DevelopPopupRef;
    PopupTemplate TransactionsStatusPopupRef;
    PopupTemplate PreVideoPopupRef;
    PopupTemplate AdPlaceholderRef;
    PopupTemplate waitTimerPopupRef;
    PopupTemplate notEnoughDollarsPopupRef;
    PopupTemplate UnlockLastRowRef;
    PopupTemplate faceMainPopupRef;
    PopupTemplate faceSuccessPopupRef;
    PopupTemplate faceErrorPopupRef;
    PopupTemplate faceTryAgainLaterPopupRef;
    PopupTemplate ageVerificationPopupRef;
    PopupTemplate victoryPopupRef;
    PopupTemplate victoryCoinsPopupRef;

    PiggyFirstPopup* piggyBankFirstPopup = nullptr;
    PiggybankMainPopup* piggybankMain = nullptr;
    PiggyBankBreakMenu* piggyBreakMenu = nullptr;
    PiggyInfoMenu* piggyInfoMenu = nullptr;
    PiggyOnboarding* piggyOnboarding = nullptr;
    CashAdsPopup* cashAdsPopup = nullptr;
    AdDenialPopup* adDenialPopup = nullptr;
    AdRewardsCoinPopup* adRewardsCoinPopup = nullptr;
    PaypalPayoutPopup* payoutPopup = nullptr;
    NotEnoughMoneyPayoutPopup* notEnoughMoneyPayoutPopup = nullptr;
    RatePopupNew* ratePopup = nullptr;

    // --- template popups: a new one per call, destroyed after its exit ---
    SimplePopupBehaviour* ShowSimplePopup(const std::string& title, const std::string& description,
                                          PopupAction onOkAction = {});
    GenericPopupBehavior* ShowGenericPopup(const std::string& title, const std::string& description,
                                           PopupAction onYesAction, PopupAction onNoAction = {});
    BlockingPopupBehaviour* ShowBlockingPopup(const std::string& description);
    DevelopPopupBehaviour* ShowDevelopPopup(const std::string& message);
    TransactionsStatusPopupBehaviour* ShowTransactionsStatusPopup(PopupAction onOkAction);
    // The kinds of a floor above are named where they are complete: at the caller.
    template <class Kind = PreVideoPopupBehaviour>
    Kind* ShowPreVideoPopup(const std::string& description, PopupAction onYesAction,
                            PopupAction onNoAction = {})
    {
        return OfKind<Kind>(OpenPreVideo(description, std::move(onYesAction), std::move(onNoAction)),
                            "PreVideoPopupRef");
    }
    // The placeholder wires its own finish and close-early buttons (AdPlaceholderBehaviour::Answer).
    template <class Kind = AdPlaceholderBehaviour>
    Kind* ShowAdPlaceholder(PopupAction onFinish, PopupAction onCloseEarly = {})
    {
        Kind* popup = OfKind<Kind>(OpenAdPlaceholder(onFinish, onCloseEarly), "AdPlaceholderRef");
        if (popup) popup->Answer(std::move(onFinish), std::move(onCloseEarly));
        return popup;
    }
    WaitTimerPopupBehavior* ShowWaitTimerPopup(std::chrono::system_clock::time_point waitUntilDt);
    NotEnoughDollarsPopupBehavior* ShowNotEnoughDollars(PopupAction onAdAction, PopupAction onNoAction);
    UnlockLastRowPopup* ShowUnlockLastRowPopup(PopupAction onSkipAction, PopupAction onUnlockAction);
    GenericPopupBehavior* ShowFaceMainPopup(PopupAction onAccept, PopupAction onCancel);
    SimplePopupBehaviour* ShowFaceSuccessPopup(PopupAction onOkAction);
    SimplePopupBehaviour* ShowFaceErrorPopup(PopupAction onOkAction = {}, const std::string& message = {});
    SimplePopupBehaviour* ShowFaceTryAgainLaterPopup(PopupAction onOkAction);
    // The over-18 confirmation; i_onResolved runs after either answer has been stored.
    AgeVerificationPopup* ShowAgeVerificationPopup(PopupAction i_onResolved = {});
    // The rewards won; vouchers first move to the wallet behind a "please wait" lock. OK (or a tap
    // anywhere) runs onOkAction, then closes.
    VictoryPopupBehaviour* ShowVictoryPopup(std::vector<CurrencyValue> rewards, PopupAction onOkAction = {});
    VictoryCoinsPopup* ShowVictoryCoinsPopup(int coins);

    // --- resident popups: shown by activating them; their buttons' listeners are replaced ---
    PiggybankMainPopup* ShowPiggyBankMainMenu();
    PiggyFirstPopup* ShowFirstMenu();
    PiggyBankBreakMenu* ShowPiggyBreakBank();
    PiggyInfoMenu* ShowPiggyInfo();
    PiggyOnboarding* ShowPiggyOnboarding();
    CashAdsPopup* LaunchAdsForCashPopup();
    AdDenialPopup* LaunchAdDenialPopup();
    AdRewardsCoinPopup* LaunchAdIncomeReceivedPopup();
    PaypalPayoutPopup* LaunchPayoutPopup();
    NotEnoughMoneyPayoutPopup* LaunchPayoutNotEnoughDough();
    RatePopupNew* ShowRatePopup();

    // A resident of another floor hands the factory its ResidentPopup side with it, through which the
    // factory shows it (ResidentPopup::ShowFromFactory) without knowing its class.
    void PlaceResident(EPopupKind i_kind, ResidentPopup* i_popup) { placedResidents[i_kind] = i_popup; }

    // The game scene's piggy bank controller; a controller of an unloaded scene reads as none.
    template <class Controller> void RegisterPiggyBankController(Controller* controller)
    {
        piggyControllerHandle = Engine::Handle<Engine::Component>(controller);
    }
    template <class Controller = PiggyBankNewController> Controller* piggyController() const
    {
        return static_cast<Controller*>(piggyControllerHandle.get());
    }

protected:
    void OnAwake() override;

private:
    // Clones a template as the last child of i_parent and starts it; none, logged, when the layout
    // left the template out or it builds a different kind.
    template <class Kind>
    Kind* Open(const PopupTemplate& i_template, const char* i_name, Engine::GameObject* i_parent,
               PopupAction i_dismissAction);
    template <class Kind> Kind* Resident(Kind* i_popup, const char* i_name) const;
    // Shows a placed resident of another floor; false, logged, when the layout placed none.
    bool ShowPlaced(EPopupKind i_kind, const char* i_name);
    GenericPopupBehavior* OpenPreVideo(const std::string& i_description, PopupAction i_onYesAction,
                                       PopupAction i_onNoAction);
    BasePopup* OpenAdPlaceholder(const PopupAction& i_onFinish, const PopupAction& i_onCloseEarly);
    // None, logged and taken down, when a template built a popup of another kind than its operation's.
    template <class Kind> Kind* OfKind(BasePopup* i_popup, const char* i_name)
    {
        Kind* popup = dynamic_cast<Kind*>(i_popup);
        if (i_popup && !popup) Discard(i_popup, i_name);
        return popup;
    }
    void Discard(BasePopup* i_popup, const char* i_name);

    std::map<EPopupKind, ResidentPopup*> placedResidents;
    Engine::Handle<Engine::Component> piggyControllerHandle;
};

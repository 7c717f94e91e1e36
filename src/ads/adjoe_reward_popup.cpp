/*
 * Builds and opens the popup that tells the player how many offerwall vouchers were paid, and
 * decides when to show it. The announcer listens to the offerwall manager: an opening arms it, the
 * next collection disarms it and starts a routine that waits for a quiet moment, then opens one
 * popup with the gathered sum. The popup only reports, because the points are in the profile
 * before the announcer is told.
 */
#include "ads/adjoe_reward_popup.h"

#include "ads/adjoe_buttons.h"
#include "ads/adjoe_manager.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "ui/localized_text.h"
#include "ui/money_text.h"
#include "ui/popup_factory.h"
#include "ui/popup_frames.h"

#include <string>

namespace {

namespace Frames = PopupFrames;

AdjoeRewardPopup* Build(Engine::GameObject* i_parent)
{
    const Frames::Frame frame = Frames::BuildFrame(i_parent, "AdjoeRewardPopup", {"OFFERS PAID", "", {900, 760}});
    auto* popup = Frames::Ok<AdjoeRewardPopup>(frame, "OK");
    Frames::Attach(popup, frame);
    Engine::GameObject* body = frame.panel->gameObject();
    // Beside OK, the way back to the offers: a player just paid by them may want more.
    const float row = Frames::ButtonRow(frame);
    // OK and OFFERS share one row, at 180 to the right and to the left of the centre.
    popup->okAction->GetComponent<Engine::RectTransform>()->anchoredPosition = {180, row};
    popup->moreOffers = Frames::AnswerButton("OffersButton", body, {-180, row}, Frames::Look::Green, "OFFERS");
    // Put on the button's own object, where the click handler in Open looks for it.
    popup->moreOffers->gameObject()->AddComponent<CallAdjoeOfferWall>();
    // The close button (and so the back key) closes it too, as the other notices close.
    popup->closeButton = Frames::CloseButton(frame);
    Engine::Layout::Picture("VoucherIcon", body, {0.5f, 0.5f}, {0, -140}, {130, 130},
                            MoneyText::IconOf(MoneyText::Unit::Vouchers));
    popup->valueLabel = Frames::Text("Value", body, {0, 10}, {760, 130}, 84, Frames::kTitleColor);
    // Shrinking without wrapping keeps a large amount on a single line within the 760 wide box.
    popup->valueLabel->overflow = Engine::Label::Overflow::Shrink;
    popup->valueLabel->wrap = false;
    auto* text = frame.description->GetComponent<Engine::RectTransform>();
    text->anchoredPosition = {0, 130};
    text->sizeDelta = {760, 100};
    frame.description->fontSize = 44;
    frame.description->text = "They are in your piggy bank.";
    LocalizeByText(frame.description, "popup.text.");
    return popup;
}

} // namespace

// Returns null when there is no popup factory or it has no canvas; otherwise each call builds a
// new popup.
AdjoeRewardPopup* AdjoeRewardPopup::Open(int32_t i_vouchers)
{
    PopupFactory* factory = PopupFactory::instance();
    if (!factory || !factory->canvas) return nullptr;
    AdjoeRewardPopup* popup = Build(factory->canvas->gameObject());
    popup->Initialize(factory->canvas, {}, false);
    if (popup->okAction) {
        // The listener holds a handle, not the raw pointer, so a click that comes after the popup
        // has gone finds null and does nothing.
        const Engine::Handle<AdjoeRewardPopup> self(popup);
        popup->okAction->onClick.AddListener([self] {
            if (AdjoeRewardPopup* shown = self.get()) shown->DisableObject();
        });
    }
    if (popup->moreOffers) {
        const Engine::Handle<AdjoeRewardPopup> self(popup);
        popup->moreOffers->onClick.AddListener([self] {
            AdjoeRewardPopup* shown = self.get();
            if (!shown) return;
            // The offerwall is asked for before the popup is disabled, while the button and its
            // component are still in use.
            if (auto* offerwall = shown->moreOffers->gameObject()->GetComponent<CallAdjoeOfferWall>())
                offerwall->OnContact();
            shown->DisableObject();
        });
    }
    popup->SetValue(i_vouchers);
    return popup;
}

void AdjoeRewardPopup::CleanUp()
{
    SimplePopupBehaviour::CleanUp();
    // This button belongs to this class and got its listener in Open, so it is cleared here.
    if (moreOffers) moreOffers->onClick.RemoveAllListeners();
}

void AdjoeRewardPopup::SetValue(int32_t i_vouchers)
{
    if (valueLabel)
        valueLabel->text = "+" + MoneyText::Say("offerwall.reward_vouchers", "%1 vouchers", MoneyText::Vouchers(i_vouchers));
}

void AdjoeRewardAnnouncer::OnEnable()
{
    AdjoeManager* adjoe = AdjoeManager::instance();
    if (!adjoe) return;
    adjoe->OnOfferwallOpened.Register({this, &AdjoeRewardAnnouncer::OnOfferwallOpened});
    adjoe->OnAdjoePayoutClaimedDelegate.Register({this, &AdjoeRewardAnnouncer::OnVouchersClaimed});
    // Remembered so that OnDisable unregisters only what was registered; when no manager existed
    // here, it has nothing to undo.
    registered = true;
}

void AdjoeRewardAnnouncer::OnDisable()
{
    if (!registered) return;
    registered = false;
    if (AdjoeManager* adjoe = AdjoeManager::instance()) {
        adjoe->OnOfferwallOpened.Unregister({this, &AdjoeRewardAnnouncer::OnOfferwallOpened});
        adjoe->OnAdjoePayoutClaimedDelegate.Unregister({this, &AdjoeRewardAnnouncer::OnVouchersClaimed});
    }
}

void AdjoeRewardAnnouncer::OnOfferwallOpened()
{
    visitOpen = true;
}

void AdjoeRewardAnnouncer::OnVouchersClaimed(int i_vouchers)
{
    // Only the first collection after an opening counts for that visit; later polls without a new
    // visit stay silent. The sum is kept apart from the routine: if 30 are waiting to be announced
    // and a second visit brings 20, the running routine shows one popup with 50.
    if (!visitOpen || i_vouchers <= 0) return;
    visitOpen = false;
    collected += i_vouchers;
    if (!announcing.IsRunning()) announcing = StartCoroutine(Announce());
}

Engine::Routine AdjoeRewardAnnouncer::Announce()
{
    // One frame first, so a landing told of the same collection has begun; and not over the offerwall.
    co_await Engine::NextFrame();
    // The existence test ends the wait if the manager goes, instead of holding the announcement
    // for ever.
    const auto offerwallOpen = [] { return AdjoeManager::exists() && AdjoeManager::instance()->offerwallShown(); };
    co_await Engine::WaitWhile(offerwallOpen);
    if (holdWhile) co_await Engine::WaitWhile(holdWhile);
    // Read after the waits, so that it includes what arrived during them, and cleared so that the
    // next announcement starts from zero.
    const int32_t vouchers = collected;
    collected = 0;
    AdjoeRewardPopup::Open(vouchers);
}

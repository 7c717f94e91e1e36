/*
 * Builds the ads' popups and tells the popup factory how to make and show them. Registration files
 * one entry per popup kind. For the two templates the entry hands the factory a builder function,
 * while for the three residents it builds the popup under the factory's own object and places it
 * there. When a resident is shown, ShowFromFactory activates it, refreshes its content where that
 * can change, and wires its buttons afresh.
 */
#include "ads/ad_popup_layouts.h"

#include "ads/ad_popups.h"
#include "ads/ad_template_popups.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "ui/localized_text.h"
#include "ui/popup_factory.h"
#include "ui/popup_frames.h"
#include "ui/popup_layout_registry.h"

namespace {

using namespace Engine;
using namespace PopupFrames;

// Showing again never stacks handlers: the button's listeners are all removed, the one named added.
void Replace(Button* i_button, std::function<void()> i_listener)
{
    // A popup without this button is left alone.
    if (!i_button) return;
    i_button->onClick.RemoveAllListeners();
    i_button->onClick.AddListener(std::move(i_listener));
}

BasePopup* PreVideoTemplate(GameObject* i_parent)
{
    const Frame frame = BuildFrame(i_parent, "PreVideoPopup", {"WATCH A VIDEO?", ""});
    auto* popup = YesNo<PreVideoPopupBehaviour>(frame, "WATCH", "NO");
    Attach(popup, frame);
    return popup;
}

BasePopup* AdPlaceholderTemplate(GameObject* i_parent)
{
    const Frame frame = BuildFrame(i_parent, "AdPlaceholder", {"AD", ""});
    // The behaviour is added before the buttons are made, because its finish and closeEarly fields
    // receive them below. The two share one row, 180 to either side of the middle.
    auto* popup = frame.root->AddComponent<AdPlaceholderBehaviour>();
    popup->description = frame.description;
    const float row = ButtonRow(frame);
    popup->finish =
        AnswerButton("FinishButton", frame.panel->gameObject(), {-180, row}, Look::Green, "FINISH");
    popup->closeEarly =
        AnswerButton("CloseEarlyButton", frame.panel->gameObject(), {180, row}, Look::Red, "SKIP");
    Attach(popup, frame);
    return popup;
}

// A coin and a warning over the offer's text, shown while the purse cannot pay the first bet step.
void AddLowCoinsVisual(CashAdsPopup* i_popup)
{
    // Moves the offer's text up and fixes its size to leave room for the warning row beneath it.
    // The description and main panel must already exist.
    auto* text = i_popup->description->GetComponent<RectTransform>();
    text->anchoredPosition = {0, 40};
    text->sizeDelta = {760, 200};
    RectTransform* row =
        Layout::Element("LowCoins", i_popup->mainPanel->gameObject(), {0.5f, 0.5f}, {0, -120}, {600, 80});
    Image* icon =
        Layout::Picture("LowCoinsIcon", row->gameObject(), {0.0f, 0.5f}, {40, 0}, {72, 72}, "art/icons/coin");
    // The picture is decoration, so it must not catch clicks.
    icon->raycastTarget = false;
    Label* warning =
        Text("LowCoinsText", row->gameObject(), {40, 0}, {460, 70}, 48, Color::FromBytes(255, 110, 90));
    warning->text = "LOW ON COINS";
    Localize(warning, "popup.low_coins");
    // The popup keeps the row, the parent of both icon and warning, so one SetActive switches the
    // two together. It starts hidden, and CashAdsPopup::Reset decides at each showing.
    i_popup->lowCoinsVisual = row->gameObject();
    row->gameObject()->SetActive(false);
}

void BuildCashAds(PopupFactory& io_factory)
{
    // These texts are only the starting ones: Reset rewrites the title and description from the
    // purse each time the offer is shown.
    auto* popup =
        ResidentFrame<CashAdsPopup>(io_factory.gameObject(), "CashAdsPopup",
                                    {"OUT OF COINS", "Watch a video to get more coins."}, "WATCH", "NO");
    AddLowCoinsVisual(popup);
    io_factory.cashAdsPopup = popup;
    io_factory.PlaceResident(EPopupKind::CashAds, popup);
}

void BuildAdDenial(PopupFactory& io_factory)
{
    // With no second caption the popup has a single answer, and ShowFromFactory wires only
    // yesAction.
    auto* popup = ResidentFrame<AdDenialPopup>(
        io_factory.gameObject(), "AdDenialPopup",
        {"NO VIDEO", "There is no video to watch right now. Try again later."}, "OK", nullptr);
    io_factory.adDenialPopup = popup;
    io_factory.PlaceResident(EPopupKind::AdDenial, popup);
}

void BuildAdRewardsCoin(PopupFactory& io_factory)
{
    // The description starts empty because the amount is known only when Reset reads it.
    auto* popup = ResidentFrame<AdRewardsCoinPopup>(io_factory.gameObject(), "AdRewardsCoinPopup",
                                                    {"REWARD", ""}, "COLLECT", nullptr);
    io_factory.adRewardsCoinPopup = popup;
    io_factory.PlaceResident(EPopupKind::AdRewardsCoin, popup);
}

// Registered before main(), so any factory built in this program has the ads' popups.
[[maybe_unused]] const bool registered = (RegisterAdPopupLayouts(), true);

} // namespace

void RegisterAdPopupLayouts()
{
    // Only the function is stored here, so no popup object is created until the factory calls it.
    // The resident entries further down build theirs as soon as they run.
    PopupLayoutRegistry::Register(EPopupKind::PreVideo, [](PopupFactory& io_factory) {
        io_factory.PreVideoPopupRef = PreVideoTemplate;
    });
    PopupLayoutRegistry::Register(EPopupKind::AdPlaceholder, [](PopupFactory& io_factory) {
        io_factory.AdPlaceholderRef = AdPlaceholderTemplate;
    });
    PopupLayoutRegistry::Register(EPopupKind::CashAds, BuildCashAds);
    PopupLayoutRegistry::Register(EPopupKind::AdDenial, BuildAdDenial);
    PopupLayoutRegistry::Register(EPopupKind::AdRewardsCoin, BuildAdRewardsCoin);
}

// --- how the factory shows the ads' residents ---

void CashAdsPopup::ShowFromFactory()
{
    gameObject()->SetActive(true);
    Reset();
    Replace(yesAction, [this] { WatchAdForCash(); });
    Replace(noAction, [this] { Close(); });
    // The back button does what NO does, closing the offer without starting a video.
    backButton = noAction;
}

// Needs no Reset call, since its text does not depend on the purse or the sheets.
void AdDenialPopup::ShowFromFactory()
{
    gameObject()->SetActive(true);
    Replace(yesAction, [this] { Close(); });
    backButton = yesAction;
}

void AdRewardsCoinPopup::ShowFromFactory()
{
    gameObject()->SetActive(true);
    // This call also pays the reward, so it must run exactly once per showing. Closing the popup
    // pays nothing.
    Reset();
    Replace(yesAction, [this] { Close(); });
    backButton = yesAction;
}

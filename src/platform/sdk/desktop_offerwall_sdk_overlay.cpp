#include "platform/sdk/desktop_offerwall_sdk_overlay.h"

#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "platform/sdk/desktop_offerwall_sdk.h"

#include <string>

namespace Platform {

namespace {

using namespace Engine;

// The stand-in vendor's own colours, so nobody takes its screens for the game's.
const Color kBackdrop = Color::FromBytes(8, 20, 34, 235);
const Color kHeading = Color::FromBytes(120, 220, 255);
const Color kBody = Color::FromBytes(230, 240, 250);
const Color kMuted = Color::FromBytes(150, 175, 195);

// Place() pins the pivot to the anchor: with the top-middle anchor used here, positions are top edges.
using Layout::Element;

// Positions are in the parent's space: x from its middle, y down from its top edge to the top of
// the text.
Label* Text(const char* i_name, GameObject* i_parent, Vec2 i_position, Vec2 i_size, float i_fontSize,
            Color i_color, std::string i_text, HorizontalAlign i_align = HorizontalAlign::Center)
{
    return Layout::Text(i_name, i_parent, {0.5f, 0.0f}, i_position, i_size,
                        {.fontSize = i_fontSize,
                         .color = i_color,
                         .font = Assets::kDefaultFont,
                         .minFontSize = 24,
                         .alignment = i_align},
                        std::move(i_text));
}

// The red button has no pressed picture, so its pressedSprite is null.
Button* PressButton(const char* i_name, GameObject* i_parent, Vec2 i_position, Vec2 i_size, bool i_green,
                    const char* i_caption)
{
    Button* button = Layout::ButtonAt(i_name, i_parent, {0.5f, 0.0f}, i_position, i_size,
                                      {.sprite = i_green ? "art/ui/button_green" : "art/ui/button_red",
                                       .pressedSprite = i_green ? "art/ui/button_green_pressed" : nullptr,
                                       .disabledSprite = "art/ui/button_disabled"});
    RectTransform* caption = Layout::Element("Caption", button->gameObject());
    caption->Stretch(12, 8, 12, 12);
    Layout::AddText(caption->gameObject(), {.fontSize = 44, .minFontSize = 20}, i_caption);
    return button;
}

// The full-screen canvas with its backdrop (which takes every press meant for the game) and the panel.
GameObject* Screen(const char* i_name, const char* i_title, Vec2 i_panelSize, GameObject** o_panel)
{
    GameObject* root = GameObject::Create(i_name);
    root->AddComponent<RectTransform>()->Stretch();
    root->AddComponent<Canvas>()->sortingOrder = DesktopOfferwallSdkOverlay::canvasSortingOrder;
    DontDestroyOnLoad(root);
    RectTransform* backdrop = Layout::Element("Backdrop", root);
    backdrop->Stretch();
    Layout::AddFill(backdrop->gameObject(), kBackdrop);
    RectTransform* panel =
        Layout::Panel("Panel", root, {0.5f, 0.5f}, {0, 0}, i_panelSize, "art/ui/panel_dark", 64);
    *o_panel = panel->gameObject();
    // The title ends at 60 + 96 = 156, just above the vendor line at 160; both leave 100 free on
    // either side of the panel.
    Text("Title", *o_panel, {0, 60}, {i_panelSize.x - 200, 96}, 68, kHeading, i_title);
    Text("Vendor", *o_panel, {0, 160}, {i_panelSize.x - 200, 50}, 30, kMuted,
         "desktop offerwall (stand-in vendor)");
    return root;
}

std::string OfferTerms(const DesktopOffer& i_offer)
{
    // The cast cuts fractions off: 12.5 s would read "Play 12 s". The first default offer reads
    // "Play 10 s  -  2000 vouchers".
    return "Play " + std::to_string(static_cast<int>(i_offer.playSeconds)) + " s  -  " +
           std::to_string(i_offer.vouchers) + " vouchers";
}

} // namespace

// Builds the terms and the offer list in the same area of the panel and shows one of them,
// depending on whether the terms were already accepted. The SDK object remembers that, so a later
// opening goes straight to the offers.
DesktopOfferwallSdkOverlay* DesktopOfferwallSdkOverlay::BuildOfferwall(DesktopOfferwallSdk& i_sdk)
{
    const std::vector<DesktopOffer>& offers = i_sdk.settings().offers;
    // Each offer adds a 250 high row to a fixed 520 for heading and close button. Three offers
    // give 1270: the list runs from 250 to 1000 and the close button from 1100 to 1216.
    const Vec2 panelSize{960, 520 + 250.0f * static_cast<float>(offers.size())};
    GameObject* panel = nullptr;
    GameObject* root = Screen("DesktopOfferwall", "Play & Earn", panelSize, &panel);
    auto* self = root->AddComponent<DesktopOfferwallSdkOverlay>();
    self->sdk = &i_sdk;

    self->closeButton = PressButton("CloseButton", panel, {0, panelSize.y - 170}, {360, 116}, false, "CLOSE");
    // The listeners hold a bare self; the buttons sit under the same root as this component.
    self->closeButton->onClick.AddListener([self] { self->Close(); });

    auto* terms = Element("Terms", panel, {0.5f, 0.0f}, {0, 260}, {panelSize.x - 120, 360});
    self->termsGroup = terms->gameObject();
    Text("Text", self->termsGroup, {0, 40}, {panelSize.x - 160, 180}, 40, kBody,
         "Offers pay for the time you play them. To take part, accept the offerwall's terms of use.");
    self->acceptButton = PressButton("AcceptButton", self->termsGroup, {0, 240}, {420, 116}, true, "ACCEPT");
    self->acceptButton->onClick.AddListener([self] {
        self->sdk->AcceptTerms();
        self->ShowOffers();
    });

    auto* list = Element("Offers", panel, {0.5f, 0.0f}, {0, 250},
                         {panelSize.x - 80, 250.0f * static_cast<float>(offers.size())});
    self->offersGroup = list->gameObject();
    // Rows start at 15, 265, 515 and so on; each is 220 high, which leaves 30 between them. Labels
    // and buttons are added in the order of the offers, so one index finds the offer, its status
    // label and its button.
    for (std::size_t i = 0; i < offers.size(); ++i) {
        auto* row = Element("Offer", self->offersGroup, {0.5f, 0.0f},
                            {0, 15 + 250.0f * static_cast<float>(i)}, {panelSize.x - 100, 220});
        Layout::AddSliced(row->gameObject(), "art/ui/panel", 64);
        // The row's left edge, measured from its middle. For a 960 panel the row is 860 wide and
        // left is -430: the 480 wide texts, centred at -130, span -370 to 110, and the play
        // button, centred at 270, spans 140 to 400.
        const float left = -(panelSize.x - 100) / 2;
        Text("Name", row->gameObject(), {left + 300, 30}, {480, 64}, 48, Color::White(), offers[i].name,
             HorizontalAlign::Left);
        Text("Terms", row->gameObject(), {left + 300, 100}, {480, 48}, 34, kHeading, OfferTerms(offers[i]),
             HorizontalAlign::Left);
        self->statusLabels.push_back(Text("Status", row->gameObject(), {left + 300, 152}, {480, 40}, 30,
                                          kMuted, "", HorizontalAlign::Left));
        Button* play = PressButton("PlayButton", row->gameObject(), {(panelSize.x - 100) / 2 - 160, 55},
                                   {260, 110}, true, "PLAY");
        const int index = static_cast<int>(i);
        play->onClick.AddListener([self, index] { self->Play(index); });
        self->playButtons.push_back(play);
    }
    // Both groups were created active, so either branch has to hide one.
    if (i_sdk.termsAccepted())
        self->ShowOffers();
    else
        self->offersGroup->SetActive(false);
    return self;
}

// Builds the face check, where the player picks the outcome by button; there is no real camera.
// The groups and lists of the offerwall stay empty here.
DesktopOfferwallSdkOverlay* DesktopOfferwallSdkOverlay::BuildFaceCheck(DesktopOfferwallSdk& i_sdk)
{
    const Vec2 panelSize{900, 1280};
    GameObject* panel = nullptr;
    GameObject* root = Screen("DesktopFaceCheck", "Identity check", panelSize, &panel);
    auto* self = root->AddComponent<DesktopOfferwallSdkOverlay>();
    self->sdk = &i_sdk;
    self->faceCheck = true;

    auto* camera = Element("Camera", panel, {0.5f, 0.0f}, {0, 240}, {520, 520});
    Layout::AddFill(camera->gameObject(), Color::FromBytes(30, 50, 70));
    Text("Hint", camera->gameObject(), {0, 230}, {480, 60}, 36, kMuted, "camera (stand-in)");
    Text("Text", panel, {0, 800}, {panelSize.x - 140, 100}, 40, kBody,
         "Look into the camera and hold still.");

    self->verifyButton = PressButton("VerifyButton", panel, {0, 940}, {460, 110}, true, "VERIFY");
    self->lookAwayButton = PressButton("LookAwayButton", panel, {-200, 1090}, {360, 100}, false, "LOOK AWAY");
    self->cancelButton = PressButton("CancelButton", panel, {200, 1090}, {360, 100}, false, "CANCEL");
    using FaceCheck = DesktopOfferwallSdk::FaceCheck;
    // Must follow the three assignments above, since the pairs copy the button pointers.
    for (auto [button, result] : {std::pair{self->verifyButton, FaceCheck::Passed},
                                  std::pair{self->lookAwayButton, FaceCheck::LookedAway},
                                  std::pair{self->cancelButton, FaceCheck::Cancelled}})
        button->onClick.AddListener([self, result = result] {
            // Read into a local before Close, which destroys this overlay, so that the result can
            // be handed over without going through self again.
            DesktopOfferwallSdk* owner = self->sdk;
            self->Close();
            owner->FinishFaceCheck(result);
        });
    return self;
}

void DesktopOfferwallSdkOverlay::ShowOffers()
{
    // Hides the terms and shows the list; it serves both the accept button and an opening with the
    // terms already accepted.
    if (termsGroup) termsGroup->SetActive(false);
    if (offersGroup) offersGroup->SetActive(true);
}

void DesktopOfferwallSdkOverlay::Play(int i_offer)
{
    // One play at a time; playing is -1 when none runs. An index outside the list is ignored.
    if (playing >= 0 || i_offer < 0 || i_offer >= static_cast<int>(playButtons.size())) return;
    playing = i_offer;
    played = 0;
    // All buttons are locked, the pressed one included, until Update ends the play.
    for (Button* button : playButtons)
        button->interactable = false;
}

// Counts the running play and reports it when its time is up. A play cut short by closing the
// screen earns nothing, because the report is made here and nowhere else.
void DesktopOfferwallSdkOverlay::Update()
{
    if (playing < 0 || !sdk) return;
    const DesktopOffer& offer = sdk->settings().offers[static_cast<std::size_t>(playing)];
    // Real time: the other app is played while the game stands still.
    played += Time::unscaledDeltaTime();
    Label* status = statusLabels[static_cast<std::size_t>(playing)];
    if (played < offer.playSeconds) {
        // Rounded so that the count never shows 0: with 10 s to play and 3.4 s played, 6.6 remain
        // and it says 7; in the last second it says 1.
        status->text =
            "Playing... " + std::to_string(static_cast<int>(offer.playSeconds - played) + 1) + " s left";
        return;
    }
    status->text = "Played: " + std::to_string(offer.vouchers) + " vouchers on their way";
    // Cleared before the report: ReportPlaytime calls the listener straight away, and by then the
    // overlay is ready for another play. It also keeps the next frame from reporting the same play
    // twice.
    playing = -1;
    for (Button* button : playButtons)
        button->interactable = true;
    // played is usually a little over the offer's time, since it grows by whole frames;
    // ReportPlaytime rounds it down to seconds.
    sdk->ReportPlaytime(offer, played);
}

void DesktopOfferwallSdkOverlay::Close()
{
    Destroy(gameObject());
    // Only the offer list announces its closing to the listener; a face check ends through
    // FinishFaceCheck instead.
    if (!faceCheck && sdk) sdk->OfferwallClosed();
}

void DesktopOfferwallSdkOverlay::OnBack()
{
    // Going back acts as a click on the cancel or close button, so it takes the same path: on the
    // face check it gives the Cancelled result and does not merely hide the screen.
    if (Engine::Button* button = faceCheck ? cancelButton : closeButton) button->OnPointerClick({});
}

} // namespace Platform

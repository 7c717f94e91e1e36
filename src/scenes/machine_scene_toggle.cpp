// The slot screen's machine toggle (the main machine or the bonus reel beside SPIN), its one no-ad panel,
// and the extra-spin offer that follows a big win.
#include "ads/ads_manager.h"
#include "core/game_settings.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"
#include "scenes/machine_scene.h"
#include "scenes/scene_ui.h"
#include "slot/controls/slot_controls.h"
#include "slot/controls/spin_button.h"
#include "slot/screen/extra_spin_window.h"
#include "slot/screen/slot_machine_toggle.h"
#include "slot/screen/slot_ui_controller.h"
#include "slot/slot_controller.h"
#include "slot/win/victory_effect.h"
#include "ui/button_sound.h"
#include "ui/localized_text.h"
#include "ui/simple_popup.h"

using namespace Engine;
using namespace SceneUi;

namespace {

// Used for the rim round the bonus reel.
const Color kGold = Color::FromBytes(255, 214, 80);
const Color kTitleGold = Color::FromBytes(255, 229, 138);
const Color kText = Color::FromBytes(235, 225, 255);
// Backs the popups; the dimming of the main reels has its own, lighter value of 0.6.
const Color kDim = Color(0.02f, 0.0f, 0.06f, 0.78f);

// A big win on a screen whose automatic spins were stopped (by a tap, a refused bet, an ad) offers to go on
// with them for a video. Only then: the reward resumes a run, and without one it would pay nothing. Once
// per stopped run: the next offer waits until automatic spins have run again.
class ExtraSpinAfterBigWin : public Component
{
public:
    // Set by BuildExtraSpinWindow. While it is null, wins are still tracked but nothing is
    // offered.
    Vantor::ExtraSpinWindow* window = nullptr;

protected:
    void LateUpdate() override
    {
        const GameSettings* settings = GameSettings::instance();
        const Vantor::SlotControls* controls = settings ? settings->scControls : nullptr;
        // Running automatic spins rearm the offer, so the next stop can bring one again.
        if (controls && controls->Auto()) offeredForThisStop = false;
        const Vantor::VictoryEffectController* victory = Vantor::VictoryEffectController::instance();
        const bool shown = victory && victory->isVictoryShown;
        // Acts only on the frame where the win appears, and only if a run was stopped and no free
        // spin is pending. For example, a run is stopped and a big win shows: the window opens
        // once. A second big win before automatic spins run again finds offeredForThisStop set and
        // opens nothing. A win that appeared while the run was still going brings no offer if the
        // run stops during it, because wasShown is already true.
        if (shown && !wasShown && window && !offeredForThisStop && controls && controls->lastAutoValue &&
            !controls->Auto() && !controls->HasFreeSpin()) {
            offeredForThisStop = true;
            window->ShowWindow();
        }
        // Updated on every frame, whether or not an offer was made; otherwise a win still on
        // screen would count as new later.
        wasShown = shown;
    }

private:
    bool wasShown = false;
    // Set when the offer is made and cleared as soon as automatic spins are seen running.
    bool offeredForThisStop = false;
};

// The dim backdrop over the whole canvas, which also keeps taps from the screen under a panel.
GameObject* Backdrop(Scene& i_scene, GameObject* i_parent)
{
    RectTransform* rect = nullptr;
    GameObject* backdrop = UiObject(i_scene, "Backdrop", i_parent, &rect);
    rect->Stretch();
    // Lets the fill reach over the whole canvas, not just the area of its parent.
    rect->coversCanvas = true;
    // The decorative fills below turn raycastTarget off; this one leaves it alone, because it is
    // here to catch taps. It has to be made before the panel, so that it lies under the panel's
    // buttons.
    Layout::AddFill(backdrop, kDim);
    return backdrop;
}

RectTransform* PanelPlate(Scene& i_scene, GameObject* i_parent, Vec2 i_size)
{
    // Returns the rect so that a caller can use it as the panel or take its object as the parent
    // for content, which is then placed from the plate's top edge.
    RectTransform* rect = nullptr;
    UiObject(i_scene, "Panel", i_parent, &rect);
    rect->Place({0.5f, 0.5f}, {0, 0}, i_size);
    Image* plate = AddImage(rect->gameObject(), "art/ui/panel");
    plate->type = Image::Type::Sliced;
    plate->border = {64, 64, 64, 64};
    return rect;
}

Label* LocalizedLabel(Scene& i_scene, const char* i_name, GameObject* i_parent, Vec2 i_position, Vec2 i_size,
                      float i_fontSize, Color i_color, const char* i_english, const char* i_id)
{
    Label* label = AddLabel(i_scene, i_name, i_parent, {0.5f, 0.0f}, i_position, i_size, i_fontSize, i_color);
    // The English text is set before Localize attaches the id under which the translation is
    // looked up.
    label->text = i_english;
    Localize(label, i_id);
    return label;
}

Vantor::SlotUIController* BuildNoAdPanel(Scene& i_scene, GameObject* i_popups)
{
    RectTransform* rect = nullptr;
    GameObject* root = UiObject(i_scene, "NoAdPanel", i_popups, &rect);
    rect->Stretch();
    auto* popup = root->AddComponent<SimplePopup>();
    // SimplePopup gets backdrop and plate separately, and both are children of the root it sits
    // on.
    popup->overlay = Backdrop(i_scene, root);

    // The rows from the top of the plate: title 64 to 154, text 184 to 384, button 430 to 550 of
    // 640. A longer text needs the button and the height moved too.
    constexpr Vec2 kSize{800, 640};
    popup->panel = PanelPlate(i_scene, root, kSize);
    GameObject* panel = popup->panel->gameObject();
    LocalizedLabel(i_scene, "Title", panel, {0, 64}, {640, 90}, 64, kTitleGold, "NO VIDEO", "popup.title.NO VIDEO");
    LocalizedLabel(i_scene, "Description", panel, {0, 184}, {680, 200}, 44, kText,
                   "There is no video to watch right now. Try again later.",
                   "popup.text.There is no video to watch right now. Try again later.");
    Button* ok = AddButton(i_scene, "NoAdOkButton", panel, {0.5f, 0.0f}, {0, 430}, {340, 120},
                           "art/ui/button_green", "art/ui/button_green_pressed", "OK", 48);
    Localize(ok->gameObject()->GetComponentInChildren<Label>(), "popup.button.OK");
    ok->gameObject()->AddComponent<ButtonSound>();
    ok->onClick.AddListener([popup] { popup->ClosePanel(); });

    // The controller has an object of its own in the scene, outside the popup canvas, and reaches
    // the panel through noAdPanel.
    auto* ui = i_scene.CreateObject("SlotUIController")->AddComponent<Vantor::SlotUIController>();
    ui->noAdPanel = popup;
    return ui;
}

void BuildExtraSpinWindow(const MachineScreen& i_screen, GameObject* i_popups)
{
    Scene& scene = *i_screen.scene;
    RectTransform* rect = nullptr;
    // The window's routine runs on the root, which stays active while the panel under it is hidden.
    GameObject* root = UiObject(scene, "ExtraSpinWindow", i_popups, &rect);
    rect->Stretch();
    auto* window = root->AddComponent<Vantor::ExtraSpinWindow>();
    // Backdrop and plate both hang under this object, so showing or hiding it switches the dimming
    // and the panel together.
    window->panelToShow = UiObject(scene, "ExtraSpinPanel", root, &rect);
    rect->Stretch();
    Backdrop(scene, window->panelToShow);

    // The rows: title 64 to 154, glow 150 to 550, picture 200 to 500, text 530 to 680, button 730
    // to 860 of 1000. Glow and picture share the middle at 350.
    constexpr Vec2 kSize{860, 1000};
    GameObject* panel = PanelPlate(scene, window->panelToShow, kSize)->gameObject();
    LocalizedLabel(scene, "Title", panel, {0, 64}, {600, 90}, 64, kTitleGold, "EXTRA SPINS", "extra_spins.title");
    // The name comes from the window class, so both sides keep using the same one. The button is
    // anchored to the plate's top-right corner, 26 units in from each edge.
    window->closeButton = Layout::ButtonAt(Vantor::ExtraSpinWindow::closeButtonName, panel, {1.0f, 0.0f}, {-26, 26}, {96, 108},
                                           {.sprite = "art/ui/close"});
    window->closeButton->gameObject()->AddComponent<ButtonSound>();

    // What the video gives: the spin button in automatic mode, in a glow.
    UiObject(scene, "Glow", panel, &rect);
    rect->Place({0.5f, 0.0f}, {0, 150}, {400, 400});
    Image* glow = AddImage(rect->gameObject(), "art/ui/glow");
    glow->color = Color::FromBytes(255, 214, 80, 210);
    glow->raycastTarget = false;
    UiObject(scene, "Picture", panel, &rect);
    rect->Place({0.5f, 0.0f}, {0, 200}, {300, 300});
    GameObject* picture = rect->gameObject();
    AddImage(picture, "art/ui/button_spin")->raycastTarget = false;
    // A child of the picture, so the word stays centred on the button image if that moves.
    Label* autoCaption = AddLabel(scene, "AutoCaption", picture, {0.5f, 0.5f}, {0, -4}, {240, 100}, 72,
                                  Color::White());
    autoCaption->text = "AUTO";
    Localize(autoCaption, "machine.auto");

    LocalizedLabel(scene, "Description", panel, {0, 530}, {740, 150}, 42, kText,
                   "Watch a video and your automatic spins start again.", "extra_spins.text");
    window->GetExtraSpinButton = AddButton(scene, "ExtraSpinButton", panel, {0.5f, 0.0f}, {0, 730}, {460, 130},
                                           "art/ui/button_green", "art/ui/button_green_pressed", "WATCH VIDEO", 46);
    Localize(window->GetExtraSpinButton->gameObject()->GetComponentInChildren<Label>(), "extra_spins.watch");
    window->GetExtraSpinButton->gameObject()->AddComponent<ButtonSound>();

    // The ads manager is looked up when the video is asked for, not during the build. Without one
    // the answer is false and both callbacks are dropped uncalled, so the window must not wait for
    // them.
    window->requestRewardedAd = [](std::function<void()> i_closed, std::function<void()> i_rewarded) {
        return AdsManager::exists() && AdsManager::instance()->RequestRewardedAd(std::move(i_closed),
                                                                                 std::move(i_rewarded));
    };
    window->showBanner = [] {
        if (AdsManager::exists()) AdsManager::instance()->ShowBanner();
    };
    // The watcher sits on the root as well: on the hidden panel it could not run to open it.
    root->AddComponent<ExtraSpinAfterBigWin>()->window = window;
}

// While the bonus reel holds the controls: a gold rim round it, and the main machine's reels dimmed.
GameObject* BuildBonusHighlight(const MachineScreen& i_screen)
{
    // Without a bonus reel box or a reel area there is nothing to mark, and the toggle gets null.
    GameObject* box = i_screen.root->FindChild("BonusReelArea");
    if (!box || !i_screen.reelArea) return nullptr;
    Scene& scene = *i_screen.scene;
    RectTransform* rect = nullptr;
    // In front of the world, where the reels' resting symbols are drawn; under the win amounts.
    GameObject* highlight = UiObject(scene, "BonusActive", nullptr, &rect);
    rect->Stretch();
    // Other canvases of the win show use 4, 5 and 7, so this one stays under all of them.
    highlight->AddComponent<Canvas>()->sortingOrder = 1;
    highlight->AddComponent<SafeAreaFitter>();

    GameObject* dim = UiObject(scene, "MainReelsDim", highlight, &rect);
    const RectTransform* reelArea = i_screen.reelArea->GetComponent<RectTransform>();
    // Moves down by 40 and shrinks by 80, which insets the dimming by 40 on each side: a width of
    // 900 becomes 820. The position is copied as it is, so the reel area must be anchored at the
    // top centre as well.
    rect->Place({0.5f, 0.0f}, reelArea->anchoredPosition + Vec2{0, 40}, reelArea->sizeDelta - Vec2{80, 80});
    Layout::AddFill(dim, Color(0.02f, 0.0f, 0.06f, 0.6f))->raycastTarget = false;

    const RectTransform* boxRect = box->GetComponent<RectTransform>();
    constexpr float kRim = 10;
    // The rim lies outside the box. A box at {20, 1500} of 200 by 240 gives at = {10, 1490} and
    // size = {220, 260}. The right bar then starts at 10 + 220 - 10 = 220 and the bottom bar at
    // 1490 + 260 - 10 = 1740, exactly the box's edges. Values are read once, so the box has to be
    // in its final place by now.
    const Vec2 at = boxRect->anchoredPosition - Vec2{kRim, kRim};
    const Vec2 size = boxRect->sizeDelta + Vec2{2 * kRim, 2 * kRim};
    const struct
    {
        const char* name;
        Vec2 position;
        Vec2 size;
    } sides[] = {
        {"RimTop", at, {size.x, kRim}},
        {"RimBottom", at + Vec2{0, size.y - kRim}, {size.x, kRim}},
        {"RimLeft", at, {kRim, size.y}},
        {"RimRight", at + Vec2{size.x - kRim, 0}, {kRim, size.y}},
    };
    for (const auto& side : sides) {
        GameObject* bar = UiObject(scene, side.name, highlight, &rect);
        rect->Place({0.0f, 0.0f}, side.position, side.size);
        Layout::AddFill(bar, kGold)->raycastTarget = false;
    }
    // Starts hidden; the toggle receives it as bonusHighlight.
    highlight->SetActive(false);
    return highlight;
}

} // namespace

void BuildMachineToggle(const MachineScreen& i_screen, GameObject* i_popups)
{
    auto* toggle = i_screen.scene->CreateObject("SlotMachineToggle")->AddComponent<Vantor::SlotMachineToggle>();
    toggle->mainSlotController = i_screen.controller;
    toggle->bonusSlotController = i_screen.bonus;
    // The spin button is found by name, so it has to be built before the toggle; if it is not
    // found, spinButton keeps its default.
    if (GameObject* spin = i_screen.root->FindChild("SpinButton"))
        toggle->spinButton = spin->GetComponent<Vantor::SpinButtonBehavior>();
    // A machine without a bonus reel gets no highlight.
    if (i_screen.bonus) toggle->bonusHighlight = BuildBonusHighlight(i_screen);

    BuildExtraSpinWindow(i_screen, i_popups);
    // Last on the popup canvas: it opens over the offers that ask for it.
    BuildNoAdPanel(*i_screen.scene, i_popups);
}

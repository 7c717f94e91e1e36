// The top bar, the controls under the machine and the bonus reel beside the spin button.
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "payout/balance_labels.h"
#include "payout/payouts_status_button.h"
#include "payout/top_popup_buttons.h"
#include "scenes/machine_scene.h"
#include "scenes/scene_ui.h"
#include "slot/controls/bonus_spin_offer.h"
#include "slot/controls/gui_controller.h"
#include "slot/controls/level_gui_controller.h"
#include "slot/controls/slot_control_buttons.h"
#include "slot/controls/slot_labels.h"
#include "slot/controls/spin_button.h"
#include "slot/reels/reel_cylinder_view.h"
#include "slot/slot_controller.h"
#include "slot/win/win_labels.h"
#include "ui/localized_text.h"
#include "ui/money_info_popup.h"
#include "ui/money_text.h"
#include "ui/popup_factory.h"

namespace {

using namespace Engine;
using SceneUi::AddButton;
using SceneUi::AddImage;
using SceneUi::AddLabel;
using SceneUi::UiObject;

const Color kGold = Color::FromBytes(255, 229, 138);
const Color kPale = Color::FromBytes(235, 225, 255);

// Leaves for the other machine only while this one stands still: a bet taken must be paid here.
class SwitchMachine : public Component
{
public:
    // BuildTopBar sets these right after AddComponent, and Start needs the button by the time it
    // runs. The bonus slot stays null on a machine without a bonus reel.
    Button* button = nullptr;
    Vantor::SlotController* controller = nullptr;
    Vantor::SlotController* bonus = nullptr;
    // The SceneIndex of the other machine as a plain number, the form LoadScene is given.
    int scene = 0;

protected:
    void Start() override
    {
        // The listener keeps a bare pointer to this component, so the button must not outlive it;
        // both belong to the same screen root.
        if (button)
            button->onClick.AddListener([this] {
                // Asked again at the tap, because the button's state dates from the last Update
                // and a spin or a popup may have started since.
                if (CanLeave()) SceneManager::LoadScene(scene);
            });
    }
    void Update() override
    {
        // Polled rather than driven by events, so the button follows spins, automatic spins, free
        // spins and popups without subscribing to each of them.
        if (button) button->interactable = CanLeave();
    }

private:
    bool CanLeave() const
    {
        // A slot that is not there counts as still. One that is there must have its reels stopped,
        // automatic spins off and no free spin left: between two automatic spins the reels may
        // stand, yet Auto() still holds the player here.
        const auto still = [](const Vantor::SlotController* i_slot) {
            return !i_slot ||
                   (!i_slot->slotsRunned() && !i_slot->controls.Auto() && !i_slot->controls.HasFreeSpin());
        };
        return still(controller) && still(bonus) && Vantor::SlotGuiController::NoPopUp();
    }
};

// Under the top bar: the wallet in cash, the in-game dollars as gems, and the payout list's button.
void BuildWalletRow(Scene& i_scene, GameObject* i_root)
{
    // Shared with the lambda below by reference; each UiObject call points it at the newest
    // object.
    RectTransform* rect = nullptr;
    // Builds one plate with an icon and an amount, and returns the amount's label. Callers reach
    // the plate itself through the label's parent, so the label has to stay a direct child of it.
    const auto pill = [&](const char* i_name, float i_x, float i_width, const char* i_icon) {
        GameObject* object = UiObject(i_scene, i_name, i_root, &rect);
        rect->Place({0.0f, 0.0f}, {i_x, 178}, {i_width, 66});
        Image* plate = AddImage(object, "art/ui/panel_dark");
        plate->type = Image::Type::Sliced;
        plate->border = {64, 64, 64, 64};
        plate->borderScale = 0.3f;
        UiObject(i_scene, "Icon", object, &rect);
        rect->Place({0.0f, 0.5f}, {18, 0}, {54, 54});
        AddImage(rect->gameObject(), i_icon);
        // The text starts at 86, past the icon, and taking 104 off the width leaves 18 free on the
        // right, the same as left of the icon: in the 330 wide wallet it runs from 86 to 312.
        Label* label =
            AddLabel(i_scene, "Amount", object, {0.0f, 0.5f}, {86, 0}, {i_width - 104, 56}, 40, kGold);
        label->alignment = HorizontalAlign::Left;
        return label;
    };
    // The row is packed by hand: the wallet spans 24 to 354, the gems 370 to 600 and the payout
    // button 740 to 1056, so widening one means moving its neighbours.
    Label* wallet = pill("WalletBalance", 24, 330, MoneyText::IconOf(MoneyText::Unit::Cash));
    wallet->gameObject()->AddComponent<WalletBalance>()->dollarText = wallet;
    // The wallet is the dollar button: a tap cashes out, or says how much is still needed.
    auto* topButtons = i_root->AddComponent<TopPopupButtons>();
    // The button sits on the plate, not on the label, so the whole pill with its icon answers the
    // tap.
    auto* cashOut = wallet->gameObject()->parent()->AddComponent<Button>();
    cashOut->onClick.AddListener([topButtons] { topButtons->OnDollarButtonPress(); });
    // The in-game dollars are gems: a score of the reels, never money; a tap says so.
    Label* cash = pill("CashBalance", 370, 230, MoneyText::IconOf(MoneyText::Unit::Gems));
    auto* cashBalance = cash->gameObject()->AddComponent<BalanceScreen>();
    cashBalance->_balanceText = cash;
    cashBalance->isCashBalance = true;
    cash->gameObject()->parent()->AddComponent<Button>()->onClick.AddListener(
        [] { ShowMoneyInfo(MoneyText::Unit::Gems); });

    // As wide as the room beside the cash pill allows, so AUSZAHLUNGEN reads at a readable size.
    Button* payouts = AddButton(i_scene, "PayoutsStatusButton", i_root, {0.0f, 0.0f}, {740, 176}, {316, 70},
                                "art/ui/button_small", nullptr, "PAYOUTS", 30);
    // The caption is the label AddButton made inside the button. Wrapping goes off so that a long
    // translation stays on one line.
    Label* caption = payouts->gameObject()->GetComponentInChildren<Label>();
    caption->wrap = false;
    Localize(caption, "machine.payouts");
    payouts->gameObject()->AddComponent<PayoutsStatus_Button>();
}

// Places a captionless picture button from the screen's top left corner. BuildTopBar reuses it for
// the settings button and scales it down afterwards: 90 by 99 keeps the proportions of 110 by 121.
Button* RoundButton(Scene& i_scene, const char* i_name, GameObject* i_parent, Vec2 i_position,
                    const char* i_sprite)
{
    Button* button = AddButton(i_scene, i_name, i_parent, {0.0f, 0.0f}, i_position, {110, 121}, i_sprite,
                               nullptr, nullptr, 0);
    // No picture of its own for the disabled state; the translucent grey below marks it instead.
    button->disabledSprite = Sprite();
    button->disabledColor = Color(0.5f, 0.5f, 0.55f, 0.6f);
    return button;
}

} // namespace

// Has to run before BuildControls, which picks up the SlotLabels component added here.
// BuildMachineScene later finds SettingsButton and HistoryButton by name and skips a missing one
// without a word, so renaming either leaves a button that does nothing.
void BuildTopBar(const MachineScreen& i_screen)
{
    Scene& scene = *i_screen.scene;
    GameObject* root = i_screen.root;
    RectTransform* rect = nullptr;
    UiObject(scene, "TopBar", root, &rect);
    rect->Place({0.5f, 0.0f}, {0, 0}, {1080, 170});
    AddImage(rect->gameObject(), "art/ui/topbar");
    // The machine scene opens the settings menu from this button once the menu is built.
    RoundButton(scene, "SettingsButton", root, {18, 36}, "art/ui/button_settings")
        ->GetComponent<RectTransform>()
        ->sizeDelta = {90, 99};
    // The coins open the watch-an-ad-for-coins offer.
    GameObject* coinIcon = UiObject(scene, "CoinIcon", root, &rect);
    rect->Place({0.0f, 0.0f}, {120, 38}, {82, 82});
    AddImage(coinIcon, MoneyText::IconOf(MoneyText::Unit::Coins));
    auto* coinsButton = coinIcon->AddComponent<Button>();
    coinsButton->onClick.AddListener([] {
        // Looked up at the tap, not when the screen is built; without a popup factory the tap does
        // nothing.
        if (PopupFactory* factory = PopupFactory::instance()) factory->LaunchAdsForCashPopup();
    });
    UiObject(scene, "CoinsPlus", coinIcon, &rect);
    rect->Place({1.0f, 1.0f}, {8, 6}, {42, 46});
    // The plus lies over the coin's corner; as it takes no touches itself, a tap on it can reach
    // the coin's button.
    AddImage(rect->gameObject(), "art/ui/button_plus")->raycastTarget = false;
    Label* coins = AddLabel(scene, "CoinsLabel", root, {0.0f, 0.0f}, {212, 36}, {256, 86}, 58, kGold);
    coins->alignment = HorizontalAlign::Left;
    // The amount says what coins are; the coin and its plus offer more.
    coins->raycastTarget = true;
    coins->gameObject()->AddComponent<Button>()->onClick.AddListener(
        [] { ShowMoneyInfo(MoneyText::Unit::Coins); });

    Label* level = AddLabel(scene, "LevelLabel", root, {0.0f, 0.0f}, {478, 18}, {248, 60}, 42, kPale);
    GameObject* bar = UiObject(scene, "LevelBar", root, &rect);
    rect->Place({0.0f, 0.0f}, {478, 88}, {248, 44});
    AddImage(bar, "art/ui/bar_frame");
    GameObject* fillObject = UiObject(scene, "LevelFill", bar, &rect);
    // Eight pixels in on each side leaves 232 by 28 of the 248 by 44 frame for the fill.
    rect->Stretch(8, 8, 8, 8);
    Image* fill = AddImage(fillObject, "art/ui/bar_fill");
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillAmount = 0;
    Label* progress =
        AddLabel(scene, "LevelProgressLabel", bar, {0.5f, 0.5f}, {0, -1}, {240, 40}, 28, Color::White());
    // The level controller gets the number, the progress text and the fill together; until it
    // writes to them the bar stands at zero.
    auto* levelGui = root->AddComponent<Vantor::LevelGUIController>();
    levelGui->LevelNumberText = level;
    levelGui->progressText = progress;
    levelGui->progressSlider = fill;

    // The machine scene opens the spin history panel from this button once the panel is built.
    Button* history = AddButton(scene, "HistoryButton", root, {0.0f, 0.0f}, {730, 36}, {166, 96},
                                "art/ui/button_small", nullptr, "HISTORY", 28);
    Button* switchButton = AddButton(scene, "SwitchMachineButton", root, {0.0f, 0.0f}, {900, 36}, {168, 96},
                                     "art/ui/button_small", nullptr, i_screen.layout->switchCaption, 28);
    // Captions may take two lines ("MÁQUINA / 2"), so they stay readable instead of shrinking.
    for (Button* small : {history, switchButton})
        small->gameObject()->GetComponentInChildren<Label>()->GetComponent<RectTransform>()->sizeDelta = {162, 84};
    Localize(history->gameObject()->GetComponentInChildren<Label>(), "machine.history");
    // The key follows the destination, not the current machine: machine 2 leads to MainMenu and so
    // reads switch_to_1, while a layout that leads to Gameplay reads switch_to_2.
    Localize(switchButton->gameObject()->GetComponentInChildren<Label>(),
             i_screen.layout->otherMachineScene == SceneIndex::MainMenu ? "machine.switch_to_1"
                                                                        : "machine.switch_to_2");
    auto* switcher = root->AddComponent<SwitchMachine>();
    switcher->button = switchButton;
    switcher->controller = i_screen.controller;
    switcher->bonus = i_screen.bonus;
    switcher->scene = static_cast<int>(i_screen.layout->otherMachineScene);

    // Only the coins label exists at this point; BuildControls fills in the free spins, automatic
    // spins, bet and lines labels on this same component.
    auto* labels = root->AddComponent<Vantor::SlotLabels>();
    labels->controller = i_screen.controller;
    labels->coinsLabel = coins;
    BuildWalletRow(scene, root);
}

void BuildControls(const MachineScreen& i_screen)
{
    Scene& scene = *i_screen.scene;
    GameObject* root = i_screen.root;
    // Added by BuildTopBar and used below without a null check, so the top bar must already be
    // built on this root.
    auto* labels = root->GetComponent<Vantor::SlotLabels>();
    // The purse counts these up to every win.
    AddLabel(scene, "WinLabel", root, {0.5f, 0.0f}, {0, 1000}, {900, 110}, 90, kGold)
        ->gameObject()
        ->AddComponent<Vantor::WinCoinText>();
    Label* dollarWin = AddLabel(scene, "WinDollarLabel", root, {1.0f, 0.0f}, {-20, 1010}, {250, 90}, 60,
                                Color::FromBytes(120, 235, 140));
    dollarWin->alignment = Engine::HorizontalAlign::Right;
    dollarWin->gameObject()->AddComponent<Vantor::WinDollarText>();
    labels->freeSpinsLabel = AddLabel(scene, "FreeSpinsLabel", root, {0.0f, 0.0f}, {40, 1115}, {480, 64}, 44,
                                      Color::FromBytes(120, 235, 140));
    labels->autoSpinsLabel = AddLabel(scene, "AutoSpinsLabel", root, {0.0f, 0.0f}, {560, 1115}, {480, 64}, 44,
                                      Color::FromBytes(255, 180, 90));

    // Bet on the left, lines on the right, each between its minus and plus.
    auto* buttons = root->AddComponent<Vantor::SlotControlButtons>();
    buttons->controller = i_screen.controller;
    // Both groups are 480 wide and mirror each other on the 1080 layout: bet has its minus at 40
    // to 150, label at 155 to 405 and plus at 410 to 520, and lines repeats that from 560 to 1040.
    buttons->betMinus = RoundButton(scene, "BetMinusButton", root, {40, 1200}, "art/ui/button_minus");
    labels->betLabel = AddLabel(scene, "BetLabel", root, {0.0f, 0.0f}, {155, 1215}, {250, 90}, 48, kPale);
    buttons->betPlus = RoundButton(scene, "BetPlusButton", root, {410, 1200}, "art/ui/button_plus");
    buttons->linesMinus = RoundButton(scene, "LinesMinusButton", root, {560, 1200}, "art/ui/button_minus");
    labels->linesLabel = AddLabel(scene, "LinesLabel", root, {0.0f, 0.0f}, {675, 1215}, {250, 90}, 48, kPale);
    buttons->linesPlus = RoundButton(scene, "LinesPlusButton", root, {930, 1200}, "art/ui/button_plus");
    buttons->maxBet = AddButton(scene, "MaxBetButton", root, {0.0f, 0.0f}, {790, 1545}, {250, 110},
                                "art/ui/button_red", nullptr, "MAX BET", 44);
    Localize(buttons->maxBet->gameObject()->GetComponentInChildren<Label>(), "machine.max_bet");

    RectTransform* rect = nullptr;
    // Round the button: it fills while SPIN is held toward automatic spins.
    GameObject* ring = UiObject(scene, "SpinHoldRing", root, &rect);
    // Shares its centre with the button: 1405 + 195 and 1430 + 170 both give 1600. The ring
    // reaches 25 pixels beyond the button on each side, room for its 22 pixel band, so resizing
    // one means resizing and moving the other.
    rect->Place({0.5f, 0.0f}, {0, 1405}, {390, 390});
    Image* holdRing = AddImage(ring, nullptr);
    holdRing->color = kGold;
    holdRing->type = Image::Type::Filled;
    holdRing->fillMethod = Image::FillMethod::Radial360;
    holdRing->ringWidth = 22;
    // The ring's square covers the button's whole area, so it must not take the press that SPIN is
    // waiting for.
    holdRing->raycastTarget = false;
    // Hidden from the start and handed to the spin behaviour below.
    holdRing->SetEnabled(false);
    GameObject* spin = UiObject(scene, "SpinButton", root, &rect);
    rect->Place({0.5f, 0.0f}, {0, 1430}, {340, 340});
    AddImage(spin, "art/ui/button_spin");
    auto* button = spin->AddComponent<Button>();
    button->pressedSprite = Sprite::Named("art/ui/button_spin_pressed");
    Label* caption =
        AddLabel(scene, "SpinCaption", spin, {0.5f, 0.5f}, {0, -6}, {290, 110}, 78, Color::White());
    caption->text = "SPIN";
    caption->overflow = Label::Overflow::Shrink; // DREHEN is wider than SPIN
    // The behaviour is given everything it works with here: the machine, the button, the caption,
    // the ring and, last, the hint under the button.
    auto* spinBehavior = spin->AddComponent<Vantor::SpinButtonBehavior>();
    spinBehavior->controller = i_screen.controller;
    spinBehavior->button = button;
    spinBehavior->caption = caption;
    spinBehavior->holdRing = holdRing;
    Label* hint = AddLabel(scene, "SpinHint", root, {0.5f, 0.0f}, {0, 1790}, {500, 60}, 40, kPale);
    hint->text = "Hold to AutoSpin";
    hint->overflow = Label::Overflow::Shrink;
    spinBehavior->hintLabel = hint;
}

// Needs a bonus machine: i_screen.bonus is dereferenced without a check, and BuildMachineScene
// calls this only when the layout asked for the bonus reel.
void BuildBonusReel(const MachineScreen& i_screen)
{
    Scene& scene = *i_screen.scene;
    GameObject* root = i_screen.root;
    Label* title = AddLabel(scene, "BonusReelTitle", root, {0.0f, 0.0f}, {30, 1372}, {300, 50}, 34, kGold);
    title->text = "BONUS REEL";
    Localize(title, "machine.bonus_reel");
    RectTransform* rect = nullptr;
    GameObject* box = UiObject(scene, "BonusReelArea", root, &rect);
    // Everything in this corner is centred on x = 180: the box is 80 + 100, the title 30 + 150,
    // the button 50 + 130 and the hint 15 + 165. A new width needs a new x to stay in line.
    rect->Place({0.0f, 0.0f}, {80, 1430}, {200, 200});
    Image* plate = AddImage(box, "art/ui/panel_dark");
    plate->type = Image::Type::Sliced;
    plate->border = {64, 64, 64, 64};
    plate->borderScale = 0.4f;
    plate->raycastTarget = false;
    GameObject* reel = UiObject(scene, "BonusReel", box, &rect);
    rect->Stretch(22, 22, 22, 22);
    auto* view = reel->AddComponent<Vantor::ReelCylinderView>();
    view->artFolder = "art/symbols/bonus";
    // Must come from the definition the bonus controller was made with, which is BonusMachine() in
    // BuildMachineScene as well, so that pictures and reel symbols agree.
    view->iconNames = Vantor::MachineDefinition::BonusMachine().iconNames;
    // The reel groups already exist, made along with the controller; the view only gets pointers
    // to them.
    for (Vantor::SlotGroupBehavior* group : i_screen.bonus->slotGroupsBeh)
        view->reels.push_back(group);
    // The link back from the machine to its view; the screen is const here, but the controller it
    // points to is not.
    i_screen.bonus->view = view;

    Button* spin = AddButton(scene, "BonusSpinButton", root, {0.0f, 0.0f}, {50, 1650}, {260, 100},
                             "art/ui/button_green", "art/ui/button_green_pressed", "BONUS", 40);
    Label* hint = AddLabel(scene, "BonusSpinHint", root, {0.0f, 0.0f}, {15, 1758}, {330, 44}, 28, kPale);
    hint->text = "won by free spins";
    Localize(hint, "machine.bonus_hint");
    // Sits on the root and joins the two machines: it holds the main slot, the bonus slot and the
    // button between them. No click handler is added here, so the button's behaviour is left to
    // this component.
    auto* offer = root->AddComponent<Vantor::BonusSpinOffer>();
    offer->mainSlot = i_screen.controller;
    offer->bonusSlot = i_screen.bonus;
    offer->button = spin;
    offer->caption = spin->gameObject()->GetComponentInChildren<Label>();
}

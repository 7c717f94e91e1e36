// The slot kit's stock screens on the machine screen: the chest a run of paid spins fills, the timed deal
// beside the title, and the seven-day reward list beside it on the other side.
#include "core/game_settings.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "scenes/machine_scene.h"
#include "scenes/scene_ui.h"
#include "slot/controls/gui_controller.h"
#include "slot/slot_controller.h"
#include "slot/slot_events.h"
#include "slot/stock/chest_mini_game.h"
#include "slot/stock/daily_reward_popup.h"
#include "slot/stock/deal_sale.h"
#include "ui/button_sound.h"
#include "ui/localized_text.h"
#include "ui/popup_factory.h"

namespace {

using namespace Engine;
using SceneUi::AddButton;
using SceneUi::AddImage;
using SceneUi::AddLabel;
using SceneUi::UiObject;

// Shared by the chest's ready mark and the captions of the deal and daily buttons.
const Color kStockGold = Color::FromBytes(255, 214, 80);

// The openers honour the screen's interaction switch and wait out a spin, as the other openers do.
bool StockOpenersTakeInput()
{
    // Without a settings object the openers accept taps. With one, interaction must be enabled and
    // no spin may be running.
    const GameSettings* settings = GameSettings::instance();
    return !settings || (settings->isInteractEnabled && !settings->isSpinning);
}

Button* StockButton(Scene& i_scene, const char* i_name, GameObject* i_parent, Vec2 i_position, Vec2 i_size,
                    const char* i_icon)
{
    // The shared look of the three openers. The position is the button's top-left corner, measured
    // from that of the parent.
    Button* button = AddButton(i_scene, i_name, i_parent, {0.0f, 0.0f}, i_position, i_size,
                               "art/ui/panel_dark", nullptr, nullptr, 0);
    Image* plate = button->gameObject()->GetComponent<Image>();
    plate->type = Image::Type::Sliced;
    plate->border = {64, 64, 64, 64};
    plate->borderScale = 0.35f;
    button->gameObject()->AddComponent<ButtonSound>()->soundType = SoundType::TransitionClick;
    // A null icon ends here, leaving a plain plate for the caller to put its captions on.
    if (!i_icon) return button;
    RectTransform* rect = nullptr;
    UiObject(i_scene, "Icon", button->gameObject(), &rect);
    // The icon is a square 8 units lower than the button. For the chest that is 90 - 8 = 82, from
    // 6 to 88 across, so the labels at 96 start 8 units after it.
    rect->Place({0.0f, 0.5f}, {6, 0}, {i_size.y - 8, i_size.y - 8});
    Image* icon = AddImage(rect->gameObject(), i_icon);
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    return button;
}

void BuildChest(const MachineScreen& i_screen, Vantor::SlotEvents* i_events)
{
    Scene& scene = *i_screen.scene;
    // Under the bonus reel (or the pay-table corner), clear of the spin hint.
    Button* button =
        StockButton(scene, "ChestButton", i_screen.root, {20, 1812}, {262, 90}, "art/icons/chest_closed");
    auto* offer = button->gameObject()->AddComponent<Vantor::ChestOffer>();
    offer->controller = i_screen.controller;
    offer->button = button;
    // The progress and the ready mark fill the same rectangle, so only one of them can be readable
    // at a time. That is why the offer gets both.
    offer->progressLabel = AddLabel(scene, "ChestProgress", button->gameObject(), {0.0f, 0.5f}, {96, 0},
                                    {150, 60}, 40, Color::White());
    Label* ready =
        AddLabel(scene, "ChestReady", button->gameObject(), {0.0f, 0.5f}, {96, 0}, {150, 60}, 40, kStockGold);
    ready->text = "OPEN!";
    Localize(ready, "chest.open");
    offer->readyMark = ready->gameObject();
    // The template is stored in the slot events and may be called after the chest button is gone,
    // so it holds a handle, not a pointer. The handle is tested when the popup is built and again
    // when the reward is collected, since the offer can disappear in between. The reward is read
    // when the popup opens, not now.
    const Handle<Vantor::ChestOffer> keeper(offer);
    i_events->chestsTemplate = [keeper](GameObject* i_parent) -> Vantor::PopUpsController* {
        if (!keeper.exists()) return nullptr;
        return Vantor::BuildChestMiniGame(i_parent, keeper->rewardCoins(), [keeper](int64_t) {
            if (Vantor::ChestOffer* chest = keeper.get()) chest->Collected();
        });
    };
}

void BuildDealSale(const MachineScreen& i_screen)
{
    Scene& scene = *i_screen.scene;
    GameObject* holder = i_screen.root;
    auto* sale = scene.CreateObject("DealSale")->AddComponent<Vantor::DealSale>();
    // A quarter of an hour, then the next three quarters of an hour later; it runs on across machines.
    sale->duration = 15 * 60;
    // Both times are in seconds: 900 of deal, then 2700 of pause.
    sale->pauseBetweenSales = 45 * 60;
    sale->endsKey = "vt_deal_ends";

    // Its name over the time left, the whole width for the time.
    Button* button = StockButton(scene, "DealSaleButton", holder, {866, 250}, {196, 80}, nullptr);
    // The caption takes 2 to 38 of the 80-unit height and the time 38 to 76, so neither can grow
    // without moving the other.
    Label* caption =
        AddLabel(scene, "Caption", button->gameObject(), {0.5f, 0.0f}, {0, 2}, {176, 36}, 30, kStockGold);
    caption->text = "DEAL";
    Localize(caption, "deal.title");
    Label* time = AddLabel(scene, "DealSaleTime", button->gameObject(), {0.5f, 0.0f}, {0, 38}, {176, 38}, 34,
                           Color::White());
    // The component sits on the screen's root, not on the button it is given, so hiding the button
    // would not switch it off.
    auto* gui = holder->AddComponent<Vantor::DealSaleGUIController>();
    gui->saleButton = button->gameObject();
    gui->timeLabel = time;
    // While the deal runs its button opens the coins-for-a-video offer.
    button->onClick.AddListener([] {
        // Tested at the tap, not at the build, because the answer changes with each spin. The
        // popup factory is also looked up now, and without one the tap does nothing.
        if (!StockOpenersTakeInput()) return;
        if (PopupFactory* factory = PopupFactory::instance()) factory->LaunchAdsForCashPopup();
    });
    // Comes last because the duration, the pause and the key have to be set before the sale is
    // scheduled.
    sale->Schedule();
}

void BuildDailyRewards(const MachineScreen& i_screen)
{
    Scene& scene = *i_screen.scene;
    auto* list = scene.CreateObject("DailyRewardList")->AddComponent<Vantor::DailyRewardList>();
    // One entry per day, in order; the length of this list sets the length of the ladder.
    list->rewards = {500, 1000, 1500, 2500, 4000, 6000, 10000};
    list->repeatRewards = true;

    // Mirrors the deal button about x = 540: this one covers 18 to 214, that one 866 to 1062.
    Button* button = StockButton(scene, "DailyRewardButton", i_screen.root, {18, 250}, {196, 80}, nullptr);
    Label* caption =
        AddLabel(scene, "Caption", button->gameObject(), {0.5f, 0.5f}, {0, -2}, {176, 60}, 36, kStockGold);
    caption->text = "DAILY";
    Localize(caption, "daily.button");
    const Handle<Vantor::DailyRewardList> ladder(list);
    button->onClick.AddListener([ladder] {
        if (!StockOpenersTakeInput() || !ladder.exists()) return;
        if (Vantor::SlotGuiController* gui = Vantor::SlotGuiController::Instance())
            gui->ShowPopUp([ladder](GameObject* i_parent) -> Vantor::PopUpsController* {
                return ladder.exists() ? Vantor::BuildDailyRewardPopUp(i_parent, ladder.get()) : nullptr;
            });
    });
}

} // namespace

void BuildStockScreens(const MachineScreen& i_screen, Vantor::SlotEvents* i_events)
{
    // Writes its popup template into i_events without a test, so i_events must not be null. The
    // other two do not use it.
    BuildChest(i_screen, i_events);
    BuildDealSale(i_screen);
    BuildDailyRewards(i_screen);
}

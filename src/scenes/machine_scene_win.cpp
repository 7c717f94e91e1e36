// How a machine scene shows its wins: the window cells and pay lines over the reels, the symbols' win
// effects and sparkles, the coins and dollars that fly from the reels to the purse, the big-win
// effect, the free-spin notices and the bonus reel's own win.
#include "config/csv_loader.h"
#include "config/sheet_names.h"
#include "effects/ab_curve_tween.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/render/screen.h"
#include "engine/render/transform.h"
#include "engine/runtime.h"
#include "engine/sprites/particle_burst.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "scenes/machine_scene.h"
#include "scenes/scene_ui.h"
#include "slot/controls/bonus_spin_offer.h"
#include "slot/math/machine_definition.h"
#include "slot/slot_controller.h"
#include "slot/win/free_spins_notice.h"
#include "slot/win/line_behavior.h"
#include "slot/win/pay_line_view.h"
#include "slot/win/payment_spawners.h"
#include "slot/win/victory_effect.h"
#include "slot/win/win_controller.h"
#include "ui/localized_text.h"

#include <algorithm>

namespace {

using namespace Engine;
using SceneUi::AddImage;
using SceneUi::AddLabel;
using SceneUi::UiObject;

constexpr float kLineWinShowTime = 2.0f; // a line's symbols play this long before the next line's

// Converts a canvas point through the current screen's world view, or through a default WorldView
// when there is no screen. The result is a fixed position: callers store it while building, so a
// view that changes later does not move their effects.
Vec3 WorldAt(Vec2 i_canvasPoint)
{
    const Screen* screen = Screen::Current();
    const Vec2 p = (screen ? screen->world : WorldView{}).CanvasToWorld(i_canvasPoint);
    return {p.x, p.y, 0};
}

// Returns a recipe, not a burst: setup is a function that fills in whichever ParticleBurst it is
// handed. With a new group every 0.45 s and lifetimes up to 1.0 s, groups started at 0, 0.45 and
// 0.9 can overlap, so about 15 stars may show at once.
Vantor::ParticlesTemplate Stars()
{
    Vantor::ParticlesTemplate stars;
    stars.setup = [](ParticleBurst& i_burst) {
        i_burst.sprite = Sprite::Named("art/ui/star_particle");
        i_burst.count = 5;
        i_burst.repeatEvery = 0.45f;
        i_burst.speedMin = 0.4f;
        i_burst.speedMax = 1.3f;
        i_burst.spread = 180;
        i_burst.gravity = {0, -0.6f};
        i_burst.lifetimeMin = 0.5f;
        i_burst.lifetimeMax = 1.0f;
        i_burst.startSize = 0.34f;
        i_burst.endSize = 0.06f;
        i_burst.startColor = Color::FromBytes(255, 240, 160);
        i_burst.endColor = Color::FromBytes(255, 170, 40);
    };
    return stars;
}

// Sets the win effects shared by the symbols, then the ones for wild and scatter, then the stars
// and the jump targets. i_slot.machine must already be set, since it is read here for the symbol
// names and the scatter id.
void SetWinEffects(Vantor::SlotController& i_slot)
{
    using Vantor::EWinSymbolBehaviorKind;
    using Vantor::WinSymbolBehaviorTemplate;
    WinSymbolBehaviorTemplate pulse;
    pulse.winTag = "spritescale";
    pulse.kind = EWinSymbolBehaviorKind::Scale;
    pulse.count = 6;
    WinSymbolBehaviorTemplate blink;
    blink.winTag = "spriteblink";
    blink.kind = EWinSymbolBehaviorKind::Blink;
    blink.count = 4;
    blink.sprite = Sprite::Named("art/ui/glow");
    blink.color = Color::FromBytes(255, 210, 90);
    i_slot.winSymbolBehaviors = {pulse, blink};

    // The wild leaps out of the window and the scatter blinks in a halo: both tags contain "spritescale",
    // and a symbol's own templates come first.
    const Vantor::MachineDefinition& machine = *i_slot.machine;
    // The index in iconNames is the symbol id that keys iconWinBehaviors. The loop does not stop
    // at a match, so each id named "wild" gets the jump.
    for (size_t id = 0; id < machine.iconNames.size(); ++id)
        if (machine.iconNames[id] == "wild") {
            WinSymbolBehaviorTemplate jump;
            jump.winTag = "spritescale-jump";
            jump.kind = EWinSymbolBehaviorKind::Jump;
            i_slot.iconWinBehaviors[static_cast<int>(id)] = {jump};
        }
    // A negative scatter_id means the machine has no scatter, and no entry is made for it.
    if (machine.scatter_id >= 0) {
        // Copying blink keeps its kind, glow sprite and colour; the tag and the count are what
        // differ, 5 instead of 4.
        WinSymbolBehaviorTemplate halo = blink;
        halo.winTag = "spritescale-halo";
        halo.count = 5;
        i_slot.iconWinBehaviors[machine.scatter_id] = {halo};
    }
    i_slot.particlesStars = Stars();
    // Both targets share canvas x 540 and differ in height. Canvas y grows downward, so 240 is the
    // upper one and 2200 the lower.
    i_slot.topJumpTarget = WorldAt({540, 240});
    i_slot.bottomJumpTarget = WorldAt({540, 2200});
}

// A point at the middle of a UI element, for a flight to start or end at.
GameObject* MiddleOf(Scene& i_scene, GameObject* i_element, const char* i_name)
{
    if (!i_element) return nullptr;
    RectTransform* rect = nullptr;
    GameObject* point = UiObject(i_scene, i_name, i_element, &rect);
    rect->Place({0.5f, 0.5f}, {0, 0}, {1, 1});
    return point;
}

// Coins (or dollars) that fly from the reels to the purse: the sprites fly under a parent that the
// payment effect shows for its timer, on a canvas over the big win.
Effects::ABCurveTween* PaymentFlight(Scene& i_scene, const char* i_name, const char* i_sprite,
                                     GameObject* i_from, GameObject* i_to, GameObject** o_flying)
{
    // The flight's draws are its own: seeded play keeps the reel stops it had without them.
    static Engine::Xoshiro256 flightRandom(0x5EEDC01Eull);
    RectTransform* rect = nullptr;
    GameObject* overlay = UiObject(i_scene, i_name, nullptr, &rect);
    rect->Stretch();
    overlay->AddComponent<Canvas>()->sortingOrder = 7;
    GameObject* flying = UiObject(i_scene, "Flying", overlay, &rect);
    rect->Place({0, 0}, {0, 0}, {10, 10});
    GameObject* pool = UiObject(i_scene, "Pool", overlay, &rect);
    rect->Place({0, 0}, {0, 0}, {10, 10});
    for (int i = 0; i < 40; ++i) {
        GameObject* coin = UiObject(i_scene, "Coin", pool, &rect);
        rect->Place({0, 0}, {0, 0}, {64, 64});
        AddImage(coin, i_sprite)->raycastTarget = false;
        coin->SetActive(false);
    }
    auto* flight = overlay->AddComponent<Effects::ABCurveTween>();
    flight->startPoint = MiddleOf(i_scene, i_from, "FlightStart");
    flight->endPoint = MiddleOf(i_scene, i_to, "FlightEnd");
    flight->clientPool = flying;
    flight->pool = pool;
    flight->animTime = 0.9f;
    flight->startPointCtrl = {-120, -180, 0};
    flight->endPointCtrl = {160, 220, 0};
    flight->generator = &flightRandom;
    *o_flying = flying;
    return flight;
}

// A flight stands for the win, it does not count it: 5 to 14 coins, all gone in about two seconds.
int FlightCoins(double i_paid)
{
    return static_cast<int>(std::clamp(i_paid, 125.0, 300.0));
}

void BuildPaymentEffects(const MachineScreen& i_screen)
{
    Scene& scene = *i_screen.scene;
    GameObject* root = i_screen.root;
    GameObject* spawners = scene.CreateObject("PaymentEffects");
    auto* coins = spawners->AddComponent<Vantor::CoinSpawner>();
    GameObject* flying = nullptr;
    Effects::ABCurveTween* coinFlight = PaymentFlight(
        scene, "CoinFlight", "art/icons/coin", i_screen.reelArea, root->FindChild("CoinIcon"), &flying);
    coins->coinEffect = flying;
    coins->showPayment = [coinFlight](int i_coins) {
        (void)coinFlight->PlayCurveTweenAnim(FlightCoins(i_coins));
    };
    // Longer than the last coin's landing, so that no coin vanishes on its way.
    coins->disableTimer = 3.5f;
    auto* cash = spawners->AddComponent<Vantor::CashSpawner>();
    GameObject* cashPill = root->FindChild("CashBalance");
    Effects::ABCurveTween* cashFlight =
        PaymentFlight(scene, "CashFlight", "art/icons/dollar", i_screen.reelArea,
                      cashPill ? cashPill->FindChild("Icon") : nullptr, &flying);
    cash->cashEffect = flying;
    cash->showPayment = [cashFlight](float) { (void)cashFlight->PlayCurveTweenAnim(FlightCoins(0)); };
    cash->disableTimer = 3.5f;
}

Vantor::VictoryEffectController* BuildVictoryEffect(Scene& i_scene, GameObject* i_lineAmounts)
{
    RectTransform* rect = nullptr;
    GameObject* canvas = UiObject(i_scene, "VictoryCanvas", nullptr, &rect);
    rect->Stretch();
    canvas->AddComponent<Canvas>()->sortingOrder = 5; // over the win show, under the popups
    GameObject* effect = UiObject(i_scene, "BigWinEffect", canvas, &rect);
    rect->Stretch();
    effect->AddComponent<Image>()->color = Color(0.03f, 0.0f, 0.08f, 0.62f);
    UiObject(i_scene, "BigWinGlow", effect, &rect);
    rect->Place({0.5f, 0.0f}, {0, 380}, {1000, 1000});
    AddImage(rect->gameObject(), "art/ui/glow")->color = Color::FromBytes(255, 190, 60, 210);
    Label* title = AddLabel(i_scene, "BigWinTitle", effect, {0.5f, 0.0f}, {0, 640}, {1000, 200}, 170,
                            Color::FromBytes(255, 214, 80));
    title->text = "BIG WIN";
    Localize(title, "win.big_win");
    GameObject* holder = UiObject(i_scene, "BigWinAmountHolder", effect, &rect);
    rect->Place({0.5f, 0.0f}, {0, 860}, {900, 170});
    Label* amount =
        AddLabel(i_scene, "BigWinAmount", holder, {0.5f, 0.5f}, {0, 0}, {900, 170}, 130, Color::White());
    auto* element = holder->AddComponent<Vantor::VictoryElement>();
    element->value = amount;
    element->timeToDisplayValue = 0.3f;
    element->timeToHideValue = 3.6f;

    auto* victory = canvas->AddComponent<Vantor::VictoryEffectController>();
    Vantor::VictoryEffect big;
    big.name = "BIG WIN";
    big.effect = effect;
    big.effectValue = amount;
    victory->victoryEffects = {big};
    victory->hideWhileShown = {i_lineAmounts};
    return victory;
}

// Over the reels: how many free spins start, and what the series won when it ends.
void BuildFreeSpinsNotice(const MachineScreen& i_screen, GameObject* i_canvas)
{
    Scene& scene = *i_screen.scene;
    RectTransform* rect = nullptr;
    GameObject* panel = UiObject(scene, "FreeSpinsNotice", i_canvas, &rect);
    rect->Place({0.5f, 0.0f}, {0, 500}, {860, 330});
    Image* plate = AddImage(panel, "art/ui/panel_dark");
    plate->type = Image::Type::Sliced;
    plate->border = {64, 64, 64, 64};
    plate->borderScale = 0.5f;
    plate->raycastTarget = false;
    auto* notice = i_canvas->AddComponent<Vantor::FreeSpinsNotice>();
    notice->slot = i_screen.controller;
    notice->panel = panel;
    notice->title = AddLabel(scene, "FreeSpinsTitle", panel, {0.5f, 0.0f}, {0, 40}, {820, 120}, 84,
                             Color::FromBytes(255, 214, 80));
    notice->amount =
        AddLabel(scene, "FreeSpinsAmount", panel, {0.5f, 0.0f}, {0, 170}, {780, 120}, 100, Color::White());
    panel->SetActive(false);
}

// On the bonus reel's box: what its spin won, as its own amount.
void BuildBonusWin(const MachineScreen& i_screen)
{
    GameObject* box = i_screen.root->FindChild("BonusReelArea");
    auto* offer = i_screen.root->GetComponent<Vantor::BonusSpinOffer>();
    if (!box || !offer) return;
    RectTransform* rect = nullptr;
    GameObject* plate = UiObject(*i_screen.scene, "BonusWinPlate", box, &rect);
    rect->Place({0.5f, 1.0f}, {0, 18}, {196, 62}); // over the box's lower rim, clear of the symbol
    Image* image = AddImage(plate, "art/ui/panel_dark");
    image->type = Image::Type::Sliced;
    image->border = {64, 64, 64, 64};
    image->borderScale = 0.25f;
    image->raycastTarget = false;
    offer->winAmount = AddLabel(*i_screen.scene, "BonusWinAmount", plate, {0.5f, 0.5f}, {0, 0}, {180, 54}, 42,
                                Color::FromBytes(255, 226, 120));
    plate->SetActive(false);
}

} // namespace

void BuildWinPresentation(const MachineScreen& i_screen)
{
    Scene& scene = *i_screen.scene;
    Vantor::SlotController& slot = *i_screen.controller;
    SetWinEffects(slot);

    GameObject* machine = slot.gameObject();
    auto* win = machine->AddComponent<Vantor::WinController>();
    win->slot = &slot;
    win->view = i_screen.reelView;
    win->lineWinShowTime = kLineWinShowTime;
    auto* lines = machine->AddComponent<Vantor::LinesController>();
    lines->slot = &slot;
    lines->winController = win;
    Vantor::SlotLineRendererTemplate look;
    look.kind = Vantor::ELineRendererKind::Gradient;
    look.useBehColor = true;
    // Bright at the ends of each segment, a touch deeper between the cells.
    look.gradient.keys = {
        {0.0f, Color::White()}, {0.5f, Color(0.78f, 0.78f, 0.78f, 0.95f)}, {1.0f, Color::White()}};
    lines->slotLineRendererTemplate = look;
    lines->winTextTemplate = Vantor::WinTextTemplate{};
    lines->showWinText = true;
    // In front of the world, or the lines would be drawn over their own amounts.
    RectTransform* rect = nullptr;
    GameObject* winTexts = UiObject(scene, "WinTextCanvas", nullptr, &rect);
    rect->Stretch();
    winTexts->AddComponent<Canvas>()->sortingOrder = 4;
    lines->winTextParent = winTexts;
    win->linesController = lines;
    slot.winController = win;
    if (i_screen.payLines) i_screen.payLines->lines = lines;

    BuildPaymentEffects(i_screen);
    Vantor::VictoryEffectController* victory = BuildVictoryEffect(scene, winTexts);
    BuildFreeSpinsNotice(i_screen, victory->gameObject());
    if (i_screen.bonus) BuildBonusWin(i_screen);
}

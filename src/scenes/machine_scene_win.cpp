// How a machine scene shows its wins: the window cells and pay lines over the reels, the symbols' win
// effects and sparkles, the coin and dollar fountains that pay the purse, and the big-win effect.
#include "engine/game_object.h"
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
#include "slot/math/machine_definition.h"
#include "slot/slot_controller.h"
#include "slot/win/line_behavior.h"
#include "slot/win/pay_line_view.h"
#include "slot/win/payment_spawners.h"
#include "slot/win/victory_effect.h"
#include "slot/win/win_controller.h"

namespace {

using namespace Engine;
using SceneUi::AddImage;
using SceneUi::AddLabel;
using SceneUi::UiObject;

constexpr float kLineWinShowTime = 2.0f; // a line's symbols play this long before the next line's

Vec3 WorldAt(Vec2 i_canvasPoint)
{
    const Screen* screen = Screen::Current();
    const Vec2 p = (screen ? screen->world : WorldView{}).CanvasToWorld(i_canvasPoint);
    return {p.x, p.y, 0};
}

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
    for (size_t id = 0; id < machine.iconNames.size(); ++id)
        if (machine.iconNames[id] == "wild") {
            WinSymbolBehaviorTemplate jump;
            jump.winTag = "spritescale-jump";
            jump.kind = EWinSymbolBehaviorKind::Jump;
            i_slot.iconWinBehaviors[static_cast<int>(id)] = {jump};
        }
    if (machine.scatter_id >= 0) {
        WinSymbolBehaviorTemplate halo = blink;
        halo.winTag = "spritescale-halo";
        halo.count = 5;
        i_slot.iconWinBehaviors[machine.scatter_id] = {halo};
    }
    i_slot.particlesStars = Stars();
    i_slot.topJumpTarget = WorldAt({540, 240});
    i_slot.bottomJumpTarget = WorldAt({540, 2200});
}

// A fountain over the win label, hidden until a payment.
GameObject* PaymentEffect(Scene& i_scene, const char* i_name, const char* i_sprite, float i_x,
                          ParticleBurst** o_burst)
{
    GameObject* effect = i_scene.CreateObject(i_name);
    effect->AddComponent<Transform>()->localPosition = WorldAt({i_x, 1060});
    auto* burst = effect->AddComponent<ParticleBurst>();
    burst->sprite = Sprite::Named(i_sprite);
    burst->count = 36;
    burst->speedMin = 4.5f;
    burst->speedMax = 8.5f;
    burst->spread = 45;
    burst->gravity = {0, -13};
    burst->lifetimeMin = 1.0f;
    burst->lifetimeMax = 1.6f;
    burst->startSize = 0.55f;
    burst->endSize = 0.4f;
    burst->fade = false; // they fall off the screen instead
    burst->sortingOrder = 300;
    effect->SetActive(false);
    *o_burst = burst;
    return effect;
}

void BuildPaymentEffects(Scene& i_scene)
{
    GameObject* spawners = i_scene.CreateObject("PaymentEffects");
    auto* coins = spawners->AddComponent<Vantor::CoinSpawner>();
    coins->coinEffect = PaymentEffect(i_scene, "CoinEffect", "art/icons/coin", 540, &coins->_coinPS);
    coins->disableTimer = 2.0f;
    auto* cash = spawners->AddComponent<Vantor::CashSpawner>();
    cash->cashEffect = PaymentEffect(i_scene, "CashEffect", "art/icons/dollar", 900, &cash->dollarPs);
    cash->disableTimer = 2.0f;
}

void BuildVictoryEffect(Scene& i_scene)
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
    AddLabel(i_scene, "BigWinTitle", effect, {0.5f, 0.0f}, {0, 640}, {1000, 200}, 170,
             Color::FromBytes(255, 214, 80))
        ->text = "BIG WIN";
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

    BuildPaymentEffects(scene);
    BuildVictoryEffect(scene);
}

/*
 * Builds the piggy bank button of the machine screen and the layer that plays its voucher landing
 * and its break. BuildPiggyBank makes the button with its glow and two fill bars, hands them to a
 * PiggyBankNewController, then calls BuildCelebration, which fills a PiggyCelebration and links it
 * to that controller. PointOf and Flight turn a missing object into null, so a flight without both
 * ends is simply not built. The spin button, the wallet balance and the coin icon are looked up by
 * name during the build, so they have to exist before BuildPiggyBank runs.
 */
#include "effects/ab_curve_tween.h"
#include "effects/rotating_glow.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "piggy/piggy_bank_new_controller.h"
#include "piggy/piggy_celebration.h"
#include "scenes/machine_scene.h"
#include "scenes/scene_ui.h"
#include "slot/slot_controller.h"
#include "ui/localized_text.h"

using namespace Engine;
using namespace SceneUi;

namespace {

// A track with a horizontal fill; answers the fill.
Image* IconBar(Scene& i_scene, const char* i_name, GameObject* i_parent, float i_y, Color i_color)
{
    // The fill is 6 units smaller than its track each way, 204 by 16 inside 210 by 22, which
    // leaves a rim of 3 units all round.
    RectTransform* rect = nullptr;
    GameObject* track = UiObject(i_scene, i_name, i_parent, &rect);
    rect->Place({0.5f, 0.0f}, {0, i_y}, {210, 22});
    track->AddComponent<Image>()->color = Color::FromBytes(40, 20, 70);
    GameObject* fillObject = UiObject(i_scene, "Fill", track, &rect);
    rect->Place({0.5f, 0.5f}, {0, 0}, {204, 16});
    Image* fill = fillObject->AddComponent<Image>();
    fill->color = i_color;
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    return fill;
}

// A pool of idle sprites for a flight, and the flight between two objects over the screen.
Effects::ABCurveTween* Flight(Scene& i_scene, const char* i_name, GameObject* i_root, GameObject* i_from,
                              GameObject* i_to, const char* i_sprite, float i_size)
{
    // A missing end gives null before any object is made, so whoever uses the result has to allow
    // for null.
    if (!i_from || !i_to) return nullptr;
    RectTransform* rect = nullptr;
    GameObject* holder = UiObject(i_scene, i_name, i_root, &rect);
    rect->Stretch();
    GameObject* pool = UiObject(i_scene, "Pool", holder, &rect);
    rect->Place({0.0f, 0.0f}, {0, 0}, {0, 0});
    for (int i = 0; i < 50; ++i) {
        // Each UiObject call points rect at the new object, so a placement must directly follow
        // the creation it belongs to. The centred pivot puts the middle of the sprite, not a
        // corner, on its position.
        GameObject* sprite = UiObject(i_scene, "Sprite", pool, &rect);
        rect->Place({0.0f, 0.0f}, {0, 0}, {i_size, i_size});
        rect->pivot = {0.5f, 0.5f};
        AddImage(sprite, i_sprite)->raycastTarget = false;
        sprite->SetActive(false);
    }
    auto* flight = holder->AddComponent<Effects::ABCurveTween>();
    flight->startPoint = i_from;
    flight->endPoint = i_to;
    // The sprites wait inactive in the pool and fly under the holder, which is stretched over the
    // layer.
    flight->clientPool = holder;
    flight->pool = pool;
    flight->animTime = 0.9f;
    flight->startPointCtrl = {-150, -120, 0};
    flight->endPointCtrl = {120, -60, 0};
    return flight;
}

// A point of a placed element (its centre, or its bottom edge), as an object of its own, so flights start
// and land where they should.
GameObject* PointOf(Scene& i_scene, const char* i_name, GameObject* i_of, Vec2 i_anchor = {0.5f, 0.5f})
{
    // The point is a child of zero size, so it moves along with the element. Null is passed on to
    // Flight, which lets the result of a failed name lookup be handed straight in.
    if (!i_of) return nullptr;
    RectTransform* rect = nullptr;
    GameObject* point = UiObject(i_scene, i_name, i_of, &rect);
    rect->Place(i_anchor, {0, 0}, {0, 0});
    return point;
}

// Centred on its position, so that it turns and grows about its middle.
RectTransform* Centred(Scene& i_scene, const char* i_name, GameObject* i_parent, Vec2 i_centre, Vec2 i_size)
{
    RectTransform* rect = nullptr;
    UiObject(i_scene, i_name, i_parent, &rect);
    // The centre is measured from the middle of the parent's top edge, with y growing downwards:
    // {0, 800} with a height of 480 covers 560 to 1040.
    rect->Place({0.5f, 0.0f}, i_centre, i_size);
    rect->pivot = {0.5f, 0.5f};
    return rect;
}

void BuildCelebration(const MachineScreen& i_screen, GameObject* i_icon, PiggyBankNewController* i_piggy)
{
    Scene& scene = *i_screen.scene;
    GameObject* root = i_screen.root;
    RectTransform* rect = nullptr;
    // The name is a lookup key: the reward announcer finds this layer under the root by it, to
    // hold its popup while vouchers are landing. Renaming it here alone would end that wait.
    GameObject* layer = UiObject(scene, "PiggyCelebration", root, &rect);
    rect->Stretch();
    auto* celebration = layer->AddComponent<PiggyCelebration>();
    i_piggy->celebration = celebration;

    // Vouchers on their way: a readable badge over the piggy.
    celebration->pendingBadge = UiObject(scene, "PiggyPending", root, &rect);
    // The badge ends at 1306 + 58 = 1364, 8 units above the button's top at 1372. It hangs on the
    // root, not on the layer, so hiding the layer would not hide it.
    rect->Place({0.0f, 0.0f}, {640, 1306}, {430, 58});
    Image* badge = AddImage(celebration->pendingBadge, "art/ui/panel_dark");
    badge->type = Image::Type::Sliced;
    badge->border = {40, 40, 40, 40};
    badge->borderScale = 0.4f;
    badge->raycastTarget = false;
    // The icon covers 12 to 58 across the badge; the amount starts at 64 and ends at 420 of 430.
    UiObject(scene, "Icon", celebration->pendingBadge, &rect);
    rect->Place({0.0f, 0.5f}, {12, 0}, {46, 46});
    AddImage(rect->gameObject(), "art/icons/voucher")->raycastTarget = false;
    celebration->pendingLabel = AddLabel(scene, "Amount", celebration->pendingBadge, {0.0f, 0.5f}, {64, 0},
                                         {356, 46}, 32, Color::FromBytes(90, 220, 120));

    // The landing: a notice over the reels, and the vouchers flying from under it into the piggy.
    celebration->landingNotice = UiObject(scene, "PiggyLandingNotice", layer, &rect);
    rect->Place({0.5f, 0.0f}, {0, 560}, {820, 150});
    Image* plate = AddImage(celebration->landingNotice, "art/ui/panel");
    plate->type = Image::Type::Sliced;
    plate->border = {64, 64, 64, 64};
    plate->borderScale = 0.5f;
    plate->raycastTarget = false;
    celebration->landingLabel = AddLabel(scene, "Amount", celebration->landingNotice, {0.5f, 0.5f}, {0, 0},
                                         {760, 110}, 72, Color::FromBytes(90, 220, 120));
    // The target is a child of the button, so the vouchers still land on it if the button is
    // moved.
    GameObject* iconCentre = PointOf(scene, "PiggyCentre", i_icon);
    celebration->voucherFlight =
        Flight(scene, "VoucherFlight", layer,
               PointOf(scene, "NoticeBottom", celebration->landingNotice, {0.5f, 1.0f}), iconCentre,
               "art/icons/voucher", 72);

    // The break: the game dimmed, the broken piggy in a spinning glow, what it paid, and that flying to
    // where it went.
    celebration->brokenPiggy = UiObject(scene, "PiggyBroken", layer, &rect);
    rect->Stretch();
    Image* dim = celebration->brokenPiggy->AddComponent<Image>();
    dim->color = Color(0.02f, 0.0f, 0.06f, 0.6f);
    dim->raycastTarget = false;
    // Glow and picture share the centre {0, 800}. The glow is made first so that it lies behind
    // the picture.
    RectTransform* glow = Centred(scene, "Glow", celebration->brokenPiggy, {0, 800}, {560, 560});
    Image* glowImage = AddImage(glow->gameObject(), "art/ui/glow");
    glowImage->color = Color::FromBytes(255, 214, 80);
    glowImage->raycastTarget = false;
    celebration->breakGlow = glow->gameObject()->AddComponent<Effects::RotatingGlow>();
    celebration->breakGlow->scaleFactor = 1.6f;
    RectTransform* picture = Centred(scene, "Picture", celebration->brokenPiggy, {0, 800}, {480, 480});
    AddImage(picture->gameObject(), "art/piggy_broken")->raycastTarget = false;
    // The picture ends at 1040, so the amount starts 20 units under it.
    celebration->breakLabel = AddLabel(scene, "Paid", celebration->brokenPiggy, {0.5f, 0.0f}, {0, 1060},
                                       {900, 170}, 72, Color::FromBytes(255, 214, 80));
    // Vouchers and coins both leave from this one point.
    GameObject* pictureCentre = PointOf(scene, "BrokenCentre", picture->gameObject());
    // If no object has the name, Find's null runs through PointOf and Flight, and this flight
    // stays null while the other is still built.
    celebration->walletFlight =
        Flight(scene, "WalletFlight", layer, pictureCentre,
               PointOf(scene, "WalletCentre", GameObject::Find("WalletBalance")), "art/icons/voucher", 64);
    celebration->coinFlight =
        Flight(scene, "BreakCoinFlight", layer, pictureCentre,
               PointOf(scene, "PurseCentre", GameObject::Find("CoinIcon")), "art/icons/coin", 64);
}

} // namespace

void BuildPiggyBank(const MachineScreen& i_screen)
{
    Scene& scene = *i_screen.scene;
    RectTransform* rect = nullptr;
    GameObject* icon = UiObject(scene, "PiggyButton", i_screen.root, &rect);
    // Above MAX BET, right of the spin button.
    rect->Place({0.0f, 0.0f}, {790, 1372}, {250, 150});

    // The glow reaches 40 units past the 250 by 150 button on each side. With raycastTarget off,
    // that margin does not widen the area that takes taps.
    GameObject* lights = UiObject(scene, "PiggyLights", icon, &rect);
    rect->Place({0.5f, 0.5f}, {0, 0}, {330, 230});
    Image* glow = AddImage(lights, "art/ui/glow");
    glow->color = Color::FromBytes(255, 214, 80);
    glow->raycastTarget = false;

    // The face is on the same object as the Button, so it is the surface that is tapped.
    Image* face = AddImage(icon, "art/ui/panel_dark");
    face->type = Image::Type::Sliced;
    face->border = {40, 40, 40, 40};
    face->borderScale = 0.5f;
    auto* button = icon->AddComponent<Button>();
    Label* title =
        AddLabel(scene, "PiggyTitle", icon, {0.5f, 0.0f}, {0, 12}, {246, 50}, 36, Color::FromBytes(255, 150, 190));
    title->text = "PIGGY BANK";
    Localize(title, "machine.piggy_bank");

    auto* piggy = icon->AddComponent<PiggyBankNewController>();
    piggy->piggyVisual = icon;
    piggy->lights = lights;
    // The rows from the top of the 150-unit button: title 12 to 62, gold bar 74 to 96, voucher bar
    // 108 to 130.
    piggy->coinsImage = IconBar(scene, "PiggyGold", icon, 74, Color::FromBytes(255, 196, 40));
    // The voucher indicator is its track: hidden during onboarding.
    piggy->vouchersImage = IconBar(scene, "PiggyVouchers", icon, 108, Color::FromBytes(90, 220, 120));
    // This is the address of a member of the slot controller, not a copy, so the controller must
    // outlive the piggy.
    piggy->controls = &i_screen.controller->controls;
    if (GameObject* spin = i_screen.root->FindChild("SpinButton"))
        piggy->SetupSpinButton(spin->GetComponent<Button>());
    // The raw pointer is fine to capture because button and controller are components of the same
    // object.
    button->onClick.AddListener([piggy] { piggy->ClickOnPiggy(); });
    // Runs last, so that the celebration layer is a later child of the root than the button and
    // covers it.
    BuildCelebration(i_screen, icon, piggy);
}

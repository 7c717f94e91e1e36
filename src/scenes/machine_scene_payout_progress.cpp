// The payout bar under the bet row, left of the piggy's badge: the dollar logo, the last tier reached,
// the bar toward the next and that tier, then the PayPal button once a tier is reached; the trail of a
// celebration runs from the wallet to the logo.
#include "effects/ab_curve_tween.h"
#include "effects/effect_placement.h"
#include "effects/rotating_glow.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "payout/payout_progress_controller.h"
#include "payout/payout_progress_view.h"
#include "payout/paypal_button.h"
#include "payout/top_popup_buttons.h"
#include "scenes/machine_scene.h"
#include "scenes/scene_ui.h"
#include "ui/button_sound.h"

using namespace Engine;
using namespace SceneUi;

// Named, not anonymous: the scenes are compiled as one unit, where their helpers' names would meet.
namespace PayoutBand {

const Color kGold = Color::FromBytes(255, 229, 138);
// Clear of the round bet buttons above (to 1321) and the bonus reel's title below (from 1372).
constexpr Vec2 kBandAt{20, 1323};
constexpr Vec2 kBandSize{600, 48};

Slider* ProgressBar(Scene& i_scene, GameObject* i_parent, float i_x, float i_width)
{
    RectTransform* rect = nullptr;
    GameObject* object = UiObject(i_scene, "PayoutProgressBar", i_parent, &rect);
    rect->Place({0.0f, 0.5f}, {i_x, 0}, {i_width, 30});
    GameObject* track = UiObject(i_scene, "Track", object, &rect);
    rect->Stretch();
    Image* trackImage = AddImage(track, "art/ui/slider_track");
    trackImage->raycastTarget = false;
    GameObject* fillObject = UiObject(i_scene, "Fill", object, &rect);
    rect->Stretch(4, 5, 4, 5);
    Image* fill = Layout::AddFill(fillObject, Color::FromBytes(90, 220, 120));
    fill->raycastTarget = false;
    auto* slider = object->AddComponent<Slider>();
    slider->interactable = false; // it shows the wallet; a drag must not move it
    slider->fillRect = rect;
    return slider;
}

Label* TierLabel(Scene& i_scene, const char* i_name, GameObject* i_parent, float i_x, HorizontalAlign i_align)
{
    Label* label = AddLabel(i_scene, i_name, i_parent, {0.0f, 0.5f}, {i_x, 0}, {124, 44}, 28, kGold);
    label->alignment = i_align;
    label->wrap = false;
    return label;
}

// A glittering trail from the wallet's pill to the logo, from a pool of idle sparks.
Effects::ABCurveTween* Trail(Scene& i_scene, GameObject* i_root, GameObject* i_to)
{
    GameObject* wallet = i_root->FindChild("WalletBalance");
    if (!wallet || !i_to) return nullptr;
    RectTransform* rect = nullptr;
    GameObject* from = UiObject(i_scene, "TrailStart", wallet, &rect);
    rect->Place({0.5f, 0.5f}, {0, 0}, {0, 0});
    GameObject* holder = UiObject(i_scene, "PayoutTrail", i_root, &rect);
    rect->Stretch();
    const auto spark = [&](const char* i_name, GameObject* i_parent, float i_size) {
        GameObject* sprite = UiObject(i_scene, i_name, i_parent, &rect);
        rect->Place({0.0f, 0.0f}, {0, 0}, {i_size, i_size});
        rect->pivot = {0.5f, 0.5f};
        AddImage(sprite, "art/ui/star_particle")->raycastTarget = false;
        sprite->SetActive(false);
        return sprite;
    };
    GameObject* pool = UiObject(i_scene, "Pool", holder, &rect);
    rect->Place({0.0f, 0.0f}, {0, 0}, {0, 0});
    for (int i = 0; i < 8; ++i)
        spark("Spark", pool, 44);
    auto* trail = holder->AddComponent<Effects::ABCurveTween>();
    trail->specials = {spark("Leader", holder, 64)};
    trail->startPoint = from;
    trail->endPoint = i_to;
    trail->clientPool = holder;
    trail->pool = pool;
    trail->animTime = 0.9f;
    trail->startPointCtrl = {260, 200, 0};
    trail->endPointCtrl = {-120, -260, 0};
    return trail;
}

} // namespace PayoutBand

using namespace PayoutBand;

void BuildPayoutProgress(const MachineScreen& i_screen)
{
    Scene& scene = *i_screen.scene;
    GameObject* root = i_screen.root;
    RectTransform* rect = nullptr;
    GameObject* band = UiObject(scene, "PayoutProgress", root, &rect);
    rect->Place({0.0f, 0.0f}, kBandAt, kBandSize);
    auto* controller = band->AddComponent<PayoutProgressController>();
    auto* view = band->AddComponent<PayoutProgressView>();
    controller->progView = view;
    view->controller = controller;

    view->content = UiObject(scene, "PayoutBar", band, &rect);
    rect->Stretch();
    GameObject* content = view->content;

    // The logo in its glow, turning about their middles.
    UiObject(scene, "PayoutGlow", content, &rect);
    rect->Place({0.0f, 0.5f}, {24, 0}, {140, 140});
    rect->pivot = {0.5f, 0.5f};
    Image* halo = AddImage(rect->gameObject(), "art/ui/glow");
    halo->color = Color::FromBytes(255, 214, 80);
    halo->raycastTarget = false;
    view->paypalGlow = rect->gameObject()->AddComponent<Effects::RotatingGlow>();
    rect->gameObject()->SetActive(false);
    UiObject(scene, "PayoutLogo", content, &rect);
    rect->Place({0.0f, 0.5f}, {24, 0}, {44, 44});
    rect->pivot = {0.5f, 0.5f};
    AddImage(rect->gameObject(), "art/icons/dollar")->raycastTarget = false;
    view->payPal = rect->gameObject();

    view->startLabel = TierLabel(scene, "PayoutStartLabel", content, 50, HorizontalAlign::Left);
    view->bar = ProgressBar(scene, content, 178, 140);
    view->endLabel = TierLabel(scene, "PayoutEndLabel", content, 322, HorizontalAlign::Right);

    // The button bobs with its holder and slides inside it, in from the right.
    GameObject* holder = UiObject(scene, "PayPalButtonHolder", content, &rect);
    rect->Place({0.0f, 0.5f}, {452, 0}, {148, 44});
    auto* button = holder->AddComponent<PayPalButton>();
    button->controller = controller;
    button->payoutProgress = view;
    button->bobbingDistance = 3; // the band is tight between the bet row and the piggy
    view->PPButton = button;
    Button* press = AddButton(scene, "PayPalButton", holder, {0.5f, 0.5f}, {0, 0}, {148, 44},
                              "art/ui/button_small", nullptr, "$0.00", 28);
    button->button = press->gameObject();
    // A warm rim behind the caption that swells with the button.
    GameObject* glow = UiObject(scene, "PayPalButtonGlow", press->gameObject(), &rect);
    rect->Place({0.5f, 0.5f}, {0, 0}, {132, 36});
    Image* rim = AddImage(glow, "art/ui/glow");
    rim->color = Color(1.0f, 0.85f, 0.4f, 0.3f);
    rim->raycastTarget = false;
    // Under the caption, which is drawn after it.
    button->curPayoutText = press->gameObject()->GetComponentInChildren<Label>();
    button->curPayoutText->gameObject()->SetAsLastSibling();
    button->payPalBtnGlow = glow;
    button->curPayoutText->wrap = false;
    // The band is low: the caption takes the button's whole height, not the usual inset box.
    auto* captionRect = button->curPayoutText->gameObject()->GetComponent<RectTransform>();
    captionRect->anchoredPosition = {0, -1};
    captionRect->sizeDelta = {136, 40};
    if (auto* cashOut = root->GetComponent<TopPopupButtons>())
        press->onClick.AddListener([cashOut] { cashOut->OnDollarButtonPress(); });
    press->gameObject()->AddComponent<ButtonSound>()->soundType = SoundType::TransitionClick;
    Effects::SetLocalPosition(press->gameObject(), {button->outsideX, 0, 0});
    press->gameObject()->SetActive(false);
    content->SetActive(false);

    view->tween = Trail(scene, root, view->payPal);
}

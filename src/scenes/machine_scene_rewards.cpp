// The reward moments of the machine screen: the way to the offerwall beside the balances, and the popup
// that tells what a visit to the offerwall paid once the piggy bank has shown the vouchers landing.
#include "ads/adjoe_buttons.h"
#include "ads/adjoe_reward_popup.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "piggy/piggy_celebration.h"
#include "scenes/machine_scene.h"
#include "scenes/scene_ui.h"
#include "ui/button_sound.h"
#include "ui/money_text.h"

using namespace Engine;
using SceneUi::AddButton;
using SceneUi::AddImage;
using SceneUi::UiObject;

void BuildRewardMoments(const MachineScreen& i_screen)
{
    Scene& scene = *i_screen.scene;
    GameObject* root = i_screen.root;
    // Between the gems and PAYOUTS: a voucher with a plus, as the coin's plus offers coins. It shows once
    // the offerwall is ready.
    Button* offers = AddButton(scene, "OfferwallButton", root, {0.0f, 0.0f}, {614, 172}, {112, 78},
                               "art/ui/button_small", nullptr, nullptr, 0);
    RectTransform* rect = nullptr;
    UiObject(scene, "VoucherIcon", offers->gameObject(), &rect);
    rect->Place({0.5f, 0.5f}, {-6, 0}, {58, 58});
    AddImage(rect->gameObject(), MoneyText::IconOf(MoneyText::Unit::Vouchers))->raycastTarget = false;
    UiObject(scene, "Plus", offers->gameObject(), &rect);
    rect->Place({1.0f, 0.0f}, {-22, 22}, {36, 40});
    AddImage(rect->gameObject(), "art/ui/button_plus")->raycastTarget = false;
    offers->gameObject()->AddComponent<ButtonSound>()->soundType = SoundType::TransitionClick;
    root->AddComponent<OpenAdjoe>()->offerwallButton = offers;

    // The piggy's layer is built after this (it covers the button when it dims the game), so it is looked up
    // when a popup waits on it.
    auto* announcer = scene.CreateObject("AdjoeRewardAnnouncer")->AddComponent<AdjoeRewardAnnouncer>();
    announcer->holdWhile = [root] {
        GameObject* layer = root->FindChild("PiggyCelebration");
        const auto* celebration = layer ? layer->GetComponent<PiggyCelebration>() : nullptr;
        return celebration && celebration->landing();
    };
}

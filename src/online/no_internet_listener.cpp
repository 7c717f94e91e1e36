#include "online/no_internet_listener.h"

#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "online/online_manager.h"

namespace {
// Above every screen and popup of the game.
constexpr int coverSortingOrder = 30000;
constexpr const char* noNetworkText = "No internet connection\nWaiting for the network...";
} // namespace

void NoInternetListener::BuildBlockingCover()
{
    using namespace Engine;
    GameObject* cover = GameObject::Create("NoInternetCover", gameObject());
    cover->AddComponent<RectTransform>()->Stretch();
    cover->AddComponent<Canvas>()->sortingOrder = coverSortingOrder;
    auto* dim = cover->AddComponent<Image>();
    dim->color = Color::FromBytes(8, 4, 20, 225);
    dim->raycastTarget = true;

    GameObject* message = GameObject::Create("NoInternetMessage", cover);
    message->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {}, {960, 300});
    auto* label = message->AddComponent<Label>();
    label->text = noNetworkText;
    label->font = Assets::kDefaultBoldFont;
    label->fontSize = 64;
    label->color = Color::FromBytes(255, 230, 160);
    label->overflow = Label::Overflow::Shrink;
    blockingPopupRef = cover;
    messageLabel = label;
}

void NoInternetListener::Start()
{
    Engine::DontDestroyOnLoad(gameObject());
    if (blockingPopupRef.exists()) blockingPopupRef->SetActive(false);
}

void NoInternetListener::Update()
{
    if (seconds < waitSecondsBeforeChecking) {
        seconds += Engine::Time::deltaTime();
        return;
    }
    // The offerwall manager joins this test once it exists in the game.
    if (!OnlineManager::exists()) return;
    const OnlineManager* online = OnlineManager::instance();
    connected = online->isInitialized() && online->HasInternet() && online->IsCurrentTimeValid();
    if (!blockingPopupRef.exists()) return;
    // Its canvas sorts it in front of every other screen.
    blockingPopupRef->SetActive(!connected);
    // Online but stuck on the service's answers: say so rather than blame the network.
    if (messageLabel.exists()) messageLabel->text = online->StartupProblem().value_or(noNetworkText);
}

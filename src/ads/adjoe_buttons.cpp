/*
 * Connects layout buttons to the offerwall manager. The offerwall button is hidden at start, and a
 * routine shows it and adds its listener once the manager reports that it is initialised.
 */
#include "ads/adjoe_buttons.h"

#include "ads/adjoe_face_verification_example.h"
#include "ads/adjoe_manager.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"

namespace {

// Polled by the routine below, possibly before the manager exists; that counts as not ready.
bool OfferwallReady()
{
    return AdjoeManager::exists() && AdjoeManager::instance()->initState == InitState::Initialized;
}

} // namespace

void OpenAdjoe::Start()
{
    if (offerwallButton) offerwallButton->gameObject()->SetActive(false);
    StartCoroutine(ShowOfferwallButtonWhenReady());
    if (!faceVerificationButton) return;
    // Without the example component on the same object the button gets no listener.
    if (auto* example = GetComponent<AdjoeFaceVerificationExample>())
        faceVerificationButton->onClick.AddListener([example] { example->StartVerification(); });
}

Engine::Routine OpenAdjoe::ShowOfferwallButtonWhenReady()
{
    co_await Engine::WaitUntil(OfferwallReady);
    if (!offerwallButton) co_return;
    offerwallButton->gameObject()->SetActive(true);
    offerwallButton->onClick.AddListener([] {
        if (AdjoeManager::exists()) AdjoeManager::instance()->RequestOfferwall();
    });
}

void CallAdjoeOfferWall::OnContact()
{
    if (AdjoeManager::exists()) AdjoeManager::instance()->RequestOfferwall();
}

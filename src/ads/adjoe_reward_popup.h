#pragma once

#include "engine/component.h"
#include "engine/routine.h"
#include "ui/popup_kinds.h"

#include <cstdint>
#include <functional>

namespace Engine {
class GameObject;
class Label;
} // namespace Engine

// What a visit to the offerwall paid: the vouchers it brought, now in the piggy bank, and OK.
class AdjoeRewardPopup : public SimplePopupBehaviour
{
public:
    Engine::Label* valueLabel = nullptr;
    Engine::Button* moreOffers = nullptr; // opens the offerwall again (CallAdjoeOfferWall on it)

    void CleanUp() override;

    // Builds one on the popup factory's canvas and shows i_vouchers; none without a factory.
    static AdjoeRewardPopup* Open(int32_t i_vouchers);
    // The label shrinks to the panel for a long amount, so each new value fits as it is set.
    void SetValue(int32_t i_vouchers);
};

// Tells the player what a visit to the offerwall paid: the first collection after the offerwall was
// opened opens an AdjoeRewardPopup with its vouchers, once the offerwall is closed and holdWhile no longer
// holds (the piggy bank's landing shows the vouchers flying in first). Collections during play have only
// the piggy's landing.
class AdjoeRewardAnnouncer : public Engine::Component
{
public:
    std::function<bool()> holdWhile;

    bool visiting() const { return visitOpen; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnOfferwallOpened();
    void OnVouchersClaimed(int i_vouchers);
    Engine::Routine Announce();

    bool visitOpen = false;
    bool registered = false;
    int32_t collected = 0;
    Engine::RoutineHandle announcing;
};

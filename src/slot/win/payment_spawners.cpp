/*
 * Pays out coins or dollars: each spawner starts its timed effect, calls the optional display
 * hook, credits the player and plays a sound. The effect is independent of the credit, so a
 * payment still counts when no effect is set. Each spawner registers itself in Awake as the
 * current instance of its kind.
 */
#include "slot/win/payment_spawners.h"

#include "engine/game_object.h"
#include "engine/sprites/particle_burst.h"
#include "slot/slot_player.h"
#include "slot/sound/slot_sound_master.h"
#include "slot/win/victory_effect.h"

namespace Vantor {

void PaymentEffect::ShowForTimer(Engine::GameObject* i_effect, Engine::ParticleBurst* i_burst)
{
    if (i_effect) i_effect->SetActive(true);
    if (i_burst) i_burst->Play();
    // Each payment keeps the effect up for the whole timer.
    StopCoroutine(disableRoutine);
    // Stopping the earlier routine first keeps it from hiding the effect too soon. With a timer of
    // 2 seconds and payments at 0 and 1.5, the effect goes at 3.5, not at 2.
    disableRoutine = StartCoroutine(HideAfterTimer(i_effect, i_burst));
}

Engine::Routine PaymentEffect::HideAfterTimer(Engine::GameObject* i_effect, Engine::ParticleBurst* i_burst)
{
    co_await Engine::WaitForSeconds(disableTimer);
    if (i_effect) i_effect->SetActive(false);
    if (i_burst) i_burst->Clear();
}

// Coins -------------------------------------------------------------------------------------------------

void CoinSpawner::Awake()
{
    current = this;
}

void CoinSpawner::OnDestroy()
{
    // Clears the reference only if it still points here, so destroying an old spawner does not
    // unregister one that woke after it.
    if (current.Is(this)) current = nullptr;
}

void CoinSpawner::SpawnCoins(int i_value)
{
    ShowForTimer(coinEffect, _coinPS);
    if (showPayment) showPayment(i_value);
    if (SlotPlayer* player = SlotPlayer::Instance()) {
        // The displayed win and the purse are separate calls; without a player both are skipped
        // while the effect and sound still run.
        player->SetWinCoinsCount(i_value);
        player->AddCoins(i_value);
    }
    if (SlotSoundController* sound = SlotSoundController::Instance()) sound->SoundPlayCoinSFX();
    if (VictoryEffectController* victory = VictoryEffectController::instance())
        victory->SetWinAmount(i_value);
}

bool CoinSpawner::effectShowing() const
{
    return coinEffect && coinEffect->activeSelf();
}

// Dollars -----------------------------------------------------------------------------------------------

void CashSpawner::Awake()
{
    current = this;
}

void CashSpawner::OnDestroy()
{
    if (current.Is(this)) current = nullptr;
}

void CashSpawner::SpawnCoins(float i_value)
{
    ShowForTimer(cashEffect, dollarPs);
    if (showPayment) showPayment(i_value);
    if (SlotPlayer* player = SlotPlayer::Instance()) {
        player->SetWinDollarsCount(i_value);
        player->AddDollars(i_value);
    }
    if (SlotSoundController* sound = SlotSoundController::Instance()) sound->SoundPlayDollarSFX();
}

bool CashSpawner::effectShowing() const
{
    return cashEffect && cashEffect->activeSelf();
}

} // namespace Vantor

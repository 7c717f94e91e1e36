#pragma once

#include "core/singletons.h"
#include "engine/routine.h"
#include "online/payout_messages.h"

#include <optional>
#include <vector>

// The payout providers the service offers, for the progress bar's tiers. Loaded once the online
// manager is up with a valid server time, and again whenever the app comes back.
class PayoutTiersHolder : public PersistentSingleton<PayoutTiersHolder>
{
public:
    // Game seconds between attempts while the service cannot be read.
    float retrySeconds = 30;

    const std::optional<std::vector<Online::PayoutProvider>>& CachedProvider() const
    {
        return cachedProvider;
    }
    bool HasCachedTiers() const { return cachedProvider && !cachedProvider->empty(); }
    // The first provider's options, or none.
    const std::vector<Online::PayoutOption>* FirstProviderOptions() const;
    void OptionsFunc(std::vector<Online::PayoutProvider> i_result);
    const Engine::RoutineHandle& reloadRoutine() const { return reloadRunning; }

protected:
    void OnAwake() override;
    void OnApplicationPause(bool i_paused) override;

private:
    void StartReload();
    Engine::Routine Reload();

    std::optional<std::vector<Online::PayoutProvider>> cachedProvider;
    Engine::RoutineHandle reloadRunning;
};

#pragma once

#include "ads/ad_implementation.h"
#include "platform/sdk/ad_mediation_sdk.h"
#include "platform/sdk/attribution_sdk.h"

#include <memory>

// The impression bridge: the attribution hands it its handler, and from then on every impression-data
// object of the ad SDK's impression-success event goes to that handler unchanged (the attribution
// forwards ad revenue from it).
class IronSourceAdapterImpl : public Platform::AdImpressionAdapter
{
public:
    explicit IronSourceAdapterImpl(std::shared_ptr<Platform::AdMediationSdk> i_sdk);

    // A later handler replaces the earlier one.
    void
    SetIronSourceOnImpressionHandler(std::function<void(const Platform::AdImpression&)> i_proxy) override;

private:
    std::shared_ptr<Platform::AdMediationSdk> sdk;
    AdSdkSubscriptions subscriptions;
};

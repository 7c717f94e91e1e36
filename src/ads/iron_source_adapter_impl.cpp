/*
 * Keeps at most one impression handler subscribed to the ad SDK: the earlier subscription is
 * cleared first, and an empty handler or a null SDK leaves none.
 */
#include "ads/iron_source_adapter_impl.h"

IronSourceAdapterImpl::IronSourceAdapterImpl(std::shared_ptr<Platform::AdMediationSdk> i_sdk)
    : sdk(std::move(i_sdk))
{
}

void IronSourceAdapterImpl::SetIronSourceOnImpressionHandler(
    std::function<void(const Platform::AdImpression&)> i_proxy)
{
    subscriptions.Clear();
    if (!sdk || !i_proxy) return;
    subscriptions.Add(
        sdk->onImpressionSuccess,
        [proxy = std::move(i_proxy)](const Platform::AdImpression& i_impression) { proxy(i_impression); });
}

#pragma once

#include <string>

namespace Platform {

// An ad impression as the ad mediation reports it, forwarded for attribution.
struct AdImpression
{
    std::string adUnit;
    std::string network;
    std::string placement;
    double revenue = 0;
    std::string currency;
};

} // namespace Platform

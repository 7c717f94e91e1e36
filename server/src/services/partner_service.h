#pragma once

#include "common/answer.h"
#include "common/service_request.h"
#include "services/service_context.h"

namespace ReelvaultServer {

// Where the partners' servers report to: the offerwall vendor the play time it pays for, the ad network
// each rewarded ad it showed. Each signs the raw body with its own shared secret (hex HMAC-SHA256 in
// X-Signature); a report id counts once however often the partner resends it.
class PartnerService
{
public:
    static constexpr const char* SignatureHeader = "X-Signature";

    explicit PartnerService(ServiceContext i_context) : context(i_context) {}

    Answer OfferwallPlaytime(const ServiceRequest& i_request) const;
    // Credits nothing itself: the game's next impression of that player consumes the report.
    Answer RewardedAdReport(const ServiceRequest& i_request) const;

private:
    ServiceContext context;
};

} // namespace ReelvaultServer

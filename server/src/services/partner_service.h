#pragma once

#include "http/answer.h"
#include "http/service_request.h"
#include "services/service_context.h"

namespace ReelvaultServer {

// Where the offerwall vendor's server reports play time it pays for. It signs the raw body with the
// shared partner secret (hex HMAC-SHA256 in X-Signature); a report id is credited once however often the
// vendor resends it.
class PartnerService
{
public:
    static constexpr const char* SignatureHeader = "X-Signature";

    explicit PartnerService(ServiceContext i_context) : context(i_context) {}

    Answer OfferwallPlaytime(const ServiceRequest& i_request) const;

private:
    ServiceContext context;
};

} // namespace ReelvaultServer

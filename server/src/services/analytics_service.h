#pragma once

#include "common/answer.h"
#include "common/service_request.h"
#include "services/service_context.h"

namespace ReelvaultServer {

// The analytics endpoint the game posts its event batches to. A batch is stored in one transaction,
// in its order; a malformed event is answered as failed and never stored, and an event id sent again
// (a batch repeated after a lost answer) is stored once.
class AnalyticsService
{
public:
    static constexpr std::size_t MaxEvents = 400;

    explicit AnalyticsService(ServiceContext i_context) : context(i_context) {}

    Answer PostEvents(const ServiceRequest& i_request, const std::string& i_appId) const;

private:
    ServiceContext context;
};

} // namespace ReelvaultServer

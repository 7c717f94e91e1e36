#pragma once

#include "services/identity.h"

namespace ReelvaultServer {

// "/user/v1": the server's clock, the profile record, and the stand-in install attribution that hands
// out user ids with their device secrets.
class UserService
{
public:
    explicit UserService(ServiceContext i_context) : context(i_context), identity(i_context) {}

    Answer Install(const ServiceRequest& i_request) const;
    Answer Time(const ServiceRequest& i_request) const;
    Answer Profile(const ServiceRequest& i_request) const;
    Answer EditProfile(const ServiceRequest& i_request) const;

private:
    ServiceContext context;
    Identity identity;
};

} // namespace ReelvaultServer

#pragma once

#include "common/result.h"
#include "config/server_config.h"
#include "http/router.h"

#include <memory>

namespace ReelvaultServer {

// The HTTP(S) front on Boost.Beast: a few I/O threads serve every connection (no thread per connection),
// each request's head and body under absolute deadlines, caps on connections in total and per address, and
// the handlers on a work pool with a bounded queue. The listen settings are read when it is made.
class HttpFront
{
public:
    HttpFront(const ServerConfig::Listen& i_listen, const Router& i_router);
    ~HttpFront();

    // Loads the TLS certificate, listens; the port bound.
    Result<int> Bind();
    // Serves on the calling thread and the other I/O threads until Stop(); false when not bound.
    bool Run();
    // Safe from any thread, and to repeat: stops accepting and serving; Run() then waits for the handlers
    // that are running and drops the requests still waiting for one.
    void Stop();
    bool IsRunning() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// Raises the soft limit of open descriptors to the hard one: every connection is one.
void RaiseDescriptorLimit();

} // namespace ReelvaultServer

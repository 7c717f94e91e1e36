#pragma once

#include "http/api_routes.h"

#include <memory>

namespace ReelvaultServer {

class HttpFront;

// The back end's routes (api_routes.h) served by the HTTP(S) front (http_front.h), which also gives JSON
// error bodies to everything it refuses before a handler runs.
class ApiServer
{
public:
    ApiServer(const ServerConfig& i_config, Storage& i_storage, Clock i_clock = SystemUnixSeconds);
    ~ApiServer();

    // The port bound (the configured one, or the one the system chose for port 0).
    Result<int> Bind();
    // Serves until Stop(); false if it could not start.
    bool Run();
    void Stop();
    bool IsRunning() const;
    bool UsesTls() const;

private:
    const ServerConfig& config;
    ApiRoutes routes;
    std::unique_ptr<HttpFront> front;
};

} // namespace ReelvaultServer

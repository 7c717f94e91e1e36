/*
 * Ties the routes to an HttpFront that exists only once Bind has been called; until then Run and
 * IsRunning give false and Stop does nothing.
 */
#include "http/api_server.h"

#include "http/http_front.h"

namespace ReelvaultServer {

ApiServer::ApiServer(const ServerConfig& i_config, Storage& i_storage, Clock i_clock)
    : config(i_config), routes(i_config, i_storage, std::move(i_clock))
{
}

ApiServer::~ApiServer()
{
    Stop();
}

bool ApiServer::UsesTls() const
{
    return !config.listen.plainHttp;
}

Result<int> ApiServer::Bind()
{
    if (front) return Failure{"the server is bound already"};
    // front stays set even if its Bind fails, so a second call is refused either way.
    front = std::make_unique<HttpFront>(config.listen, routes.Table());
    return front->Bind();
}

bool ApiServer::Run()
{
    return front && front->Run();
}

void ApiServer::Stop()
{
    if (front) front->Stop();
}

bool ApiServer::IsRunning() const
{
    return front && front->IsRunning();
}

} // namespace ReelvaultServer

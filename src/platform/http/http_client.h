#pragma once

#include "engine/task.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Runtime;
}

namespace Platform {

struct HttpHeader
{
    std::string name;
    std::string value;
};

struct HttpRequest
{
    std::string method = "GET";
    std::string url;
    // Sent in this order; a header with an empty value is sent empty, not dropped.
    std::vector<HttpHeader> headers;
    // Sent raw, byte for byte; a GET never carries one.
    std::string body;
    // The whole exchange, redirects included; 0 or less waits as long as the server takes.
    double timeoutSeconds = 0;
    // A PEM file of trust anchors used instead of the system's (the local back end's own certificate).
    std::string caFile;
    // Redirects followed at most (more: status 0). A hop to another origin (scheme, host, port) carries
    // only Accept, Accept-Language, Content-Type and User-Agent of the headers above, never a key or a
    // token. 0 follows none: the redirect itself is the answer (its status, its Location, an error text).
    int maxRedirects = 8;
    // The address itself is a credential (a login link): a failure is logged with its origin only.
    bool secretUrl = false;
};

struct HttpResponse
{
    // 0 when no answer arrived: network failure, time-out, refused certificate, cancellation.
    int status = 0;
    // The final answer's headers, after redirects.
    std::vector<HttpHeader> headers;
    std::string body;
    // Empty for answers below 400; "HTTP <status> <reason>" for error answers and "HTTP 302 Found: the
    // redirect was not followed" for a redirect given back; the transport's own text when no answer arrived.
    std::string error;
    // Where the request ended up after following redirects.
    std::string finalUrl;

    // The first header of that name, compared without case; empty when absent.
    std::string Header(std::string_view i_name) const;
};

// Requests run side by side on one connection pool, advanced once per frame at the asynchronous-work
// step of the runtime, so nothing blocks and every task finishes on the main thread.
class HttpClient
{
public:
    explicit HttpClient(Engine::Runtime& i_runtime);
    // Pending requests finish with status 0 and a cancellation error rather than hanging.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    Engine::Task<HttpResponse> Send(HttpRequest i_request);
    std::size_t pendingCount() const;
    // The requests under way on every client of the process.
    static std::size_t pendingInProcess();

    struct Backend;

private:
    std::shared_ptr<Backend> backend;
};

} // namespace Platform

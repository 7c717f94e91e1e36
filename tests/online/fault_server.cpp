/*
 * Serves scripted answers on loopback and keeps a log of the requests it got. The test thread sets
 * answers per path; httplib's worker threads take the next one, wait out its delay, fill the
 * response and record the request. One mutex guards the routes, the log and the stopping flag,
 * which both sides use. The constructor returns either with the server loop running or with port
 * 0, and the destructor raises the flag before it stops the server and joins the listener.
 */
#include "fault_server.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace Testing {

namespace {

bool SameName(const std::string& i_a, const std::string& i_b)
{
    // Given both end iterators, std::equal is false for names of different length. The casts are
    // needed because tolower is undefined for negative char values.
    return std::equal(i_a.begin(), i_a.end(), i_b.begin(), i_b.end(), [](char i_x, char i_y) {
        return std::tolower(static_cast<unsigned char>(i_x)) == std::tolower(static_cast<unsigned char>(i_y));
    });
}

} // namespace

FaultAnswer FaultAnswer::Json(int i_status, std::string i_body)
{
    FaultAnswer answer;
    answer.status = i_status;
    answer.body = std::move(i_body);
    return answer;
}

FaultAnswer FaultAnswer::ServerError(int i_status, std::string i_errorBody)
{
    return Json(i_status, std::move(i_errorBody));
}

FaultAnswer FaultAnswer::NoContent()
{
    return Json(204, {});
}

FaultAnswer FaultAnswer::NotFoundEmpty()
{
    return Json(404, {});
}

FaultAnswer FaultAnswer::Forbidden(std::string i_body)
{
    return Json(403, std::move(i_body));
}

FaultAnswer FaultAnswer::MalformedJson()
{
    // The status is a success but the text breaks off after a key, so only the client's JSON
    // parsing can notice the fault.
    return Json(200, R"({"balance": 12, "currency": )");
}

FaultAnswer FaultAnswer::BareArray(std::string i_array)
{
    return Json(200, std::move(i_array));
}

FaultAnswer FaultAnswer::Slow(double i_seconds, FaultAnswer i_answer)
{
    // Only the delay changes, so any other answer can be wrapped: Slow(2, NoContent()) is a 204
    // after two seconds.
    i_answer.delaySeconds = i_seconds;
    return i_answer;
}

FaultAnswer FaultAnswer::Redirect(std::string i_location, int i_status)
{
    FaultAnswer answer = Json(i_status, {});
    answer.headers.emplace_back("Location", std::move(i_location));
    return answer;
}

FaultAnswer FaultAnswer::DropConnection()
{
    FaultAnswer answer = Json(200, R"({"this answer": "never arrives whole"})");
    answer.dropConnection = true;
    return answer;
}

std::string ReceivedRequest::Header(const std::string& i_name) const
{
    for (const auto& [name, value] : headers)
        if (SameName(name, i_name)) return value;
    return {};
}

FaultServer::FaultServer(std::string i_certFile, std::string i_keyFile, int i_port) : tls(!i_certFile.empty())
{
    if (tls)
        server = std::make_unique<httplib::SSLServer>(i_certFile.c_str(), i_keyFile.c_str());
    else
        server = std::make_unique<httplib::Server>();
    // An HTTPS server is invalid when its certificate or key cannot be loaded. The port then stays
    // 0 and no thread is started.
    if (!server->is_valid()) return;
    // Stopping waits for workers blocked in a read; keep that wait short.
    server->set_read_timeout(0, 300000);
    // An idle kept-alive connection frees its worker after one second, which also bounds the wait
    // in the destructor.
    server->set_keep_alive_timeout(1);

    // Runs on worker threads, possibly several at once, and uses this object through the captured
    // pointer, so the listener must be joined before the members go.
    const auto handle = [this](const httplib::Request& i_request, httplib::Response& o_response) {
        ReceivedRequest seen;
        seen.method = i_request.method;
        seen.path = i_request.target;
        for (const auto& [name, value] : i_request.headers)
            seen.headers.emplace_back(name, value);
        seen.body = i_request.body;
        seen.remotePort = i_request.remote_port;
        seen.arrived = std::chrono::steady_clock::now();

        // The lookup uses the path without the query, while the log keeps the full target. The
        // answer is taken before the delay, so a request still being held back has already used up
        // its turn.
        const FaultAnswer answer = Take(i_request.path);
        const auto due = seen.arrived + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                            std::chrono::duration<double>(answer.delaySeconds));
        // Short steps, so that stopping the server never waits out a slow answer.
        while (std::chrono::steady_clock::now() < due && !Stopping())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));

        o_response.status = answer.status;
        for (const auto& [name, value] : answer.headers)
            o_response.set_header(name, value);
        if (answer.dropConnection) {
            // httplib calls the provider after this handler has returned, when answer is gone, so
            // the lambda needs its own copy of the body. The full size is promised, half is
            // written, and returning false makes httplib drop the connection.
            const std::string body = answer.body;
            o_response.set_content_provider(body.size(), answer.contentType,
                                            [body](size_t, size_t, httplib::DataSink& i_sink) {
                                                i_sink.write(body.data(), body.size() / 2);
                                                return false;
                                            });
        } else if (!answer.body.empty()) {
            o_response.set_content(answer.body, answer.contentType);
        }
        seen.answered = std::chrono::steady_clock::now();
        // Recorded before httplib sends the response, so a client that has its answer finds the
        // request in the log. The log is therefore in order of completion, and a request still
        // held back is not in it yet.
        Record(std::move(seen));
    };
    server->Get(".*", handle);
    server->Post(".*", handle);
    server->Put(".*", handle);
    server->Patch(".*", handle);
    server->Delete(".*", handle);

    if (i_port > 0) port = server->bind_to_port("127.0.0.1", i_port) ? i_port : 0;
    else port = server->bind_to_any_port("127.0.0.1");
    // bind_to_any_port reports failure as a negative number; it becomes 0 so that running() and
    // Port() agree.
    if (port <= 0) {
        port = 0;
        return;
    }
    listener = std::thread([this] { server->listen_after_bind(); });
    // A stop() before the loop runs is lost and the join would hang, so wait for the loop.
    while (!server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FaultServer::~FaultServer()
{
    {
        // The lock is released before stop() and join(), because handlers that are still finishing
        // need the same mutex in Stopping() and Record().
        std::lock_guard lock(mutex);
        stopping = true;
    }
    if (server) server->stop();
    if (listener.joinable()) listener.join();
}

std::string FaultServer::BaseUrl() const
{
    // The local certificate names localhost, so HTTPS goes by name; both resolve to loopback.
    return (tls ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(port);
}

void FaultServer::Answer(const std::string& i_path, FaultAnswer i_answer)
{
    AnswerInTurn(i_path, {std::move(i_answer)});
}

// Telling a path again replaces its answers and starts from the first. An empty list makes the
// path answer 404.
void FaultServer::AnswerInTurn(const std::string& i_path, std::vector<FaultAnswer> i_answers)
{
    std::lock_guard lock(mutex);
    for (auto& [path, route] : routes) {
        if (path == i_path) {
            route = Route{std::move(i_answers), 0};
            return;
        }
    }
    routes.emplace_back(i_path, Route{std::move(i_answers), 0});
}

FaultAnswer FaultServer::Take(const std::string& i_path)
{
    std::lock_guard lock(mutex);
    for (auto& [path, route] : routes) {
        if (path != i_path || route.answers.empty()) continue;
        // With two answers the indexes run 0, 1, 1 and so on: next reaches 2 and is held to the
        // last entry.
        const size_t index = std::min(route.next, route.answers.size() - 1);
        route.next = index + 1;
        return route.answers[index];
    }
    return FaultAnswer::NotFoundEmpty();
}

void FaultServer::Record(ReceivedRequest i_request)
{
    std::lock_guard lock(mutex);
    received.push_back(std::move(i_request));
}

bool FaultServer::Stopping() const
{
    std::lock_guard lock(mutex);
    return stopping;
}

std::vector<ReceivedRequest> FaultServer::Received() const
{
    std::lock_guard lock(mutex);
    return received;
}

std::vector<ReceivedRequest> FaultServer::ReceivedAt(const std::string& i_path) const
{
    std::vector<ReceivedRequest> found;
    // Received() returns a copy made under the lock, so its entries can be moved out without
    // touching the log.
    for (ReceivedRequest& request : Received()) {
        const std::string path = request.path.substr(0, request.path.find('?'));
        if (path == i_path) found.push_back(std::move(request));
    }
    return found;
}

} // namespace Testing

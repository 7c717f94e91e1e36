#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace Testing {

// What the fault server answers at one path.
struct FaultAnswer
{
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    // The answer is held back this long (a slow service, past the client's time-out).
    double delaySeconds = 0;
    // Sends the status line, the headers and half the promised body, then drops the connection.
    bool dropConnection = false;

    static FaultAnswer Json(int i_status, std::string i_body);
    static FaultAnswer ServerError(int i_status, std::string i_errorBody = {});
    static FaultAnswer NoContent();
    static FaultAnswer NotFoundEmpty();
    static FaultAnswer Forbidden(std::string i_body = {});
    static FaultAnswer MalformedJson();
    static FaultAnswer BareArray(std::string i_array = "[]");
    static FaultAnswer Slow(double i_seconds, FaultAnswer i_answer);
    static FaultAnswer Redirect(std::string i_location, int i_status = 302);
    static FaultAnswer DropConnection();
};

// One request as the server saw it.
struct ReceivedRequest
{
    std::string method;
    std::string path; // with the query string
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int remotePort = 0;
    std::chrono::steady_clock::time_point arrived;
    std::chrono::steady_clock::time_point answered;

    std::string Header(const std::string& i_name) const;
};

// A real HTTP (or HTTPS) server on loopback answering each path as told; paths not told answer 404.
// A sequence of answers at one path is served in turn, the last one repeating.
class FaultServer
{
public:
    // HTTPS when a certificate and key are given.
    // i_port 0 picks a free one; a given one is taken again (a service that comes back).
    FaultServer(std::string i_certFile = {}, std::string i_keyFile = {}, int i_port = 0);
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    bool running() const { return port > 0; }
    int Port() const { return port; }
    // "http://127.0.0.1:PORT" or "https://localhost:PORT".
    std::string BaseUrl() const;
    std::string Url(const std::string& i_path) const { return BaseUrl() + i_path; }

    void Answer(const std::string& i_path, FaultAnswer i_answer);
    void AnswerInTurn(const std::string& i_path, std::vector<FaultAnswer> i_answers);
    std::vector<ReceivedRequest> Received() const;
    std::vector<ReceivedRequest> ReceivedAt(const std::string& i_path) const;

private:
    struct Route
    {
        std::vector<FaultAnswer> answers;
        size_t next = 0;
    };
    FaultAnswer Take(const std::string& i_path);
    void Record(ReceivedRequest i_request);
    bool Stopping() const;

    std::unique_ptr<httplib::Server> server;
    bool tls = false;
    int port = 0;
    std::thread listener;
    mutable std::mutex mutex;
    std::vector<std::pair<std::string, Route>> routes;
    std::vector<ReceivedRequest> received;
    bool stopping = false;
};

} // namespace Testing

/*
 * Runs HTTP requests through libcurl's multi interface without blocking the caller. Send
 * configures a transfer, adds it to the multi handle and returns a task; a frame hook then drives
 * the transfers in the AsyncWork phase. A Transfer owns the memory libcurl points into and stays
 * in the map until it finishes or the client closes. Tasks are completed only after their
 * transfers have left the map, because a continuation may call back into the client. The shared
 * state has no lock, so sending, pumping and closing belong on one thread.
 */
#include "platform/http/http_client.h"

#include "engine/debug.h"
#include "engine/runtime.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <unordered_map>

namespace Platform {

namespace {

constexpr const char* kCancelledText = "Request cancelled: the HTTP client was closed";

void EnsureCurlInitialised()
{
    // Several clients may be built, even on different threads; global initialisation still happens
    // once, before the first handle exists.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool SameName(std::string_view i_a, std::string_view i_b)
{
    return std::equal(i_a.begin(), i_a.end(), i_b.begin(), i_b.end(), [](char i_x, char i_y) {
        return std::tolower(static_cast<unsigned char>(i_x)) == std::tolower(static_cast<unsigned char>(i_y));
    });
}

std::string_view Trim(std::string_view i_text)
{
    while (!i_text.empty() && std::isspace(static_cast<unsigned char>(i_text.front())))
        i_text.remove_prefix(1);
    while (!i_text.empty() && std::isspace(static_cast<unsigned char>(i_text.back())))
        i_text.remove_suffix(1);
    return i_text;
}

// libcurl holds raw pointers to this object, so it lives on the heap: moving its unique_ptr leaves
// the address unchanged.
struct Transfer
{
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpRequest request;
    HttpResponse response;
    std::string reason;
    Engine::TaskCompletionSource<HttpResponse> completion;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer()
    {
        // The easy handle refers to the header list, so it goes first. It must already be detached
        // from the multi handle.
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }
};

// A body arrives in pieces, hence the append. Returning any number other than the bytes offered
// would make libcurl abort the transfer.
size_t OnBody(char* i_data, size_t i_size, size_t i_count, void* i_transfer)
{
    static_cast<Transfer*>(i_transfer)->response.body.append(i_data, i_size * i_count);
    return i_size * i_count;
}

size_t OnHeaderLine(char* i_data, size_t i_size, size_t i_count, void* i_transfer)
{
    auto* transfer = static_cast<Transfer*>(i_transfer);
    const std::string_view line = Trim(std::string_view(i_data, i_size * i_count));
    if (line.starts_with("HTTP/")) {
        // Each answer of a redirect chain (and any 100 Continue) starts afresh: only the last one counts.
        transfer->response.headers.clear();
        transfer->reason.clear();
        // In "HTTP/1.1 404 Not Found" the spaces at 8 and 12 frame the code, leaving "Not Found".
        // HTTP/2 sends no reason, so it stays empty.
        const size_t code = line.find(' ');
        const size_t reason = code == std::string_view::npos ? code : line.find(' ', code + 1);
        if (reason != std::string_view::npos) transfer->reason = std::string(Trim(line.substr(reason)));
    } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
        transfer->response.headers.push_back(
            {std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
    }
    return i_size * i_count;
}

// "https://host:port" of an address, for logs that must not show its path or query.
std::string Origin(const std::string& i_url)
{
    const size_t scheme = i_url.find("://");
    if (scheme == std::string::npos) return "(an address)";
    const size_t path = i_url.find_first_of("/?#", scheme + 3);
    return i_url.substr(0, path) + (path == std::string::npos ? "" : "/...");
}

std::string Upper(std::string i_text)
{
    for (char& c : i_text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return i_text;
}

} // namespace

// The first match wins. An absent header and one with an empty value look the same to the caller.
std::string HttpResponse::Header(std::string_view i_name) const
{
    for (const HttpHeader& header : headers)
        if (SameName(header.name, i_name)) return header.value;
    return {};
}

// Shared between the client and, while it runs, the pump, so closing the client from a
// continuation does not destroy it mid-loop.
struct HttpClient::Backend
{
    CURLM* multi = nullptr;
    Engine::Runtime* runtime = nullptr;
    int hookId = 0;
    bool closed = false;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;

    ~Backend()
    {
        if (multi) curl_multi_cleanup(multi);
    }

    void Configure(Transfer& i_transfer)
    {
        CURL* easy = i_transfer.easy;
        const HttpRequest& request = i_transfer.request;
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &i_transfer);
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, i_transfer.errorBuffer);
        // Keeps libcurl from using signals for timeouts, which would disturb a process with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        // libcurl reads -1 as unlimited, so negative values become 0. With 0 a redirect is not
        // handed back as a 3xx answer; the transfer fails.
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, request.maxRedirects)));
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        // 2 demands that the certificate matches the host name.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!request.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, request.caFile.c_str());
        // Limits the whole transfer, redirects included: 0.25 s becomes 250 ms, with 0.5 added to
        // round to the nearest. Zero or less keeps libcurl's default of no limit.
        if (request.timeoutSeconds > 0)
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                             static_cast<long>(request.timeoutSeconds * 1000.0 + 0.5));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &i_transfer);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeaderLine);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &i_transfer);

        const std::string method = Upper(request.method.empty() ? "GET" : request.method);
        // A body supplied with GET or HEAD is not sent.
        if (method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else {
            // POST, PUT and PATCH send even an empty body, with length 0; other methods, such as
            // DELETE, send one only when it has content.
            if (!request.body.empty() || method == "POST" || method == "PUT" || method == "PATCH") {
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(request.body.size()));
                // libcurl does not copy this data, so the body must stay untouched in the
                // Transfer. The explicit size lets it contain zero bytes.
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            }
            // POSTFIELDS turns the request into a POST, so any other method has to put its own
            // name back.
            if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }

        bool hasExpect = false;
        for (const HttpHeader& header : request.headers) {
            hasExpect = hasExpect || SameName(header.name, "Expect");
            // "Name;" is curl's way of sending a header whose value is empty.
            const std::string line =
                header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
            // The append copies the text, so the local line may go; the list itself is not copied
            // by the handle and stays owned by the Transfer.
            i_transfer.headerList = curl_slist_append(i_transfer.headerList, line.c_str());
        }
        // Waiting for 100 Continue costs a round trip the services never need.
        if (!hasExpect) i_transfer.headerList = curl_slist_append(i_transfer.headerList, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, i_transfer.headerList);
    }

    // Fills in the outcome. An HTTP error such as 404 is a completed transfer: it keeps status,
    // headers and body and gains the error "HTTP 404 Not Found". A transport failure gives status
    // 0 and drops whatever part had arrived.
    static void Finish(Transfer& i_transfer, CURLcode i_result)
    {
        HttpResponse& response = i_transfer.response;
        char* effective = nullptr;
        curl_easy_getinfo(i_transfer.easy, CURLINFO_EFFECTIVE_URL, &effective);
        // The effective address belongs to the easy handle, so it is copied while the handle
        // lives.
        response.finalUrl = effective ? effective : i_transfer.request.url;
        if (i_result == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(i_transfer.easy, CURLINFO_RESPONSE_CODE, &status);
            response.status = static_cast<int>(status);
            if (response.status >= 400) {
                response.error = "HTTP " + std::to_string(response.status);
                if (!i_transfer.reason.empty()) response.error += " " + i_transfer.reason;
            }
        } else {
            response.status = 0;
            response.headers.clear();
            response.body.clear();
            response.error =
                i_transfer.errorBuffer[0] ? i_transfer.errorBuffer : curl_easy_strerror(i_result);
            // Only the log line is shortened; finalUrl keeps the full address for the caller.
            const std::string shown =
                i_transfer.request.secretUrl ? Origin(response.finalUrl) : response.finalUrl;
            Engine::Debug::LogWarning("[Http] " + Upper(i_transfer.request.method) + " " + shown +
                                      " failed: " + response.error);
        }
    }

    void Pump()
    {
        if (closed || transfers.empty()) return;
        int running = 0;
        curl_multi_perform(multi, &running);
        std::vector<std::pair<std::unique_ptr<Transfer>, CURLcode>> finished;
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto found = transfers.find(message->easy_handle);
            if (found == transfers.end()) continue;
            // Removing the handle invalidates the message, so the result is copied first.
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(multi, message->easy_handle);
            finished.emplace_back(std::move(found->second), result);
            transfers.erase(found);
        }
        // Continuations may send, or close the client: nothing below touches the pool.
        for (auto& [transfer, result] : finished) {
            // These transfers have left the map, so a continuation that closes the client does not
            // cancel the rest of this batch.
            Finish(*transfer, result);
            transfer->completion.TrySetResult(std::move(transfer->response));
        }
    }

    void Close()
    {
        // Set before any task completes, so a Send from a continuation is answered as cancelled
        // instead of joining the multi handle.
        closed = true;
        // The stored runtime is used only while it is still the current one.
        if (hookId && Engine::Runtime::Current() == runtime) runtime->RemoveFrameHook(hookId);
        hookId = 0;
        // The map is emptied before the tasks complete, since a continuation may reach the client
        // during the loop.
        std::vector<std::unique_ptr<Transfer>> cancelled;
        for (auto& [easy, transfer] : transfers) {
            curl_multi_remove_handle(multi, easy);
            cancelled.push_back(std::move(transfer));
        }
        transfers.clear();
        for (auto& transfer : cancelled) {
            HttpResponse response;
            response.error = kCancelledText;
            response.finalUrl = transfer->request.url;
            transfer->completion.TrySetResult(std::move(response));
        }
    }
};

HttpClient::HttpClient(Engine::Runtime& i_runtime) : backend(std::make_shared<Backend>())
{
    EnsureCurlInitialised();
    backend->multi = curl_multi_init();
    backend->runtime = &i_runtime;
    // The hook holds a weak reference, so it neither keeps the backend alive nor touches it after
    // the client is gone.
    std::weak_ptr<Backend> weak = backend;
    backend->hookId = i_runtime.AddFrameHook(Engine::FramePhase::AsyncWork, [weak] {
        // Held for the whole pump: a continuation that closes the client must not free it under us.
        if (std::shared_ptr<Backend> alive = weak.lock()) alive->Pump();
    });
}

HttpClient::~HttpClient()
{
    backend->Close();
}

Engine::Task<HttpResponse> HttpClient::Send(HttpRequest i_request)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(i_request);
    // Taken first, because the transfer moves into the map below. Failures to start also arrive
    // through this task, already completed with an error text.
    Engine::Task<HttpResponse> task = transfer->completion.GetTask();
    transfer->easy = curl_easy_init();
    if (!transfer->easy || backend->closed) {
        HttpResponse response;
        response.error = backend->closed ? kCancelledText : "Could not start the request";
        response.finalUrl = transfer->request.url;
        transfer->completion.TrySetResult(std::move(response));
        return task;
    }
    backend->Configure(*transfer);
    // This only registers the transfer; its network work begins with the next pump.
    const CURLMcode added = curl_multi_add_handle(backend->multi, transfer->easy);
    if (added != CURLM_OK) {
        HttpResponse response;
        response.error = curl_multi_strerror(added);
        response.finalUrl = transfer->request.url;
        transfer->completion.TrySetResult(std::move(response));
        return task;
    }
    // Copied out beforehand, as the order in which emplace's arguments are evaluated is not fixed.
    CURL* easy = transfer->easy;
    backend->transfers.emplace(easy, std::move(transfer));
    return task;
}

std::size_t HttpClient::pendingCount() const
{
    // A transfer leaves the map before its task completes, so a continuation does not count its
    // own request.
    return backend->transfers.size();
}

} // namespace Platform

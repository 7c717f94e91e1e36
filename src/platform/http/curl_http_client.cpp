/*
 * Sends HTTP requests through curl's multi interface without blocking and completes each as a
 * task. Send wraps a request in a Transfer and gives it to Start, which configures its easy handle
 * and puts it in the Backend's pool. A frame hook runs Pump, which advances the pool, takes out
 * what has finished and lets NextHop decide whether a redirect returns to Start or the exchange
 * ends in Finish. The pool has no lock, so sending, pumping and closing belong on one thread.
 */
#include "platform/http/http_client.h"

#include "engine/debug.h"
#include "engine/runtime.h"
#include "platform/http/url.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace Platform {

namespace {

constexpr const char* kCancelledText = "Request cancelled: the HTTP client was closed";

// Curl's global set-up must precede any handle; call_once makes it happen once however many
// clients are built.
void EnsureCurlInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool SameName(std::string_view i_a, std::string_view i_b)
{
    // The four-iterator form of equal also compares lengths, so "Accept" does not match
    // "Accept-Language". The casts matter because tolower is undefined for negative char values.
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

using SteadyClock = std::chrono::steady_clock;

// Headers that may follow a redirect to another origin; every other one (keys, tokens, signatures,
// Authorization, the user's identity) stays with the origin the caller addressed.
bool CrossesOrigins(std::string_view i_name)
{
    for (const char* allowed : {"Accept", "Accept-Language", "Content-Type", "User-Agent"})
        if (SameName(i_name, allowed)) return true;
    return false;
}

// Other 3xx answers, such as 304, are final and go to the caller as they are.
bool IsFollowable(long i_status)
{
    return i_status == 301 || i_status == 302 || i_status == 303 || i_status == 307 || i_status == 308;
}

// One Send from start to completion, across all its hops. Curl keeps raw pointers to this object,
// its error buffer, its header list and the request body, so it lives on the heap behind a
// unique_ptr and must not move or lose those while its handle is in the pool.
struct Transfer
{
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    // The hop being sent: redirects rewrite its address, and may change its method, body and headers.
    HttpRequest request;
    // The address the caller gave; origins are compared with this one, not with the previous hop.
    std::string firstUrl;
    int hops = 0;
    // Once set it stays set: headers dropped on leaving are not restored if a later hop returns to
    // the first origin.
    bool leftOrigin = false;
    // One moment for the whole chain, on a clock that changes of the system time do not move.
    // Empty means no limit.
    std::optional<SteadyClock::time_point> deadline;
    // A redirect answer given back as it is (the caller follows none).
    bool redirectNotFollowed = false;
    // Why the exchange ended without an answer although curl's last transfer succeeded.
    std::string failure;
    HttpResponse response;
    std::string reason;
    Engine::TaskCompletionSource<HttpResponse> completion;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer()
    {
        // The handle goes first because it still refers to the header list.
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }
};

// Curl may deliver a body in many pieces, so each is appended. Returning any other count than the
// one received would make curl abort the transfer.
size_t OnBody(char* i_data, size_t i_size, size_t i_count, void* i_transfer)
{
    static_cast<Transfer*>(i_transfer)->response.body.append(i_data, i_size * i_count);
    return i_size * i_count;
}

// Called by curl once per header line, status lines and the closing blank line included; the blank
// line has no colon and is ignored.
size_t OnHeaderLine(char* i_data, size_t i_size, size_t i_count, void* i_transfer)
{
    auto* transfer = static_cast<Transfer*>(i_transfer);
    const std::string_view line = Trim(std::string_view(i_data, i_size * i_count));
    if (line.starts_with("HTTP/")) {
        // Each answer of a redirect chain (and any 100 Continue) starts afresh: only the last one counts.
        transfer->response.headers.clear();
        transfer->reason.clear();
        // In "HTTP/1.1 404 Not Found" the spaces at 8 and 12 bracket the code, leaving "Not Found"
        // as the reason. "HTTP/2 200" has no second space, so the reason stays empty.
        const size_t code = line.find(' ');
        const size_t reason = code == std::string_view::npos ? code : line.find(' ', code + 1);
        if (reason != std::string_view::npos) transfer->reason = std::string(Trim(line.substr(reason)));
    } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
        transfer->response.headers.push_back(
            {std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
    }
    return i_size * i_count;
}

// "https://host:port/..." of an address, for logs that must not show its path, query or user part.
std::string Origin(const std::string& i_url)
{
    const std::optional<UrlOrigin> origin = OriginOf(i_url);
    return origin ? origin->Text() + "/..." : "(an address)";
}

std::string Upper(std::string i_text)
{
    for (char& c : i_text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return i_text;
}

} // namespace

std::string HttpResponse::Header(std::string_view i_name) const
{
    for (const HttpHeader& header : headers)
        if (SameName(header.name, i_name)) return header.value;
    return {};
}

// Everything a client owns, held by shared_ptr so that Pump can outlive the HttpClient that
// started it. A transfer is in the map exactly while its handle is in the multi handle, and
// inProcess follows every insertion and removal.
struct HttpClient::Backend
{
    CURLM* multi = nullptr;
    Engine::Runtime* runtime = nullptr;
    int hookId = 0;
    bool closed = false;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;
    static inline std::size_t inProcess = 0; // transfers of every client (main thread only)

    ~Backend()
    {
        inProcess -= transfers.size(); // a client dropped unclosed takes its transfers with it
        if (multi) curl_multi_cleanup(multi);
    }

    // Sets every option from scratch. Start calls it for the first hop and again after NextHop has
    // reset the handle, so an option set elsewhere would be lost on a redirect.
    void Configure(Transfer& i_transfer)
    {
        CURL* easy = i_transfer.easy;
        const HttpRequest& request = i_transfer.request;
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &i_transfer);
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, i_transfer.errorBuffer);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // curl would resend every header to wherever a redirect points: the hops are ours (NextHop).
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!request.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, request.caFile.c_str());
        // Each hop gets only what remains of the deadline: with 10 seconds allowed and 4 used, the
        // next hop gets about 6000 ms. The floor of 1 matters because curl reads 0 as no time-out.
        if (i_transfer.deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*i_transfer.deadline -
                                                                                    SteadyClock::now());
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<int64_t>(1, left.count())));
        }
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &i_transfer);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeaderLine);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &i_transfer);

        const std::string method = Upper(request.method.empty() ? "GET" : request.method);
        if (method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (method == "HEAD") {
            // Without this curl would wait for a body that a HEAD answer never carries.
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else {
            // POST, PUT and PATCH set a body even when it is empty, so that curl sends a length of
            // 0; another method such as DELETE gets one only when there is something to send.
            if (!request.body.empty() || method == "POST" || method == "PUT" || method == "PATCH") {
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(request.body.size()));
                // Curl does not copy these bytes: request.body must stay unchanged until the hop
                // ends. The explicit size lets the body contain zero bytes.
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            }
            // POSTFIELDS makes the request a POST, so any other method has to replace the verb.
            if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }

        bool hasExpect = false;
        for (const HttpHeader& header : request.headers) {
            hasExpect = hasExpect || SameName(header.name, "Expect");
            // "Name;" is curl's way of sending a header whose value is empty.
            const std::string line =
                header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
            i_transfer.headerList = curl_slist_append(i_transfer.headerList, line.c_str());
        }
        // Waiting for 100 Continue costs a round trip the services never need.
        if (!hasExpect) i_transfer.headerList = curl_slist_append(i_transfer.headerList, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, i_transfer.headerList);
    }

    // Takes ownership and puts the transfer in the pool. If curl refuses the handle, the task
    // completes here, before Start returns, and the transfer is destroyed.
    void Start(std::unique_ptr<Transfer> i_transfer)
    {
        Configure(*i_transfer);
        const CURLMcode added = curl_multi_add_handle(multi, i_transfer->easy);
        if (added != CURLM_OK) {
            i_transfer->failure = curl_multi_strerror(added);
            // CURLE_OK is only a placeholder: the failure text set above sends Finish down its
            // error branch.
            Finish(*i_transfer, CURLE_OK);
            i_transfer->completion.TrySetResult(std::move(i_transfer->response));
            return;
        }
        // The key is copied first, since the move in the next statement empties i_transfer.
        CURL* easy = i_transfer->easy;
        transfers.emplace(easy, std::move(i_transfer));
        ++inProcess;
    }

    enum class Hop
    {
        Answer,   // the answer is the caller's
        Followed, // the transfer was sent on to the next address
        Failed,   // the chain ended without an answer (transfer.failure says why)
    };

    // After a redirect answer: the next hop, sent as a browser would (303, and a POST after 301 or 302,
    // become a GET without body), carrying the caller's credentials only within the first origin.
    static Hop NextHop(Transfer& i_transfer)
    {
        long status = 0;
        curl_easy_getinfo(i_transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        // Curl gives the Location already resolved against the current address, or null when there
        // is none. The text belongs to the easy handle, so it must be copied before the reset
        // below.
        curl_easy_getinfo(i_transfer.easy, CURLINFO_REDIRECT_URL, &location);
        if (!IsFollowable(status) || !location) return Hop::Answer;
        HttpRequest& request = i_transfer.request;
        // Checked before the hop limit, so that a limit of 0 returns the redirect as an answer
        // instead of failing.
        if (request.maxRedirects <= 0) {
            i_transfer.redirectNotFollowed = true;
            return Hop::Answer;
        }
        // With a limit of 8, hops counts from 0 to 8 and the ninth redirect fails.
        if (i_transfer.hops >= request.maxRedirects) {
            i_transfer.failure = "Maximum (" + std::to_string(request.maxRedirects) + ") redirects followed";
            return Hop::Failed;
        }
        const std::optional<std::string> next = AbsoluteHttpUrl(location);
        if (!next) {
            i_transfer.failure = "Refused a redirect to an address that is not http or https";
            return Hop::Failed;
        }
        if (i_transfer.deadline && SteadyClock::now() >= *i_transfer.deadline) {
            i_transfer.failure = "Operation timed out while following redirects";
            return Hop::Failed;
        }
        const std::string method = Upper(request.method.empty() ? "GET" : request.method);
        // 307 and 308 keep method and body, as does a PUT answered with 301 or 302.
        if ((status == 303 && method != "HEAD") || ((status == 301 || status == 302) && method == "POST")) {
            request.method = "GET";
            request.body.clear();
            // These headers describe the body that has just been dropped.
            std::erase_if(request.headers, [](const HttpHeader& i_header) {
                return SameName(i_header.name, "Content-Type") || SameName(i_header.name, "Content-Length");
            });
        }
        // Runs before the address is replaced, so the next hop's header list is built from what is
        // left.
        if (!i_transfer.leftOrigin && !SameOrigin(i_transfer.firstUrl, *next)) {
            i_transfer.leftOrigin = true;
            std::erase_if(request.headers,
                          [](const HttpHeader& i_header) { return !CrossesOrigins(i_header.name); });
        }
        request.url = *next;
        ++i_transfer.hops;
        // Clears the options but keeps the handle's connections and caches. It also drops the
        // handle's pointer to the header list, which can then be freed.
        curl_easy_reset(i_transfer.easy);
        if (i_transfer.headerList) curl_slist_free_all(i_transfer.headerList);
        i_transfer.headerList = nullptr;
        // The redirect's own body and headers must not run into the next answer.
        i_transfer.response = HttpResponse{};
        i_transfer.reason.clear();
        i_transfer.errorBuffer[0] = '\0';
        return Hop::Followed;
    }

    // Turns the transfer's state into the response handed to the caller. A 4xx or 5xx answer keeps
    // its status, headers and body and gains an error text; a transport failure or a set failure
    // text gives status 0.
    static void Finish(Transfer& i_transfer, CURLcode i_result)
    {
        HttpResponse& response = i_transfer.response;
        char* effective = nullptr;
        curl_easy_getinfo(i_transfer.easy, CURLINFO_EFFECTIVE_URL, &effective);
        response.finalUrl = effective ? effective : i_transfer.request.url;
        if (i_result == CURLE_OK && i_transfer.failure.empty()) {
            long status = 0;
            curl_easy_getinfo(i_transfer.easy, CURLINFO_RESPONSE_CODE, &status);
            response.status = static_cast<int>(status);
            if (response.status >= 400 || i_transfer.redirectNotFollowed) {
                response.error = "HTTP " + std::to_string(response.status);
                if (!i_transfer.reason.empty()) response.error += " " + i_transfer.reason;
                if (i_transfer.redirectNotFollowed) response.error += ": the redirect was not followed";
            }
        } else {
            // Whatever arrived before the failure is dropped, so a caller never takes half a body
            // for an answer.
            response.status = 0;
            response.headers.clear();
            response.body.clear();
            if (!i_transfer.failure.empty())
                response.error = i_transfer.failure;
            else
                response.error =
                    i_transfer.errorBuffer[0] ? i_transfer.errorBuffer : curl_easy_strerror(i_result);
            // Only the logged address is shortened; finalUrl in the response stays complete.
            const std::string shown =
                i_transfer.request.secretUrl ? Origin(response.finalUrl) : response.finalUrl;
            Engine::Debug::LogWarning("[Http] " + Upper(i_transfer.request.method) + " " + shown +
                                      " failed: " + response.error);
        }
    }

    // One step per frame. It first collects everything that has finished and only then completes
    // tasks, because a continuation may change the map or the multi handle that the first loop is
    // reading.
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
            // Read before the handle is removed, since removal invalidates the message.
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(multi, message->easy_handle);
            finished.emplace_back(std::move(found->second), result);
            transfers.erase(found);
            --inProcess;
        }
        // Continuations may send, or close the client: only a hop sent on touches the pool, if still open.
        for (auto& [transfer, result] : finished) {
            // A curl error skips NextHop. Both that and Hop::Failed end in Finish, which tells
            // them apart by the result and the failure text.
            const Hop hop = result == CURLE_OK ? NextHop(*transfer) : Hop::Answer;
            if (hop == Hop::Followed && !closed) {
                Start(std::move(transfer));
                continue;
            }
            if (hop == Hop::Followed) {
                // Closed by an earlier continuation of this frame: cancelled like the pending ones.
                HttpResponse cancelled;
                cancelled.error = kCancelledText;
                cancelled.finalUrl = transfer->request.url;
                transfer->completion.TrySetResult(std::move(cancelled));
                continue;
            }
            Finish(*transfer, result);
            transfer->completion.TrySetResult(std::move(transfer->response));
        }
    }

    // Cancels everything under way. closed is set before any task completes, so a continuation
    // that calls Send is refused at once instead of joining a closing pool.
    void Close()
    {
        closed = true;
        // The hook is removed only while its runtime is still the current one; otherwise the
        // stored pointer is not used.
        if (hookId && Engine::Runtime::Current() == runtime) runtime->RemoveFrameHook(hookId);
        hookId = 0;
        // Transfers move out of the map before their tasks complete, so continuations see an empty
        // pool and cannot disturb the iteration.
        std::vector<std::unique_ptr<Transfer>> cancelled;
        for (auto& [easy, transfer] : transfers) {
            curl_multi_remove_handle(multi, easy);
            cancelled.push_back(std::move(transfer));
        }
        inProcess -= transfers.size();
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
    // A weak reference keeps the hook from prolonging the Backend's life; after the client is gone
    // the hook does nothing.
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
    // Taken before the transfer is given away, as Start may complete and destroy it before
    // returning.
    Engine::Task<HttpResponse> task = transfer->completion.GetTask();
    transfer->easy = curl_easy_init();
    // A failure here still returns a task, already completed with status 0, so callers have one
    // path for all errors.
    if (!transfer->easy || backend->closed) {
        HttpResponse response;
        response.error = backend->closed ? kCancelledText : "Could not start the request";
        response.finalUrl = transfer->request.url;
        transfer->completion.TrySetResult(std::move(response));
        return task;
    }
    transfer->firstUrl = transfer->request.url;
    // Zero or less leaves the deadline empty, and Configure then sets no time-out.
    if (transfer->request.timeoutSeconds > 0)
        transfer->deadline =
            SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                     std::chrono::duration<double>(transfer->request.timeoutSeconds));
    backend->Start(std::move(transfer));
    return task;
}

// Counts the pool only: transfers that Pump has taken out to complete are no longer included.
std::size_t HttpClient::pendingCount() const
{
    return backend->transfers.size();
}

std::size_t HttpClient::pendingInProcess()
{
    return Backend::inProcess;
}

} // namespace Platform

#include "platform/webview/page_walker.h"

#include "engine/debug.h"
#include "engine/task.h"
#include "platform/http/http_client.h"
#include "platform/http/url.h"

namespace Platform {

// What the walk's coroutines share with the walker; they outlive it by at most one answer.
struct PageWalker::Walk
{
    PageWalker* owner = nullptr; // none once the walker is closed
    std::unique_ptr<HttpClient> client;
    PageWalkerOptions options;
    std::vector<std::string> visited;
    std::string page;
    int pending = 0;
    bool submitted = false;
};

namespace {

constexpr const char* Accept = "text/html,application/xhtml+xml;q=0.9,*/*;q=0.8";
constexpr const char* UserAgent = "Reelvault page walker";
constexpr int MaxSubmits = 1;

HttpRequest PageRequest(const PageWalker::Walk& i_walk, std::string i_url)
{
    HttpRequest request;
    request.url = std::move(i_url);
    request.headers = {{"Accept", Accept}, {"User-Agent", UserAgent}};
    request.caFile = i_walk.options.caFile;
    request.timeoutSeconds = i_walk.options.pageTimeoutSeconds;
    // Login pages carry their token in the address.
    request.secretUrl = true;
    return request;
}

bool LooksLikeHtml(const HttpResponse& i_response)
{
    const std::string type = i_response.Header("Content-Type");
    return type.empty() || type.find("html") != std::string::npos;
}

// The request a person's browser would send on pressing the login form's button; none when the page
// holds no login form the walker can fill.
std::optional<HttpRequest> LoginSubmission(const PageWalker::Walk& i_walk, const std::string& i_pageUrl)
{
    const std::vector<HtmlForm> forms = ReadHtmlForms(i_walk.page);
    const HtmlForm* form = FindLoginForm(forms);
    if (!form) return std::nullopt;
    const auto fields = FillLoginForm(*form, *i_walk.options.credentials);
    const auto target = ResolveUrl(i_pageUrl, form->action);
    if (!fields || !target) {
        Engine::Debug::LogWarning("[WebView] a login form the walker cannot fill or send; left as it is");
        return std::nullopt;
    }
    const std::string body = EncodeFormBody(*fields);
    if (form->method == "post") {
        HttpRequest request = PageRequest(i_walk, *target);
        request.method = "POST";
        request.headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
        request.body = body;
        return request;
    }
    // A GET form replaces the action's query with its fields.
    const std::string withoutQuery = target->substr(0, target->find_first_of("?#"));
    return PageRequest(i_walk, withoutQuery + (body.empty() ? "" : "?" + body));
}

// One navigation: the page and its redirects, then the login form when there are credentials for it.
// A function taking its state by value: the walker may be gone by the time the answer arrives.
Engine::Task<void> Navigate(std::shared_ptr<PageWalker::Walk> i_walk, HttpRequest i_request)
{
    ++i_walk->pending;
    Engine::Task<HttpResponse> sent = i_walk->client->Send(std::move(i_request));
    const HttpResponse response = co_await sent;
    --i_walk->pending;
    PageWalker* walker = i_walk->owner;
    if (!walker) co_return;
    if (response.status == 0) {
        // No page: the view stays where it was, as a browser showing its error page would.
        if (walker->onLoadFailed) {
            auto handler = walker->onLoadFailed;
            handler(response.finalUrl, response.error);
        }
        co_return;
    }
    i_walk->visited.push_back(response.finalUrl);
    i_walk->page = LooksLikeHtml(response) ? response.body : std::string();
    if (walker->onPageFinished) {
        auto handler = walker->onPageFinished;
        handler(response.finalUrl);
    }
    // The handler may have closed the view, which clears the owner.
    if (!i_walk->owner || !i_walk->options.credentials || i_walk->submitted) co_return;
    std::optional<HttpRequest> submission = LoginSubmission(*i_walk, response.finalUrl);
    if (!submission) co_return;
    i_walk->submitted = true;
    Engine::Task<void> next = Navigate(i_walk, std::move(*submission));
    co_await next;
}

} // namespace

PageWalker::PageWalker(Engine::Runtime& i_runtime, PageWalkerOptions i_options)
    : walk(std::make_shared<Walk>())
{
    walk->owner = this;
    walk->client = std::make_unique<HttpClient>(i_runtime);
    walk->options = std::move(i_options);
}

PageWalker::~PageWalker()
{
    Destroy();
}

void PageWalker::Load(const std::string& i_url)
{
    if (destroyed()) return;
    const auto url = AbsoluteHttpUrl(i_url);
    if (!url) {
        Engine::Debug::LogWarning("[WebView] refused to load an address that is not http or https");
        NotifyLoadFailed(i_url, "not an http or https address");
        return;
    }
    walk->submitted = false;
    Engine::Task<void> navigation = Navigate(walk, PageRequest(*walk, *url));
    (void)navigation;
}

void PageWalker::SetCredentials(std::optional<LoginCredentials> i_credentials)
{
    walk->options.credentials = std::move(i_credentials);
    walk->submitted = false;
}

const std::vector<std::string>& PageWalker::visited() const
{
    return walk->visited;
}

const std::string& PageWalker::currentPage() const
{
    return walk->page;
}

bool PageWalker::loading() const
{
    return walk->pending > 0;
}

// Pending requests end now, with nobody left to report to.
void PageWalker::Close()
{
    walk->owner = nullptr;
    std::unique_ptr<HttpClient> client = std::move(walk->client);
    client.reset();
}

} // namespace Platform
